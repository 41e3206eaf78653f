#include "qn/figures/texts.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "qn/base/number_text.h"
#include "qn/base/utf8.h"
#include "qn/engine/model_pack.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

constexpr double kLargestWhole = 1e15;  // beyond this a double no longer holds every whole number

}  // namespace

std::string grouped_whole(double x) {
    const std::string digits = fixed(std::fabs(x), 0);
    std::string out = x < 0 && digits != "0" ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

bool is_whole(double x) { return std::isfinite(x) && x == std::floor(x) && std::fabs(x) < kLargestWhole; }

// A whole number is a count: written in full, in groups of three digits.
std::string sig4(double x) { return is_whole(x) ? grouped_whole(x) : format_held(4, x); }

std::string list_sig4(double x) { return is_whole(x) ? fixed(x == 0 ? 0.0 : x, 0) : format_held(4, x); }

std::size_t char_count(std::string_view text) { return utf8_length(text); }

std::string class_text(const Json& label) {
    if (label.is_string()) return std::string(*label.as_string());
    const std::optional<double> x = finite_number(label);
    return x ? list_sig4(*x) : std::string();
}

namespace {

// The first character where the two texts part, counted in characters.
std::size_t common_prefix_chars(std::string_view a, std::string_view b) {
    std::size_t bytes = 0;
    while (bytes < a.size() && bytes < b.size() && a[bytes] == b[bytes]) ++bytes;
    // Back to the start of the character the texts part in.
    while (bytes > 0 && bytes < a.size() && (static_cast<unsigned char>(a[bytes]) & 0xC0) == 0x80) --bytes;
    return utf8_length(a.substr(0, bytes));
}

// At most n characters of the text from about `from` on, with "…" for what is left out
// at either end; nothing when n leaves no character of the text.
std::optional<std::string> window_from(std::string_view text, std::size_t from, std::size_t n) {
    const std::size_t len = utf8_length(text);
    // From the start of the word the texts part in, with the boundary before it ("…_alpha"),
    // when the parting character still shows; else one character before the part.
    std::size_t word = from;
    while (word > 0 && !word_boundary(text[utf8_offset(text, word - 1)])) --word;
    if (from - word + 3 > n) word = from;
    const bool lead_in = word > 0 && n >= 6 && from - word + 4 <= n && text[utf8_offset(text, word - 1)] != ' ';
    const std::size_t start = lead_in ? word - 1 : word;
    const std::size_t lead = start > 0 ? 1 : 0;
    if (n <= lead + 1) return std::nullopt;
    std::size_t room = n - lead;
    const bool more = len - start > room;
    if (more) --room;
    const std::string_view body = text.substr(utf8_offset(text, start), utf8_offset(text, start + room) - utf8_offset(text, start));
    return (lead ? std::string(kEllipsis) : std::string()) + std::string(body) + (more ? std::string(kEllipsis) : std::string());
}

// Some other name holds the part the cut shows.
bool shown_elsewhere(const std::vector<std::string>& names, std::string_view name, std::string_view cut) {
    if (cut.starts_with(kEllipsis)) cut.remove_prefix(kEllipsis.size());
    if (cut.ends_with(kEllipsis)) cut.remove_suffix(kEllipsis.size());
    return std::any_of(names.begin(), names.end(), [&](const std::string& o) { return o != name && o.find(cut) != std::string::npos; });
}

}  // namespace

std::vector<std::string> distinct_cuts(const std::vector<std::string>& originals, std::vector<std::string> cuts,
                                       const std::function<bool(std::string_view)>& fits) {
    // The window of n characters from `from`, made shorter until it fits.
    auto fitting_window = [&](std::string_view text, std::size_t from, std::size_t n) {
        std::optional<std::string> w = window_from(text, from, n);
        while (fits && w && !fits(*w) && n > 2) w = window_from(text, from, --n);
        return w;
    };
    const std::vector<std::string> first = cuts;
    for (std::size_t i = 0; i < originals.size() && i < cuts.size(); ++i) {
        // Where this label parts from every other whose cut reads the same.
        std::optional<std::size_t> from;
        for (std::size_t j = 0; j < originals.size() && j < first.size(); ++j)
            if (j != i && first[j] == first[i] && originals[j] != originals[i]) {
                const std::size_t p = common_prefix_chars(originals[i], originals[j]);
                from = from ? std::min(*from, p) : p;
            }
        if (!from) continue;
        if (std::optional<std::string> w = fitting_window(originals[i], *from, std::max(utf8_length(first[i]), std::size_t{2})))
            cuts[i] = *w;
    }
    // A cut that shows only what another name shows too ("…_name" beside "…_name_alpha") names
    // neither: it keeps, in as many characters, the first part of its own that no other name has.
    for (std::size_t i = 0; i < originals.size() && i < cuts.size(); ++i) {
        if (cuts[i] == originals[i] || !shown_elsewhere(originals, originals[i], cuts[i])) continue;
        const std::size_t n = std::max(utf8_length(cuts[i]), std::size_t{2}), len = utf8_length(originals[i]);
        for (std::size_t from = 0; from < len; ++from)
            if (std::optional<std::string> w = fitting_window(originals[i], from, n); w && !shown_elsewhere(originals, originals[i], *w)) {
                cuts[i] = *w;
                break;
            }
    }
    return cuts;
}

std::optional<std::string> whole_or_word_cut(const std::string& name, const std::vector<std::string>& names,
                                             const std::function<bool(std::string_view)>& fits) {
    if (fits(name)) return name;
    // The shortest end of its own ("…_alpha") reads the same in every figure that has room for it.
    const std::vector<std::string> cuts = word_cuts_left(name);
    for (auto w = cuts.rbegin(); w != cuts.rend(); ++w)
        if (fits(*w) && !shown_elsewhere(names, name, *w)) return *w;
    for (const std::string& w : cuts)
        if (fits(w)) return w;
    return std::nullopt;
}

std::string truncate_chars(std::string_view text, std::size_t n) {
    if (utf8_length(text) <= n) return std::string(text);
    const std::size_t keep = n >= 1 ? n - 1 : 0;
    return std::string(trimmed_for_ellipsis(text.substr(0, utf8_offset(text, keep)), true)) + std::string(kEllipsis);
}

std::string truncate_chars_left(std::string_view text, std::size_t n) {
    const std::size_t len = utf8_length(text);
    if (len <= n) return std::string(text);
    const std::size_t keep = n >= 1 ? n - 1 : 0;
    return std::string(kEllipsis) + std::string(trimmed_for_ellipsis(text.substr(utf8_offset(text, len - keep)), false));
}

bool word_boundary(char c) { return c == '_' || c == '-' || c == ' '; }

std::vector<std::string> word_cuts_left(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t b = 1; b + 1 < text.size(); ++b)
        if (word_boundary(text[b]))
            out.push_back(std::string(kEllipsis) + std::string(trimmed_for_ellipsis(text.substr(b), false)));
    return out;
}

std::optional<double> finite_number(const Json& value) {
    std::optional<double> x = value.as_double();
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

std::vector<NumericOutput> numeric_outputs(const std::vector<ResultOutput>& outputs) {
    std::vector<NumericOutput> out;
    for (const ResultOutput& o : outputs)
        // A class is a name, not an amount: never a bar's height or a line's y.
        if (std::optional<double> x = finite_number(o.value); x && !o.labels) out.push_back({&o, *x});
    return out;
}

std::optional<std::string> shade_text(const ResultOutput& output) {
    if (std::optional<std::string> label = value_label(output.value)) return label;
    // A class is shaded by name and class: "prediction = 2".
    if (output.labels && finite_number(output.value)) return output.name + " = " + class_text(output.value);
    return std::nullopt;
}

std::size_t shade_value_at(std::string_view text) {
    const std::size_t eq = text.find(" = ");
    return eq == std::string_view::npos ? 0 : eq + 3;
}

std::optional<std::string> value_label(const Json& value) {
    if (std::optional<bool> b = value.as_bool()) return *b ? "yes" : "no";
    if (std::optional<std::string_view> s = value.as_string()) {
        const std::size_t n = utf8_length(*s);
        if (n >= 1 && n <= 48) return std::string(*s);
    }
    return std::nullopt;
}

std::optional<std::string> input_label(const ResultOutput& o) {
    const std::string unit_part = has_unit(o.unit) ? " " + o.unit : "";
    // A class is a name: written as the result writes it, never with digit groups.
    if (o.labels && finite_number(o.value)) return o.name + " = " + class_text(o.value) + unit_part;
    if (std::optional<double> x = finite_number(o.value)) return o.name + " = " + sig4(*x) + unit_part;
    if (o.value.is_object())
        if (auto c = complex_parts(o.value)) return o.name + " = " + complex_text(c->first, c->second);
    if (o.value.is_array() && o.value.size() >= 1 && o.value.size() <= 400)
        if (auto nums = json_numbers(o.value.items())) {
            std::string first;
            for (std::size_t i = 0; i < nums->size() && i < 4; ++i) first += (i ? ", " : "") + list_sig4((*nums)[i]);
            return o.name + " = [" + first + (nums->size() >= 5 ? ", " + std::string(kEllipsis) : "") + "]" + unit_part;
        }
    if (auto label = value_label(o.value)) return o.name + " = " + *label;
    return std::nullopt;
}

std::optional<std::string> scalar_text(const InputValue& value) {
    if (const std::string* t = value.as_text()) return *t;
    if (const std::int64_t* i = value.as_int()) return i64_text(*i);
    if (const double* x = value.as_float()) return float_repr(*x);
    const Json& j = *value.as_json();
    if (std::optional<bool> b = j.as_bool()) return *b ? "true" : "false";
    if (std::optional<std::string_view> s = j.as_string()) return std::string(*s);
    return std::nullopt;
}

std::string complex_text(double re, double im) {
    if (im == 0) return sig4(re);
    return sig4(re) + (im < 0 ? " - " : " + ") + sig4(std::fabs(im)) + "i";
}

std::optional<std::pair<double, double>> complex_parts(const Json& value) {
    if (value.is_object()) {
        const Json* re = value.find("re");
        const Json* im = value.find("im");
        if (!re || !im) return std::nullopt;
        std::optional<double> r = finite_number(*re), i = finite_number(*im);
        if (!r || !i) return std::nullopt;
        return std::pair{*r, *i};
    }
    if (std::optional<double> x = finite_number(value)) return std::pair{*x, 0.0};
    return std::nullopt;
}

std::optional<std::vector<double>> json_numbers(std::span<const Json> items) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const Json& item : items) {
        std::optional<double> x = finite_number(item);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

std::string display_label(const SeriesRef& ref) {
    // In words and from 1, as the page counts: brackets would read as the result's own 0-based index.
    return ref.index ? "entry " + std::to_string(*ref.index + 1) + " of " + ref.name : ref.name;
}

namespace {

// The output naming the entries of a list "of each class" (the result's `classes`) or "of each
// category" (its `categories`), one name per entry; with the noun of one entry.
struct EntryNaming {
    const ResultOutput* names;
    std::string noun;
};

std::optional<EntryNaming> entry_naming(const std::vector<ResultOutput>& outputs, std::string_view list_name) {
    static constexpr std::pair<std::string_view, std::string_view> kNamings[] = {{"class", "classes"}, {"category", "categories"}};
    const ResultOutput* list = nullptr;
    for (const ResultOutput& o : outputs)
        if (o.name == list_name) {
            list = &o;
            break;
        }
    if (!list || !list->value.is_array()) return std::nullopt;
    for (const auto& [noun, plural] : kNamings) {
        if (list->meaning.find("of each " + std::string(noun)) == std::string::npos) continue;
        for (const ResultOutput& o : outputs)
            if (o.name == plural && (o.labels || noun != "class") && o.value.is_array() && o.value.size() == list->value.size())
                return EntryNaming{&o, std::string(noun)};
    }
    return std::nullopt;
}

// Where the named entry stands in a result's naming list of that name.
std::optional<std::size_t> name_position(const std::vector<ResultOutput>& outputs, std::string_view names, const std::string& name) {
    for (const ResultOutput& o : outputs) {
        if (o.name != names || !o.value.is_array()) continue;
        const auto items = o.value.items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (class_text(items[i]) == name) return i;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> entry_name(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    if (!ref.index) return std::nullopt;
    const std::optional<EntryNaming> naming = entry_naming(outputs, ref.name);
    if (!naming || *ref.index >= naming->names->value.size()) return std::nullopt;
    const std::string name = class_text(naming->names->value.items()[*ref.index]);
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<std::string> entry_noun_of(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    if (!entry_name(outputs, ref)) return std::nullopt;
    return entry_naming(outputs, ref.name)->noun;
}

std::optional<std::string> class_entry_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    const std::optional<std::string> name = entry_name(outputs, ref);
    if (!name) return std::nullopt;
    // One value of the list: "posteriors" names them all, "posterior" one.
    std::string one = ref.name;
    if (one.size() > 2 && one.ends_with('s') && !one.ends_with("ss")) one.pop_back();
    return one + " of " + *entry_noun_of(outputs, ref) + " " + *name;
}

std::optional<std::size_t> entry_name_at(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    const std::optional<std::string> label = class_entry_label(outputs, ref);
    if (!label) return std::nullopt;
    return label->size() - entry_name(outputs, ref)->size();
}

std::string named_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    return class_entry_label(outputs, ref).value_or(display_label(ref));
}

std::optional<std::size_t> class_position(const std::vector<ResultOutput>& outputs, const Json& label) {
    const std::string name = class_text(label);
    if (name.empty()) return std::nullopt;
    for (const ResultOutput& o : outputs) {
        if (o.name != "classes" || !o.labels || !o.value.is_array()) continue;
        const auto items = o.value.items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (class_text(items[i]) == name) return i;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> series_value_of(const std::vector<ResultOutput>& base, const std::vector<ResultOutput>& outs,
                                      const SeriesRef& ref) {
    const std::optional<std::string> name = entry_name(base, ref);
    if (!name) return series_value(outs, ref);
    // Read at the same class or category by name: the place of a name moves with the others.
    const std::optional<std::size_t> at = name_position(outs, entry_naming(base, ref.name)->names->name, *name);
    return at ? series_value(outs, SeriesRef::element(ref.name, *at)) : std::nullopt;
}

namespace {

// A meaning that opens with a pronoun ("their distances") leans on the outputs before it.
bool opens_with_pronoun(std::string_view meaning) {
    static constexpr std::string_view kPronouns[] = {"their ", "its ", "it ", "they ", "them ", "these ", "those ", "this ", "that "};
    return std::any_of(std::begin(kPronouns), std::end(kPronouns), [&](std::string_view p) { return meaning.starts_with(p); });
}

// The words that name an output: its meaning, or its name in words when the meaning opens with
// a pronoun, which alone says nothing.
std::string naming_words(const ResultOutput& o) {
    if (!opens_with_pronoun(o.meaning)) return o.meaning;
    std::string words = o.name;
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

}  // namespace

std::string series_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    const std::string entry = ref.index ? ", entry " + std::to_string(*ref.index + 1) : "";
    std::string label = ref.name, unit_part;
    for (const ResultOutput& o : outputs)
        if (o.name == ref.name) {
            label = o.meaning.empty() ? o.name : naming_words(o);
            if (has_unit(o.unit)) unit_part = " (" + o.unit + ")";
            break;
        }
    return truncate_keeping_entry(sentence_start(label), 48) + entry + unit_part;
}

std::string strip_paren_suffix(std::string_view t) {
    const std::size_t open = t.rfind(" (");
    if (t.empty() || t.back() != ')' || open == std::string_view::npos) return std::string(t);
    return std::string(t.substr(0, open));
}

namespace {

// The text with its first character replaced by its case mapping.
std::string map_first(std::string_view t, const unicode::CaseMapping& m, std::size_t first_len) {
    std::string out;
    for (char32_t c : m) append_utf8(out, c);
    out.append(t.substr(first_len));
    return out;
}

}  // namespace

std::string capitalize_first(std::string_view t) {
    if (t.empty()) return std::string();
    std::size_t i = 0;
    const char32_t c = str_next_char(t, i);
    return map_first(t, unicode::to_upper(c), i);
}

std::string lower_first(std::string_view t) {
    // The first word: the first run of characters that are not white space.
    std::size_t i = 0, start = std::string_view::npos, count = 0;
    bool first_upper = false, rest_lower = true;
    while (i < t.size()) {
        const std::size_t at = i;
        const char32_t c = str_next_char(t, i);
        if (unicode::is_white_space(c)) {
            if (start != std::string_view::npos) break;
            continue;
        }
        if (start == std::string_view::npos) {
            start = at;
            first_upper = unicode::is_uppercase(c);
        } else if (!unicode::is_lowercase(c)) {
            rest_lower = false;
        }
        ++count;
    }
    if (start != 0 || count < 2 || !first_upper || !rest_lower) return std::string(t);
    std::size_t j = 0;
    const char32_t c = str_next_char(t, j);
    return map_first(t, unicode::to_lower(c), j);
}

std::string sentence_start(std::string_view t) {
    // The first word: its letters up to the first character that is no letter.
    std::size_t i = 0, end = 0, letters = 0;
    bool lower = true;
    while (end < t.size()) {
        i = end;
        const char32_t c = str_next_char(t, i);
        const bool lc = unicode::is_lowercase(c);
        if (!lc && !unicode::is_uppercase(c)) break;
        lower = lower && lc;
        ++letters;
        end = i;
    }
    // A symbol or formula keeps its case: sigma(z) is no Sigma(z), w.x + b no W.x + b, z_i no Z_i.
    bool word = letters >= 2 && lower;
    if (word && end < t.size()) {
        std::size_t j = end;
        const char32_t next = str_next_char(t, j);
        word = unicode::is_white_space(next) || next == ',' || next == ':' || next == ';' || next == '-' || next == '\'';
    }
    return word ? capitalize_first(t) : std::string(t);
}

namespace {

bool symbol_like(std::string_view s) {
    if (s.empty()) return false;
    if (utf8_length(s) <= 2) return true;
    for (char c : s)
        if (c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

bool word_char(char c) { return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The words of a text: runs of ASCII letters, digits and "_".
std::vector<std::string_view> ascii_words(std::string_view t) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < t.size();) {
        if (!word_char(t[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < t.size() && word_char(t[j])) ++j;
        out.push_back(t.substr(i, j - i));
        i = j;
    }
    return out;
}

bool is_symbol(std::string_view word, const std::vector<std::string>& symbols) {
    return std::find(symbols.begin(), symbols.end(), word) != symbols.end();
}

// Where the part that tells one entry from the others begins (the text's end when it has none).
std::size_t entry_part(std::string_view t) {
    // Only a numbered one: "row by row" tells no entry.
    for (std::string_view mark : {", entry ", ", row "})
        if (std::size_t at = t.rfind(mark);
            at != std::string_view::npos && at + mark.size() < t.size() && t[at + mark.size()] >= '0' && t[at + mark.size()] <= '9')
            return at;
    return t.size();
}

}  // namespace

std::vector<std::string> title_symbols(const std::vector<std::string>& declared) {
    std::vector<std::string> out;
    for (const std::string& s : declared)
        if (symbol_like(s)) out.push_back(s);
    return out;
}

bool formula_meaning(std::string_view meaning, const std::vector<std::string>& symbols) {
    if (meaning_has_formula_signs(meaning)) return true;
    for (std::string_view w : ascii_words(meaning))
        if (is_symbol(w, symbols)) return true;
    return false;
}

namespace {

// The words that name the output in a title: its meaning when that is no formula, else the first
// of the names people call it ("margin", never the symbol margin_width); the output's name in
// words when the meaning opens with a pronoun, which alone says nothing.
std::optional<std::string> title_meaning(const std::vector<ResultOutput>& outputs, const SeriesRef& ref,
                                         const std::vector<std::string>& symbols) {
    for (const ResultOutput& o : outputs)
        if (o.name == ref.name) {
            if (o.meaning.empty() || formula_meaning(o.meaning, symbols))
                return o.called.empty() ? std::nullopt : std::optional<std::string>(o.called);
            return naming_words(o);
        }
    return std::nullopt;
}

std::string entry_suffix(const SeriesRef& ref) { return ref.index ? ", entry " + std::to_string(*ref.index + 1) : ""; }

}  // namespace

std::string title_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref,
                        const std::vector<std::string>& symbols) {
    return title_meaning(outputs, ref, symbols).value_or(ref.name) + entry_suffix(ref);
}

std::string title_start(const std::vector<ResultOutput>& outputs, const SeriesRef& ref,
                        const std::vector<std::string>& symbols) {
    // A symbol is written as declared, and so is a name people call it ("kl divergence", "ppv");
    // a meaning begins the title as a sentence does.
    const std::optional<std::string> meaning = title_meaning(outputs, ref, symbols);
    const bool called = std::any_of(outputs.begin(), outputs.end(), [&](const ResultOutput& o) {
        return o.name == ref.name && meaning && *meaning == o.called && *meaning != o.meaning;
    });
    return (meaning ? (called ? *meaning : title_first(*meaning, symbols)) : ref.name) + entry_suffix(ref);
}

std::string title_first(std::string_view text, const std::vector<std::string>& symbols) {
    const std::vector<std::string_view> words = ascii_words(text);
    if (!words.empty() && words.front().data() == text.data() && is_symbol(words.front(), symbols)) return std::string(text);
    return sentence_start(text);
}

namespace {

// The words a cut keeps at least: fewer say too little of what the phrase means.
constexpr std::size_t kKeptWords = 3;

std::size_t word_count(std::string_view t) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] != ' ' && (i == 0 || t[i - 1] == ' ')) ++n;
    return n;
}

// Where the last bracket left open in the text begins (npos when every one is closed).
std::size_t open_bracket(std::string_view t) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '(' || t[i] == '[') open.push_back(i);
        else if ((t[i] == ')' || t[i] == ']') && !open.empty()) open.pop_back();
    }
    return open.empty() ? std::string_view::npos : open.front();
}

// The text without what would stand against an ellipsis after it: blanks, marks, and a last
// word that leads on to what was cut ("of", "e.g.").
std::string_view before_ellipsis(std::string_view t) {
    static constexpr std::string_view kLeading[] = {"a", "an", "and", "as", "at", "by", "e.g", "for", "from", "i.e",
                                                     "in", "of", "on", "or", "per", "the", "to", "with", "/", "+", "*", "="};
    while (!t.empty()) {
        t = trimmed_for_ellipsis(t, true);
        if (!t.empty() && std::string_view(",;:-").find(t.back()) != std::string_view::npos) {
            t.remove_suffix(1);
            continue;
        }
        const std::size_t blank = t.rfind(' ');
        if (blank == std::string_view::npos) break;
        const std::string_view last = t.substr(blank + 1);
        if (std::find(std::begin(kLeading), std::end(kLeading), last) == std::end(kLeading)) break;
        t = t.substr(0, blank);
    }
    return t;
}

}  // namespace

bool leaves_bracket_open(std::string_view head) { return open_bracket(head) != std::string_view::npos; }

bool formula_word(std::string_view word) {
    static constexpr std::string_view kOperators[] = {"/", "+", "-", "*", "=", "^", "|", "<", ">"};
    if (std::find(std::begin(kOperators), std::end(kOperators), word) != std::end(kOperators)) return true;
    // A call such as exp(z_i), not a remark that opens with its bracket.
    const std::size_t open = word.find('(');
    if (open != std::string_view::npos && open > 0) return true;
    return word.find_first_of("=/^_*+|") != std::string_view::npos;
}

std::pair<std::size_t, std::size_t> formula_span(std::string_view phrase) {
    std::size_t first = std::string_view::npos, last = std::string_view::npos;
    for (std::size_t at = 0; at < phrase.size();) {
        const std::size_t end = std::min(phrase.find(' ', at), phrase.size());
        if (end > at && formula_word(phrase.substr(at, end - at))) {
            if (first == std::string_view::npos) first = at;
            last = end;
        }
        at = end + 1;
    }
    return {first, last};
}

std::optional<std::string> cut_words(std::string_view phrase, const std::function<bool(std::string_view)>& fits) {
    if (fits(phrase)) return std::string(phrase);
    const std::size_t keep = std::min(word_count(phrase), kKeptWords);
    const auto [formula, formula_end] = formula_span(phrase);
    for (std::size_t end = phrase.rfind(' '); end != std::string_view::npos && end > 0; end = phrase.rfind(' ', end - 1)) {
        std::string_view head = phrase.substr(0, end);
        // A formula is kept whole or left out whole: a part of one states a different formula.
        if (formula != std::string_view::npos && end > formula && end < formula_end) head = phrase.substr(0, formula);
        // A cut inside a bracket ends before it.
        if (const std::size_t open = open_bracket(head); open != std::string_view::npos) head = head.substr(0, open);
        head = before_ellipsis(head);
        if (word_count(head) < keep || word_count(head) == word_count(phrase)) continue;
        const std::string cut = std::string(head) + std::string(kEllipsis);
        if (fits(cut)) return cut;
    }
    return std::nullopt;
}

std::size_t protected_tail(std::string_view text) {
    std::size_t at = entry_part(text);
    // A unit in brackets after the phrase ("(kg)", "(m/s)") is a symbol, not a remark.
    const std::string_view head = text.substr(0, at);
    if (head.ends_with(")"))
        if (const std::size_t open = head.rfind(" ("); open != std::string_view::npos &&
                                                       head.find(' ', open + 1) == std::string_view::npos)
            at = open;
    return at;
}

std::string drop_remarks(std::string base, const std::function<bool(std::string_view)>& fits) {
    // Parenthetical remarks go first, each with the blank before it, while the text is too long.
    for (std::size_t from = 0; !fits(base);) {
        std::size_t open = base.find(" (", from);
        if (open == std::string::npos) break;
        std::size_t close = open + 2;
        for (int depth = 1; close < base.size() && depth > 0; ++close) depth += base[close] == '(' ? 1 : base[close] == ')' ? -1 : 0;
        if (base.compare(open + 2, 1, "+") == 0) {
            // "(+ n_out biases)" completes the formula before it: both go, back to ": ", or neither.
            const std::size_t colon = base.rfind(": ", open);
            if (colon == std::string::npos) {
                from = close;
                continue;
            }
            open = colon;
        }
        base.erase(open, close - open);
        from = open;
    }
    return base;
}

std::string truncate_keeping_entry(std::string_view text, std::size_t n) {
    const std::size_t at = protected_tail(text);
    const std::string_view tail = text.substr(at);
    const std::size_t tail_chars = utf8_length(tail);
    auto fits = [&](std::string_view head) { return utf8_length(head) + tail_chars <= n; };
    const std::string base = drop_remarks(std::string(text.substr(0, at)), fits);
    // A phrase that no cut fits stays whole: the title takes a second line.
    return cut_words(base, fits).value_or(base) + std::string(tail);
}

std::vector<std::string> answer_lines(const std::vector<std::string>& names,
                                      const std::vector<std::optional<double>>& values, std::size_t first,
                                      std::size_t last) {
    std::vector<std::string> out;
    for (std::size_t p = first; p < last && p < names.size(); ++p) {
        const std::optional<double> v = p < values.size() ? values[p] : std::nullopt;
        out.push_back(names[p] + ": " + (v ? sig4(*v) : "no answer"));
    }
    return out;
}

}  // namespace qn::figures
