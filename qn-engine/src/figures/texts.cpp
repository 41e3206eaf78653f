#include "qn/figures/texts.h"

#include <cmath>

#include "qn/base/number_text.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

std::string sig4(double x) { return format_sig(4, x); }

std::size_t char_count(std::string_view text) { return utf8_length(text); }

std::string truncate_chars(std::string_view text, std::size_t n) {
    if (utf8_length(text) <= n) return std::string(text);
    const std::size_t keep = n >= 3 ? n - 3 : 0;
    std::string out(unicode::trim_white_space(text.substr(0, utf8_offset(text, keep)), false, true));
    return out + "...";
}

std::string truncate_chars_left(std::string_view text, std::size_t n) {
    const std::size_t len = utf8_length(text);
    if (len <= n) return std::string(text);
    const std::size_t keep = n >= 2 ? n - 2 : 0;
    return ".." + std::string(text.substr(utf8_offset(text, len - keep)));
}

std::optional<double> finite_number(const Json& value) {
    std::optional<double> x = value.as_double();
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

std::vector<NumericOutput> numeric_outputs(const std::vector<ResultOutput>& outputs) {
    std::vector<NumericOutput> out;
    for (const ResultOutput& o : outputs)
        if (std::optional<double> x = finite_number(o.value)) out.push_back({&o, *x});
    return out;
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
    if (std::optional<double> x = finite_number(o.value)) return o.name + " = " + sig4(*x) + unit_part;
    if (o.value.is_object())
        if (auto c = complex_parts(o.value)) return o.name + " = " + complex_text(c->first, c->second);
    if (o.value.is_array() && o.value.size() >= 1 && o.value.size() <= 400)
        if (auto nums = json_numbers(o.value.items())) {
            std::string first;
            for (std::size_t i = 0; i < nums->size() && i < 4; ++i) first += (i ? ", " : "") + sig4((*nums)[i]);
            return o.name + " = [" + first + (nums->size() >= 5 ? ", ..." : "") + "]" + unit_part;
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
    return ref.index ? ref.name + "[" + std::to_string(*ref.index + 1) + "]" : ref.name;
}

std::string series_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    const std::string entry = ref.index ? ", entry " + std::to_string(*ref.index + 1) : "";
    std::string label = ref.name, unit_part;
    for (const ResultOutput& o : outputs)
        if (o.name == ref.name) {
            label = o.meaning.empty() ? o.name : o.meaning;
            if (has_unit(o.unit)) unit_part = " (" + o.unit + ")";
            break;
        }
    return truncate_chars(capitalize_first(label), 48) + entry + unit_part;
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
