#include "qn/engine/coerce.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "qn/base/ascii.h"
#include "engine_text.h"
#include "qn/engine/number_text.h"
#include "qn/py/num.h"
#include "qn/py/regex.h"
#include "qn/py/value.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

std::size_t split_vector_text(std::string_view text, std::vector<std::string_view>& out);

CoerceResult fail(std::string message) { return CoerceFailure{std::move(message)}; }
CoerceResult unreadable() { return CoerceFailure{std::nullopt}; }

std::string trimmed(std::string_view s) { return std::string(unicode::trim_white_space(s)); }

// What a length limit counts, in the singular and the plural.
struct Noun {
    std::string_view one, many;
};
constexpr Noun kEntries{"entry", "entries"}, kRows{"row", "rows"}, kColumns{"column", "columns"},
    kCharacters{"character", "characters"};

std::optional<CoerceResult> check_limit(const InputSpec& spec, const std::optional<std::uint64_t>& limit, Noun what,
                                        std::size_t count) {
    if (limit && count > *limit)
        return fail(spec.symbol + ": allows at most " + counted(*limit, what.one, what.many) + ", got " +
                    std::to_string(count));
    return std::nullopt;
}

// The upper limits are held against a count taken before any entry is read, so an
// over-long input costs no more than its counting; the lower limit comes after the entries.
std::optional<CoerceResult> check_max_length(const InputSpec& spec, std::size_t count, Noun what = kEntries) {
    return check_limit(spec, spec.max_length, what, count);
}

std::optional<CoerceResult> check_min_length(const InputSpec& spec, std::size_t count, Noun what = kEntries) {
    if (spec.min_length && count < *spec.min_length)
        return fail(spec.symbol + ": needs at least " + counted(*spec.min_length, what.one, what.many) + ", got " +
                    std::to_string(count));
    return std::nullopt;
}

std::optional<CoerceResult> check_length(const InputSpec& spec, std::size_t count, Noun what = kEntries) {
    if (auto f = check_min_length(spec, count, what)) return f;
    return check_max_length(spec, count, what);
}

// The number of items input_value_items would give for a JSON value, without making them.
std::optional<std::size_t> json_item_count(const Json& j) {
    if (j.is_array()) return j.items().size();
    if (j.is_object()) return j.members().size();
    return std::nullopt;
}

// Items of a row of a matrix or edge list: a text gives its characters.
std::optional<std::vector<InputValue>> row_items(const InputValue& item) {
    if (const std::string* t = item.as_text()) {
        std::vector<InputValue> chars;
        for (std::size_t i = 0; i < t->size();) {
            std::size_t start = i;
            str_next_char(*t, i);
            chars.push_back(InputValue::text(t->substr(start, i - start)));
        }
        return chars;
    }
    return input_value_items(item);
}

// The rows of a matrix or edge list given as a JSON array; nothing when it is not one.
std::optional<std::vector<std::vector<InputValue>>> value_rows(const InputValue& value) {
    auto items = input_value_items(value);
    if (!items) return std::nullopt;
    std::vector<std::vector<InputValue>> rows;
    for (const InputValue& item : *items) {
        auto r = row_items(item);
        if (!r) return std::nullopt;
        rows.push_back(std::move(*r));
    }
    return rows;
}

// The shape a list of numbers belongs to, for the message when a list stands in a number's place.
enum class Shape : std::uint8_t { Vector, Matrix };

std::string nesting_message(std::string_view symbol, Shape shape) {
    return std::string(symbol) +
           (shape == Shape::Vector
                ? ": expected a vector written as one list of numbers, such as [1, 2, 3], with no inner brackets"
                : ": expected a matrix written as rows of numbers, such as [[1, 2], [3, 4]], with no deeper brackets");
}

// Every item read as a number; the first message is returned.
Result<std::vector<double>, std::string> read_numbers(const std::vector<InputValue>& items, std::string_view symbol,
                                                      Shape shape) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const InputValue& item : items) {
        auto x = parse_number_input(item, symbol);
        if (!x) {
            const Json* j = item.as_json();
            return j && j->is_array() ? nesting_message(symbol, shape) : std::move(x).error();
        }
        out.push_back(x.value());
    }
    return out;
}

// The numbers of a vector's text, each piece read in place; a piece's own text value is
// made only for the message when it fails.
Result<std::vector<double>, std::string> read_number_pieces(const std::vector<std::string_view>& pieces,
                                                           std::string_view symbol, Shape shape) {
    std::vector<double> out;
    out.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        const auto d = read_number_text(piece, NumberSpelling::Written);
        if (d && std::isfinite(*d)) {
            out.push_back(*d);
            continue;
        }
        // A bracket left inside a piece is a list nested deeper than the shape allows.
        if (piece.find_first_of("[]") != std::string_view::npos) return nesting_message(symbol, shape);
        out.push_back(TRY(parse_number_input(InputValue::text(std::string(piece)), symbol)));
    }
    return out;
}

std::string empty_entry_message(std::string_view symbol, std::size_t entry, std::size_t row = 0) {
    return std::string(symbol) + ": entry " + std::to_string(entry) +
           (row ? " of row " + std::to_string(row) : std::string()) + " is empty";
}

// An entry of a list of whole numbers is decided on its decimal, as a single whole number is:
// 5.0000000000000001 reads as the float 5 but is not whole. Entries whose float is not whole
// are left to the procedure, which names the list.
std::optional<std::string> unwritten_whole_entry(std::string_view symbol, double x, std::string_view written,
                                                 const std::string& shown) {
    if (x != std::trunc(x) || digit_separator_fault(written)) return std::nullopt;
    if (exact_whole(decimal_spelling(written)).kind != ExactWhole::Kind::Fractional) return std::nullopt;
    return std::string(symbol) + ": expected a whole number written exactly, got " + shown;
}

// The first entry of a whole-number list typed as text that is whole only as a float.
std::optional<std::string> unwritten_whole_piece(std::string_view symbol, const std::vector<std::string_view>& pieces,
                                                 const std::vector<double>& xs) {
    for (std::size_t i = 0; i < pieces.size() && i < xs.size(); ++i)
        if (auto m = unwritten_whole_entry(symbol, xs[i], pieces[i], quoted_input(pieces[i]))) return m;
    return std::nullopt;
}

// The same for a JSON list: a number by its written text, a string as typed.
std::optional<std::string> unwritten_whole_item(std::string_view symbol, const Json& items,
                                                const std::vector<double>& xs) {
    for (std::size_t i = 0; i < items.items().size() && i < xs.size(); ++i) {
        const Json& item = items.items()[i];
        std::optional<std::string> m;
        if (item.is_number())
            m = unwritten_whole_entry(symbol, xs[i], item.number_text().value_or(""), excerpt(item.number_text().value_or("")));
        else if (item.is_string())
            m = unwritten_whole_entry(symbol, xs[i], *item.as_string(), quoted_input(*item.as_string()));
        if (m) return m;
    }
    return std::nullopt;
}

// The text a whole number is decided on: a typed text, or a JSON number's or string's own.
std::optional<std::string_view> written_text_of(const InputValue& value) {
    if (const std::string* t = value.as_text()) return *t;
    if (const std::string* w = value.written_text()) return *w;
    if (const Json* j = value.as_json()) {
        if (j->is_string()) return j->as_string();
        if (j->is_number()) return j->number_text();
    }
    return std::nullopt;
}

// A value as a refusal shows it: a JSON number as it was written, anything else by input_display.
std::string whole_display(const InputValue& value) {
    if (const std::string* w = value.written_text()) return excerpt(*w);
    return input_display(value);
}

constexpr std::uint64_t kFloatWholeLimit = std::uint64_t(1) << 53;  // doubles hold every whole number up to it

Result<std::int64_t, CoerceFailure> whole_number(const std::string& sym, const InputValue& value) {
    const std::string shown = whole_display(value);
    // Digits are read as 64-bit integers; a point or an exponent is taken as a double would hold it.
    auto beyond = [&](bool digits) {
        return CoerceFailure{sym + ": " + shown +
                             (digits ? " is beyond 2^63 \u2212 1 (9223372036854775807), the limit for a whole number "
                                       "written in digits"
                                     : " is beyond 2^53 (9007199254740992), the limit for a whole number written with "
                                       "a point or an exponent")};
    };
    auto not_whole = [&] { return CoerceFailure{sym + ": expected a whole number written exactly, got " + shown}; };
    if (const std::optional<std::string_view> t = written_text_of(value)) {
        if (digit_separator_fault(*t)) {
            if (const auto hint = separator_hint(*t))
                return CoerceFailure{sym + ": " + shown + " is not a whole number: " + std::string(*hint)};
            return CoerceFailure{sym + ": " + shown + " is not a number"};
        }
        const std::string decimal = decimal_spelling(*t);
        const bool digits = decimal.find_first_not_of("+-0123456789") == std::string::npos;
        const ExactWhole w = exact_whole(decimal);
        switch (w.kind) {
            case ExactWhole::Kind::Whole: {
                const std::uint64_t limit =
                    digits ? std::uint64_t(INT64_MAX) + (w.negative ? 1 : 0) : kFloatWholeLimit;
                if (w.magnitude > limit) return beyond(digits);
                return w.negative ? std::int64_t(0 - w.magnitude) : std::int64_t(w.magnitude);
            }
            case ExactWhole::Kind::Fractional: return not_whole();
            case ExactWhole::Kind::Huge: return beyond(digits);
            case ExactWhole::Kind::NotDecimal: break;  // inf, nan or no number: the number reader says which
        }
    }
    auto x = parse_number_input(value, sym);
    if (!x) return CoerceFailure{std::move(x).error()};
    const double d = x.value();
    if (d != std::trunc(d)) return not_whole();
    if (std::fabs(d) > double(kFloatWholeLimit)) return beyond(false);
    return static_cast<std::int64_t>(d);
}

CoerceResult coerce_integer(const InputSpec& spec, const InputValue& value) {
    const std::string& sym = spec.symbol;
    const Json* j = value.as_json();
    if (j && j->is_bool()) return fail(sym + ": expected a whole number, got " + input_display(value));
    const std::int64_t n = value.as_int() ? *value.as_int() : TRY(whole_number(sym, value));
    // The whole number is written in full: 1000001 rounded to six digits would read as the bound.
    const double as_double = double(n);
    if (spec.min && spec.min->value > as_double)
        return fail(sym + ": must be at least " + spec.min->text + ", got " + i64_text(n));
    if (spec.max && as_double > spec.max->value)
        return fail(sym + ": must be at most " + spec.max->text + ", got " + i64_text(n));
    return TypedInput::integer(n);
}

// The rows and columns limits of a matrix, each row checked before its entries are read.
CoerceResult coerce_matrix(const InputSpec& spec, const InputValue& value) {
    Matrix m;
    if (const std::string* t = value.as_text()) {
        const MatrixRows rows = split_matrix_text(*t);
        if (auto f = check_limit(spec, spec.max_rows, kRows, rows.rows.size())) return std::move(*f);
        if (rows.empty_row) return fail(spec.symbol + ": row " + std::to_string(rows.empty_row) + " is empty");
        std::vector<std::string_view> pieces;
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            const std::size_t empty = split_vector_text(rows.rows[r], pieces);
            if (auto f = check_limit(spec, spec.max_cols, kColumns, pieces.size())) return std::move(*f);
            if (empty) return fail(empty_entry_message(spec.symbol, empty, r + 1));
            auto nums = read_number_pieces(pieces, spec.symbol, Shape::Matrix);
            if (!nums) return fail(std::move(nums).error());
            if (spec.whole)
                if (auto f = unwritten_whole_piece(spec.symbol, pieces, nums.value())) return fail(std::move(*f));
            m.push_back(std::move(nums).value());
        }
    } else {
        const Json* j = value.as_json();
        if (j && j->is_array()) {
            if (auto f = check_limit(spec, spec.max_rows, kRows, j->items().size())) return std::move(*f);
            for (const Json& row : j->items()) {
                const std::optional<std::size_t> cols =
                    row.is_string() ? utf8_length(*row.as_string()) : json_item_count(row);
                if (auto f = check_limit(spec, spec.max_cols, kColumns, cols.value_or(0))) return std::move(*f);
            }
        }
        auto rows = value_rows(value);
        if (!rows) return unreadable();
        for (std::size_t r = 0; r < rows->size(); ++r) {
            auto nums = read_numbers((*rows)[r], spec.symbol, Shape::Matrix);
            if (!nums) return fail(std::move(nums).error());
            if (spec.whole && j->is_array() && j->items()[r].is_array())
                if (auto f = unwritten_whole_item(spec.symbol, j->items()[r], nums.value())) return fail(std::move(*f));
            m.push_back(std::move(nums).value());
        }
    }
    if (m.empty() || m[0].empty()) return fail(spec.symbol + ": expected a rectangular matrix (rows of equal length)");
    for (const auto& row : m)
        if (row.size() != m[0].size())
            return fail(spec.symbol + ": expected a rectangular matrix (rows of equal length)");
    return TypedInput::matrix(std::move(m));
}

// The rows of an edge text, by the separator and the two edge forms; unreadable (no message)
// when a pattern step fails.
Result<std::vector<std::vector<InputValue>>, CoerceFailure> edge_text_rows(const InputSpec& spec,
                                                                          const std::string& text) {
    auto sep = re_compile("[;,]\\s*", 0);
    auto dash = re_compile(
        "\\s*([^\\s\\-\xE2\x80\x93]+)\\s*[-\xE2\x80\x93]\\s*([^\\s\\-\xE2\x80\x93]+)(?:\\s+([-+\xE2\x88\x92]?[\\d.]+(?:[eE]"
        "[-+]?\\d+)?))?\\s*",
        0);
    auto space = re_compile("\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\xE2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*", 0);
    if (!sep.ok() || !dash.ok() || !space.ok()) return CoerceFailure{};
    auto pieces = re_split(sep.value(), new_str(trimmed(text)), 0);
    if (!pieces.ok() || !pieces.value().is(Kind::List)) return CoerceFailure{};
    std::vector<std::vector<InputValue>> rows;
    for (const PyValue& piece : ValueVec(pieces.value().list().items)) {
        std::string t = piece.is(Kind::Str) ? piece.text() : std::string();
        if (trimmed(t).empty()) continue;
        PyValue m = py_none();
        for (const PatternRef* pat : {&dash.value(), &space.value()}) {
            auto r = pattern_match(*pat, "fullmatch", piece, 0, std::nullopt);
            if (!r.ok()) return CoerceFailure{};
            if (!r.value().is_none()) {
                m = std::move(r).value();
                break;
            }
        }
        if (m.is_none())
            return CoerceFailure{spec.symbol + ": cannot read the edge " + quoted_input(trimmed(t)) +
                                 "; write 'A-B 4' or 'A B 4'"};
        auto groups = match_method(m.as<MatchRecord>(), "groups", {});
        if (!groups.ok() || !groups.value().is(Kind::Tuple)) return CoerceFailure{};
        std::vector<InputValue> row;
        for (const PyValue& g : groups.value().tuple().items)
            if (g.is(Kind::Str)) row.push_back(InputValue::text(g.text()));
        rows.push_back(std::move(row));
    }
    return rows;
}

CoerceResult coerce_edges(const InputSpec& spec, const InputValue& value) {
    const std::string& sym = spec.symbol;
    std::vector<std::vector<InputValue>> rows;
    if (const std::string* t = value.as_text()) {
        rows = TRY(edge_text_rows(spec, *t));
    } else {
        auto r = value_rows(value);
        if (!r) return unreadable();
        rows = std::move(*r);
    }
    EdgeList edges;
    for (const auto& row : rows) {
        if (row.size() != 2 && row.size() != 3)
            return fail(sym + ": each edge is (u, v) or (u, v, weight); got " + input_list_display(row));
        Edge e{trimmed(input_text(row[0])), trimmed(input_text(row[1])), std::nullopt};
        if (e.u.empty() || e.v.empty())
            return fail(sym + ": an edge needs two node names; got " + input_list_display(row));
        if (row.size() == 3) {
            auto w = parse_number_input(row[2], sym);
            if (!w) return fail(std::move(w).error());
            e.weight = w.value();
        }
        edges.push_back(std::move(e));
    }
    bool some = false, none = false;
    for (const Edge& e : edges) (e.weight ? some : none) = true;
    if (some && none) return fail(sym + ": give a weight for every edge or for none");
    if (auto f = check_length(spec, edges.size())) return std::move(*f);
    return TypedInput::edges(std::move(edges));
}

}  // namespace

std::pair<std::string_view, bool> message_excerpt(std::string_view s) {
    // A bad input is quoted by its start only, so a huge text gives a short message.
    constexpr std::size_t kShownChars = 60;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars++ == kShownChars) return {s.substr(0, i), true};
    }
    return {s, false};
}

std::string excerpt(std::string_view s) {
    const auto [shown, cut] = message_excerpt(s);
    return std::string(shown) + (cut ? "\u2026" : "");
}

std::string quoted_input(std::string_view s) {
    const auto [shown, cut] = message_excerpt(s);
    return quoted_text_repr(shown) + (cut ? "\u2026" : "");
}

namespace {

// More than the excerpt of 60 characters can take, at four bytes a character.
constexpr std::size_t kDisplayBytes = 256;

// json_display of v appended to out, stopped once out is longer than limit bytes.
void append_display(const Json& v, std::string& out, std::size_t limit) {
    if (!v.is_array() && !v.is_object()) {
        out += json_display(v);
        return;
    }
    out += v.is_array() ? "[" : "{";
    bool first = true;
    auto separate = [&] {
        if (!first) out += ", ";
        first = false;
    };
    if (v.is_array()) {
        for (const Json& item : v.items()) {
            if (out.size() > limit) return;
            separate();
            append_display(item, out, limit);
        }
    } else {
        for (const auto& [k, val] : v.members()) {
            if (out.size() > limit) return;
            separate();
            out += quoted_text_repr(k) + ": ";
            append_display(val, out, limit);
        }
    }
    out += v.is_array() ? "]" : "}";
}

}  // namespace

std::string json_display(const Json& v) {
    switch (v.type()) {
        case Json::Type::Null: return "None";
        case Json::Type::Bool: return *v.as_bool() ? "True" : "False";
        case Json::Type::Number: {
            if (auto i = v.as_int64()) return i64_text(*i);
            auto d = v.as_double();
            if (!d || !std::isfinite(*d)) return "nan";
            return float_repr(*d);
        }
        case Json::Type::String: return quoted_input(*v.as_string());
        case Json::Type::Array:
        case Json::Type::Object: {
            std::string out;
            append_display(v, out, SIZE_MAX);
            return out;
        }
    }
    return "None";
}

std::string input_display(const InputValue& v) {
    if (const std::string* t = v.as_text()) return quoted_input(*t);
    if (auto i = v.as_int()) return i64_text(*i);
    if (auto f = v.as_float()) return float_repr(*f);
    // A list or an object is cut as a text is, so a huge one gives a short message; it is
    // written only as far as the cut can reach.
    std::string shown;
    append_display(*v.as_json(), shown, kDisplayBytes);
    return excerpt(shown);
}

std::string input_list_display(const std::vector<InputValue>& items) {
    std::vector<std::string> parts;
    for (const InputValue& item : items) parts.push_back(input_display(item));
    return "[" + join_texts(parts, ", ") + "]";
}

std::string input_text(const InputValue& v) {
    if (const std::string* t = v.as_text()) return *t;
    return input_display(v);
}

std::optional<std::vector<InputValue>> input_value_items(const InputValue& v) {
    const Json* j = v.as_json();
    if (!j) return std::nullopt;
    std::vector<InputValue> out;
    if (j->is_array()) {
        for (const Json& item : j->items()) {
            if (item.is_number()) out.push_back(json_to_input(item, NumberText::Dropped));
            else if (item.is_string()) out.push_back(InputValue::text(std::string(*item.as_string())));
            else out.push_back(InputValue::json(item));
        }
        return out;
    }
    if (j->is_object()) {
        for (const auto& [k, val] : j->members()) out.push_back(InputValue::text(k));
        return out;
    }
    return std::nullopt;
}

namespace {

// The first number text of a JSON value (at any depth) that lies outside the floats.
std::optional<std::string_view> json_number_outside_floats(const Json& v) {
    if (v.is_number()) {
        const std::string_view text = v.number_text().value_or("");
        // Without an exponent only a number of hundreds of digits can leave the floats: the
        // common short one is not read twice.
        if (text.size() < 300 && text.find_first_of("eE") == std::string_view::npos) return std::nullopt;
        const std::optional<double> x = v.as_double();
        if (written_outside_floats(text, x.value_or(std::numeric_limits<double>::quiet_NaN()))) return text;
        return std::nullopt;
    }
    for (const Json& item : v.items())
        if (auto found = json_number_outside_floats(item)) return found;
    if (v.is_object())
        for (const auto& [key, value] : v.members())
            if (auto found = json_number_outside_floats(value)) return found;
    return std::nullopt;
}

// The first run of a text that reads as a number outside the floats: runs of the bytes a
// number is written with, each read in the Written spelling.
std::optional<std::string_view> text_number_outside_floats(std::string_view t) {
    constexpr std::string_view kNumberBytes = "0123456789._eE+-";
    for (std::size_t i = t.find_first_of(kNumberBytes); i != std::string_view::npos;) {
        const std::size_t end = std::min(t.find_first_not_of(kNumberBytes, i), t.size());
        const std::string_view run = t.substr(i, end - i);
        if (const std::optional<double> x = read_number_text(run, NumberSpelling::Written))
            if (written_outside_floats(run, *x)) return run;
        i = end < t.size() ? t.find_first_of(kNumberBytes, end) : std::string_view::npos;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> number_outside_floats(std::string_view symbol, const InputValue& v) {
    std::optional<std::string_view> written;
    if (const std::string* text = v.written_text()) {
        if (written_outside_floats(*text, *v.as_float())) written = *text;
    } else if (const std::string* t = v.as_text()) {
        written = text_number_outside_floats(*t);
    } else if (const Json* j = v.as_json()) {
        if (j->is_string()) written = text_number_outside_floats(*j->as_string());
        else written = json_number_outside_floats(*j);
    }
    if (!written) return std::nullopt;
    return std::string(symbol) + ": " + excerpt(std::string(*written)) + " is outside the range of double-precision numbers";
}

Result<double, std::string> parse_number_input(const InputValue& v, std::string_view symbol) {
    const std::string sym(symbol);
    double x;
    if (auto i = v.as_int()) {
        x = double(*i);
    } else if (auto f = v.as_float()) {
        x = *f;
    } else {
        const std::string* text = v.as_text();
        const Json* j = v.as_json();
        std::optional<std::string_view> t;
        if (text) t = *text;
        else if (j->is_string()) t = *j->as_string();
        if (t) {
            auto d = read_number_text(*t, NumberSpelling::Written);
            if (!d) {
                const auto fault = separator_hint(*t);
                return sym + ": " + input_display(v) + " is not a number" + (fault ? ": " + std::string(*fault) : "");
            }
            x = *d;
        } else if (j->is_number()) {
            auto d = j->as_double();
            if (!d || !std::isfinite(*d)) return sym + ": " + input_display(v) + " is not a number";
            x = *d;
        } else if (j->is_bool()) {
            return sym + ": expected a number, got " + input_display(v);
        } else {
            return sym + ": " + input_display(v) + " is not a number";
        }
    }
    if (!std::isfinite(x)) return sym + ": " + input_display(v) + " is not a finite number";
    return x;
}

namespace {

// What a byte is to the vector reader: part of a piece, ASCII white space, a mark (a comma or
// a semicolon), or the first byte of a character the Unicode tables must judge.
enum class ByteClass : std::uint8_t { Piece, Space, Mark, Wide };

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> t{};
    for (int b = 0x80; b < 256; ++b) t[std::size_t(b)] = ByteClass::Wide;
    // ASCII white space by the Unicode tables (a test holds this list to them).
    for (int b : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20}) t[std::size_t(b)] = ByteClass::Space;
    t[std::size_t(',')] = t[std::size_t(';')] = ByteClass::Mark;
    return t;
}();

bool white_space_at(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return kByteClass[b] == ByteClass::Space;
    }
    return unicode::is_white_space(str_next_char(s, i));
}

// The pieces of a vector's text into out, whose room the rows of a matrix share; the place
// (from 1) of the first entry that no piece fills between marks or at either end, 0 when none.
// Runs of white space part pieces without making entries.
std::size_t split_vector_text(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    std::string_view s = unicode::trim_white_space(text);
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    std::size_t piece = 0;  // start of the piece being read
    bool filled = false;    // a piece since the last mark
    bool marked = false;    // a mark seen
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        const ByteClass c = kByteClass[static_cast<unsigned char>(s[i])];
        if (c == ByteClass::Piece) {
            ++i;
            continue;
        }
        const bool mark = c == ByteClass::Mark;
        const bool separator = c != ByteClass::Wide ? (++i, true) : unicode::is_white_space(str_next_char(s, i));
        if (separator) {
            if (start > piece) {
                out.push_back(s.substr(piece, start - piece));
                filled = true;
            }
            piece = i;
        }
        if (mark) {
            if (!filled) return out.size() + 1;
            filled = false;
            marked = true;
        }
    }
    if (s.size() > piece) {
        out.push_back(s.substr(piece));
        filled = true;
    }
    return marked && !filled ? out.size() + 1 : 0;
}

}  // namespace

VectorPieces split_vector_text(std::string_view text) {
    VectorPieces out;
    out.empty_entry = split_vector_text(text, out.items);
    return out;
}

MatrixRows split_matrix_text(std::string_view text) {
    std::string_view s = unicode::trim_white_space(text);
    MatrixRows out;
    std::vector<std::string_view>& rows = out.rows;
    if (s.substr(0, 2) == "[[") {
        while (!s.empty() && (s.front() == '[' || s.front() == ']')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == '[' || s.back() == ']')) s.remove_suffix(1);
        std::size_t row = 0;  // start of the row being read
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] == ']') {
                // "]" + space + optional "," + space + "[" separates rows.
                std::size_t j = i + 1;
                auto skip_ws = [&] {
                    while (j < s.size()) {
                        std::size_t k = j;
                        if (!white_space_at(s, k)) break;
                        j = k;
                    }
                };
                skip_ws();
                if (j < s.size() && s[j] == ',') ++j;
                skip_ws();
                if (j < s.size() && s[j] == '[') {
                    rows.push_back(s.substr(row, i - row));
                    i = row = j + 1;
                    continue;
                }
            }
            ++i;
        }
        rows.push_back(s.substr(row));
    } else {
        std::size_t start = 0;
        while (true) {
            std::size_t semi = s.find(';', start);
            rows.push_back(s.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
            if (semi == std::string_view::npos) break;
            start = semi + 1;
        }
    }
    auto blank = [](std::string_view r) { return unicode::trim_white_space(r).empty(); };
    // A text with nothing in it has no rows; otherwise a blank row is an empty entry of the matrix.
    if (rows.size() == 1 && blank(rows[0])) rows.clear();
    for (std::size_t r = 0; r < rows.size() && !out.empty_row; ++r)
        if (blank(rows[r])) out.empty_row = r + 1;
    return out;
}

CoerceResult coerce_input(const InputSpec& spec, const InputValue& value) {
    const std::string& sym = spec.symbol;
    const Json* j = value.as_json();
    switch (spec.type) {
        case InputType::Text:
            if (const std::string* t = value.as_text()) {
                if (auto f = check_length(spec, utf8_length(*t), kCharacters)) return std::move(*f);
                return TypedInput::text(*t);
            }
            if (j && j->is_string()) return TypedInput::text(std::string(*j->as_string()));
            return fail(sym + ": expected text, got " + input_display(value));
        case InputType::Choice: {
            // null, a list or an object names no choice, whatever its text ("None" is not "none").
            const bool names_one = !j || !(j->is_null() || j->is_array() || j->is_object());
            std::string t = unicode::lower(unicode::trim_white_space(input_text(value)));
            for (const std::string& c : spec.choices)
                if (names_one && unicode::lower(c) == t) return TypedInput::text(c);
            return fail(sym + ": one of " + join_texts(spec.choices, ", ") + "; got " + input_display(value));
        }
        case InputType::Boolean: {
            if (j && j->is_bool()) return TypedInput::boolean(*j->as_bool());
            std::string t = unicode::lower(unicode::trim_white_space(input_text(value)));
            if (t == "true" || t == "yes" || t == "1") return TypedInput::boolean(true);
            if (t == "false" || t == "no" || t == "0") return TypedInput::boolean(false);
            return fail(sym + ": expected true or false, got " + input_display(value));
        }
        case InputType::Integer: return coerce_integer(spec, value);
        case InputType::Vector: {
            Result<std::vector<double>, std::string> nums = std::vector<double>{};
            if (const std::string* t = value.as_text()) {
                const VectorPieces pieces = split_vector_text(*t);
                if (auto f = check_max_length(spec, pieces.items.size())) return std::move(*f);
                if (pieces.empty_entry) return fail(empty_entry_message(sym, pieces.empty_entry));
                nums = read_number_pieces(pieces.items, sym, Shape::Vector);
                if (nums && spec.whole)
                    if (auto f = unwritten_whole_piece(sym, pieces.items, nums.value())) return fail(std::move(*f));
            } else {
                if (const Json* j = value.as_json())
                    if (auto n = json_item_count(*j))
                        if (auto f = check_max_length(spec, *n)) return std::move(*f);
                auto items = input_value_items(value);
                if (!items) return unreadable();
                nums = read_numbers(*items, sym, Shape::Vector);
                if (nums && spec.whole && j && j->is_array())
                    if (auto f = unwritten_whole_item(sym, *j, nums.value())) return fail(std::move(*f));
            }
            if (!nums) return fail(std::move(nums).error());
            std::vector<double>& xs = nums.value();
            if (auto f = check_min_length(spec, xs.size())) return std::move(*f);
            return TypedInput::vector(std::move(xs));
        }
        case InputType::Matrix: return coerce_matrix(spec, value);
        case InputType::Edges: return coerce_edges(spec, value);
        case InputType::Number:  // read by the compute entry with its unit, never coerced here
        case InputType::Other: break;
    }
    return fail(sym + ": unknown input type " + quoted_text_repr(spec.type_text));
}

}  // namespace qn
