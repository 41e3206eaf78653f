// Pass 1, tokenise (map: README.md here): values as a question writes them, a number with its unit
// and lists in brackets, read by the forms and the binding.
#include "qn/ask/question_values.h"

#include <algorithm>
#include <cmath>

#include "qn/ask/symbol_table.h"
#include "qn/ask/word_classes.h"
#include "qn/base/ascii.h"
#include "qn/base/utf8.h"
#include "qn/engine/coerce.h"  // message_excerpt
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

bool may_join_unit(const QuestionToken& t, unsigned i) {
    switch (t.kind) {
        case TokenKind::List: return false;
        case TokenKind::Symbol:
            // "/" or "^" cannot start a unit: «12 / s» has none.
            return symbol_has(t.text, i == 1 ? SymbolUse::StartsUnit : SymbolUse::InUnit);
        case TokenKind::Word: return true;
        case TokenKind::Number: return i >= 2;  // «m^2», «s^-1»
    }
    return false;
}

// A unit text that ends with an operator waits for its operand before it is parsed.
bool is_unit_incomplete(std::string_view s) {
    return s.ends_with('(') || s.ends_with('*') || s.ends_with('-') || s.ends_with('/') || s.ends_with('^');
}

// Arrays at most three deep, each of at most kMaxListElements numbers or arrays.
bool is_acceptable_list(const Json& v, int level) {
    if (v.is_number()) return level > 1;
    if (!v.is_array() || level > 3 || v.size() > kMaxListElements) return false;
    return std::all_of(v.items().begin(), v.items().end(), [&](const Json& e) { return is_acceptable_list(e, level + 1); });
}

// Lists as people type them: "[+1, .5]", "[1., 2e-3]", a trailing comma. Elements must
// still be separated by commas, and nesting stops at four levels so no input runs deep.
class LenientListReader {
public:
    explicit LenientListReader(std::u32string chars) : c_(std::move(chars)) {}

    std::optional<Json> read_all() {
        std::optional<Json> v = read_array(0);
        if (!v || i_ != c_.size()) return std::nullopt;
        return v;
    }

private:
    std::optional<Json> read_array(int depth) {
        if (depth >= 4 || i_ >= c_.size() || c_[i_] != U'[') return std::nullopt;
        ++i_;
        Json array = Json::array();
        while (true) {
            skip_space();
            if (i_ >= c_.size()) return std::nullopt;
            if (c_[i_] == U']') {
                ++i_;
                return array;
            }
            if (c_[i_] == U'[') {
                std::optional<Json> inner = read_array(depth + 1);
                if (!inner) return std::nullopt;
                array.push_back(std::move(*inner));
            } else {
                std::optional<double> x = read_number();
                if (!x) return std::nullopt;
                array.push_back(Json(*x));
            }
            if (array.size() > kMaxListElements) return std::nullopt;
            skip_space();
            if (i_ >= c_.size()) return std::nullopt;
            if (c_[i_] == U',') ++i_;
            else if (c_[i_] != U']') return std::nullopt;
        }
    }

    std::optional<double> read_number() {
        std::string run;
        for (; i_ < c_.size(); ++i_) {
            char32_t ch = c_[i_];
            if (!(is_ascii_digit(ch) || ch == U'+' || ch == U'-' || ch == U'.' || ch == U'e' || ch == U'E'))
                break;
            run += static_cast<char>(ch);
        }
        std::optional<double> x = run.empty() ? std::nullopt : parse_float_text(run);
        if (!x || !std::isfinite(*x)) return std::nullopt;
        return x;
    }

    void skip_space() {
        while (i_ < c_.size() && unicode::is_white_space(c_[i_])) ++i_;
    }

    std::u32string c_;
    std::size_t i_ = 0;
};

// A JSON number's text as a float; an infinity or a text that does not read counts as NaN.
double finite_number(const Json& v) {
    std::optional<double> x = v.as_double();
    return x && std::isfinite(*x) ? *x : NAN;
}

// Powers of ten of the scales read exactly; 0 for other scale words, which are never guessed.
std::optional<int> scale_power(const QuestionToken& t) {
    if (!t.after_space && t.text == "k") return 3;
    if (!t.after_space && t.text == "M") return 6;
    static constexpr std::pair<std::string_view, int> kWords[] = {
        {"thousand", 3}, {"million", 6}, {"billion", 9},
        {"hundred", 0}, {"hundreds", 0}, {"thousands", 0}, {"millions", 0}, {"billions", 0},
        {"trillion", 0}, {"trillions", 0}, {"dozen", 0}, {"dozens", 0}};
    for (const auto& [word, power] : kWords)
        if (t.lower == word) return power;
    return std::nullopt;
}

// Units spelled out, which the unit reader does not know: "2 meters" is no pure number 2.
bool is_unit_name(const QuestionToken& t) {
    static constexpr std::string_view kNames[] = {
        "meter", "meters", "metre", "metres", "kilometer", "kilometers", "kilometre", "kilometres",
        "centimeter", "centimeters", "centimetre", "centimetres", "millimeter", "millimeters", "millimetre",
        "millimetres", "inch", "inches", "foot", "feet", "mile", "miles", "second", "seconds", "minute",
        "minutes", "hour", "hours", "gram", "grams", "kilogram", "kilograms", "pound", "pounds", "liter",
        "liters", "litre", "litres", "kelvin", "celsius", "fahrenheit", "volt", "volts", "watt", "watts",
        "joule", "joules", "newton", "newtons"};
    return t.kind == TokenKind::Word && std::find(std::begin(kNames), std::end(kNames), t.lower) != std::end(kNames);
}

bool is_operator(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "*" || t.text == "/" || t.text == "^" || t.text == "+" || t.text == "-");
}

// The decimal text times 10^power, rounded once from the written digits.
std::optional<double> scaled_value(std::string_view text, int power) {
    std::string_view mantissa = text;
    long exponent = 0;
    if (std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
        mantissa = text.substr(0, e);
        std::optional<double> x = parse_float_text(text.substr(e + 1));
        if (!x || std::fabs(*x) > 1e6) return std::nullopt;
        exponent = static_cast<long>(*x);
    }
    std::optional<double> x = parse_float_text(std::string(mantissa) + "e" + std::to_string(exponent + power));
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

bool digits_only(std::string_view text, std::size_t least, std::size_t most) {
    return text.size() >= least && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "0,5", "1,000", "1 000": a number run on with a comma glued to more digits, or with a blank and
// a group of three digits. Whether a decimal comma or a thousands separator is meant, the writing
// does not say, so it is no number as written. "1,2,3" is a list. The count of tokens after the
// first number, or nothing.
std::optional<unsigned> digit_groups(std::span<const QuestionToken> tokens, std::size_t position) {
    const QuestionToken& first = tokens[position];
    auto glued_number = [&](std::size_t at) {
        return at < tokens.size() && tokens[at].kind == TokenKind::Number && !tokens[at].after_space;
    };
    std::size_t at = position + 1;
    bool all_threes = true;
    unsigned commas = 0;
    while (at + 1 < tokens.size() && tokens[at].text == "," && !tokens[at].after_space && glued_number(at + 1)) {
        all_threes = all_threes && digits_only(tokens[at + 1].text, 3, 3);
        ++commas;
        at += 2;
    }
    if (commas == 1 || (commas > 1 && all_threes)) return static_cast<unsigned>(at - position - 1);
    if (commas > 1) return std::nullopt;
    if (digits_only(first.text, 1, 3) && position + 1 < tokens.size() && tokens[position + 1].after_space &&
        tokens[position + 1].kind == TokenKind::Number && digits_only(tokens[position + 1].text, 3, 3))
        return 1u;
    return std::nullopt;
}

}  // namespace

std::optional<UnitReading> read_unit_text(std::span<const QuestionToken> tokens, std::size_t position) {
    std::optional<UnitReading> best;
    std::string text;
    for (unsigned i = 1; i <= kMaxUnitTokens; ++i) {
        if (position >= tokens.size() || i >= tokens.size() - position) break;
        const QuestionToken& t = tokens[position + i];
        // The tokens of one unit touch: «m / s» is the unit "m" alone.
        if (i >= 2 && t.after_space) break;
        if (!may_join_unit(t, i)) break;
        text += t.text;
        if (is_unit_incomplete(text)) continue;
        if (Result<UnitValue> u = parse_unit(text)) best = UnitReading{text, i, u.value()};
    }
    return best;
}

std::optional<NumberScale> read_number_scale(std::span<const QuestionToken> tokens, std::size_t position) {
    if (position + 1 >= tokens.size()) return std::nullopt;
    const QuestionToken& next = tokens[position + 1];
    NumberScale scale{false, 0.0, 1, tokens[position].text};
    auto take = [&](const QuestionToken& t) { scale.text += (t.after_space ? " " : "") + t.text; };
    if (std::optional<unsigned> count = digit_groups(tokens, position)) {
        for (unsigned k = 1; k <= *count; ++k) take(tokens[position + k]);
        scale.token_count = *count;
        return scale;
    }
    if (next.kind == TokenKind::Word) {
        std::optional<int> power = scale_power(next);
        if (!power && next.after_space && !is_unit_name(next)) return std::nullopt;
        take(next);
        if (power && *power > 0)
            if (std::optional<double> x = scaled_value(tokens[position].text, *power)) {
                scale.readable = true;
                scale.value = *x;
            }
        return scale;
    }
    // An expression ("2^2", "40*1000") is taken whole, so no operand is read on its own.
    // "*", "/" and "^" make an expression whatever follows; "+" and "-" only before a number.
    std::size_t p = position;
    while (p + 1 < tokens.size() && is_operator(tokens[p + 1])) {
        std::size_t q = p + 2;
        while (q < tokens.size() && tokens[q].kind == TokenKind::Symbol &&
               (tokens[q].text == "-" || tokens[q].text == "+" || tokens[q].text == "("))
            ++q;
        const bool operand = q < tokens.size() && tokens[q].kind == TokenKind::Number;
        if (!operand && (tokens[p + 1].text == "+" || tokens[p + 1].text == "-")) break;
        const std::size_t last = operand ? q : p + 1;
        for (std::size_t k = p + 1; k <= last; ++k) take(tokens[k]);
        p = last;
        if (!operand) break;
    }
    if (p == position) return std::nullopt;
    scale.token_count = static_cast<unsigned>(p - position);
    return scale;
}

std::string unread_number_doubt(const NumberScale& scale) {
    return quoted_word(scale.text) + " is not a number this reader reads";
}

std::string quoted_word(std::string_view written) {
    const auto [shown, cut] = message_excerpt(written);
    return "'" + std::string(shown) + "'" + (cut ? "\u2026" : "");
}

bool percent_follows(std::span<const QuestionToken> tokens, std::size_t position) {
    if (position + 1 >= tokens.size()) return false;
    const QuestionToken& t = tokens[position + 1];
    return t.text == "%" || (t.kind == TokenKind::Word && has_class(t.lower, WordClass::PercentWord));
}

bool sign_apart_before_value(std::span<const QuestionToken> tk, std::size_t t) {
    if (t + 1 >= tk.size() || tk[t].kind != TokenKind::Symbol) return false;
    const bool value_after = tk[t + 1].kind == TokenKind::Number || tk[t + 1].kind == TokenKind::List;
    const SymbolRow* row = symbol_row(tk[t].text);
    return row != nullptr && row->role == SymbolRole::Sign && symbol_has(tk[t].text, SymbolUse::ChangesBefore) && value_after &&
           tk[t].after_space && tk[t + 1].after_space;
}

bool commas_may_group_thousands(std::string_view s) {
    bool spaced = false, glued = false;
    auto digit = [&](std::size_t j) { return j < s.size() && s[j] >= '0' && s[j] <= '9'; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ',') continue;
        if (i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '\t')) {
            spaced = true;
            continue;
        }
        std::size_t j = i + 1;
        while (digit(j)) ++j;
        if (j - i - 1 == 3 && (j == s.size() || (s[j] != '.' && s[j] != 'e' && s[j] != 'E'))) glued = true;
    }
    return spaced && glued;
}

std::optional<Json> read_value_text(std::string_view text) {
    const std::string_view trimmed = unicode::trim_white_space(text);
    std::string to_read(text);
    if (trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')')
        to_read = "[" + std::string(trimmed.substr(1, trimmed.size() - 2)) + "]";
    if (commas_may_group_thousands(to_read)) return std::nullopt;
    std::optional<Json> value;
    if (Result<Json> parsed = parse_json(to_read)) value = std::move(parsed).value();
    else value = LenientListReader(decode_utf8(unicode::trim_white_space(to_read))).read_all();
    if (!value || !value->is_array() || !is_acceptable_list(*value, 1)) return std::nullopt;
    return value;
}

bool numbers_match(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1e-300}) * tolerance;
}

bool json_values_match(const Json& a, const Json& b) {
    if (a.is_array()) {
        if (!b.is_array() || a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!json_values_match(a.items()[k], b.items()[k])) return false;
        return true;
    }
    if (a.is_number() && b.is_number()) return numbers_match(finite_number(a), finite_number(b));
    return false;
}

bool same_dimensions(const UnitValue& u, const UnitValue& v) { return u.dim == v.dim; }

bool is_dimensionless(const UnitValue& u) { return u.dim.is_dimensionless(); }

}  // namespace qn
