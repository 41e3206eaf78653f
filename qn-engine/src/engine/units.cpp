/*
 * Turns unit text such as "kg*m^2/s^2" into a scale, an optional offset and a set of
 * base-dimension exponents. The text is first normalized to a small ASCII-like spelling, then cut
 * into tokens, then evaluated by recursive descent, so each stage relies on the one before it
 * having accepted the whole text. Words are resolved to table rows, fixed names or a prefix plus a
 * row while the parser runs. Malformed input comes back as an error value, and no partial unit is
 * returned.
 */
#include "qn/engine/units.h"

#include <string>
#include <vector>

#include "qn/base/ascii.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"
#include "qn/libm/qn_libm.h"

namespace qn {

namespace {

// Ordered by symbol length, then as written; the lookup only compares whole symbols.
constexpr UnitSymbol kUnitTable[] = {
    {"%", 0.01, false, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"A", 1, true, {0, 0, 0, 1, 0, 0, 0, 0}},
    {"C", 1, true, {0, 0, 1, 1, 0, 0, 0, 0}},
    {"F", 1, true, {-1, -2, 4, 2, 0, 0, 0, 0}},
    {"H", 1, true, {1, 2, -2, -2, 0, 0, 0, 0}},
    {"J", 1, true, {1, 2, -2, 0, 0, 0, 0, 0}},
    {"K", 1, true, {0, 0, 0, 0, 1, 0, 0, 0}},
    {"L", 0.001, true, {0, 3, 0, 0, 0, 0, 0, 0}},
    {"N", 1, true, {1, 1, -2, 0, 0, 0, 0, 0}},
    {"S", 1, true, {-1, -2, 3, 2, 0, 0, 0, 0}},
    {"T", 1, true, {1, 0, -2, -1, 0, 0, 0, 0}},
    {"V", 1, true, {1, 2, -3, -1, 0, 0, 0, 0}},
    {"W", 1, true, {1, 2, -3, 0, 0, 0, 0, 0}},
    {"g", 0.001, true, {1, 0, 0, 0, 0, 0, 0, 0}},
    {"h", 3600, false, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"m", 1, true, {0, 1, 0, 0, 0, 0, 0, 0}},
    {"s", 1, true, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"t", 1000, false, {1, 0, 0, 0, 0, 0, 0, 0}},
    {"Hz", 1, true, {0, 0, -1, 0, 0, 0, 0, 0}},
    {"Nm", 1, false, {1, 2, -2, 0, 0, 0, 0, 0}},
    {"Pa", 1, true, {1, -1, -2, 0, 0, 0, 0, 0}},
    {"VA", 1, true, {1, 2, -3, 0, 0, 0, 0, 0}},
    {"Wb", 1, true, {1, 2, -2, -1, 0, 0, 0, 0}},
    {"Wh", 3600, true, {1, 2, -2, 0, 0, 0, 0, 0}},
    {"cd", 1, false, {0, 0, 0, 0, 0, 0, 1, 0}},
    {"eV", 1.602176634e-19, true, {1, 2, -2, 0, 0, 0, 0, 0}},
    {"ft", 0.3048, false, {0, 1, 0, 0, 0, 0, 0, 0}},
    {"hp", 745.6998715822702, false, {1, 2, -3, 0, 0, 0, 0, 0}},
    {"hr", 3600, false, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"kg", 1, false, {1, 0, 0, 0, 0, 0, 0, 0}},
    {"mi", 1609.344, false, {0, 1, 0, 0, 0, 0, 0, 0}},
    {"yd", 0.9144, false, {0, 1, 0, 0, 0, 0, 0, 0}},
    {"yr", 31557600, false, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"\u03A9", 1, true, {1, 2, -3, -2, 0, 0, 0, 0}},
    {"Cal", 4184, false, {1, 2, -2, 0, 0, 0, 0, 0}},
    {"VAr", 1, true, {1, 2, -3, 0, 0, 0, 0, 0}},
    {"atm", 101325, false, {1, -1, -2, 0, 0, 0, 0, 0}},
    {"bar", 100000, true, {1, -1, -2, 0, 0, 0, 0, 0}},
    {"cal", 4.184, true, {1, 2, -2, 0, 0, 0, 0, 0}},
    {"day", 86400, false, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"mho", 1, false, {-1, -2, 3, 2, 0, 0, 0, 0}},
    {"min", 60, false, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"mol", 1, true, {0, 0, 0, 0, 0, 1, 0, 0}},
    {"mph", 0.44704, false, {0, 1, -1, 0, 0, 0, 0, 0}},
    {"ohm", 1, true, {1, 2, -3, -2, 0, 0, 0, 0}},
    {"rad", 1, true, {0, 0, 0, 0, 0, 0, 0, 1}},
    {"rpm", 0.10471975511965977, false, {0, 0, -1, 0, 0, 0, 0, 1}},
    {"var", 1, true, {1, 2, -3, 0, 0, 0, 0, 0}},
    {"mmHg", 133.322387415, false, {1, -1, -2, 0, 0, 0, 0, 0}},
};
// Adding or removing a row must change this count too, or the build stops.
static_assert(std::size(kUnitTable) == 49);

// The text is matched byte by byte, so the two Unicode spellings of micro need an entry each
// beside "u".
struct Prefix {
    std::string_view text;
    double factor;
};
// "da", "h", "d", "T" and "P" are deliberately absent: "T" and "h" are units of their own.
constexpr Prefix kPrefixes[] = {
    {"G", 1e9},       {"M", 1e6},       {"k", 1e3},  {"c", 1e-2}, {"m", 1e-3}, {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
};

// Counted in code points after normalization and trimming, so "m²" counts as three, for "m^2". It
// also bounds how deep nested parentheses can make the parser recurse.
constexpr std::size_t kMaxUnitChars = 60;

// One base dimension to the first power. A nonzero offset marks the result as a unit that may only
// stand alone: the parser refuses it in products and powers.
UnitValue unit_of_exponents(BaseDim d, double scale, double offset = 0.0) {
    UnitValue u;
    u.dim[d] = Exponent(1);
    u.scale = scale;
    u.offset = offset;
    return u;
}

// The prefix factor multiplies the row's own scale: "mg" is 1e-3 * 0.001 = 1e-6, because mass is
// counted in kilograms.
UnitValue unit_of_row(const UnitSymbol& row, double factor) {
    UnitValue u;
    // The columns follow the order seen in the rows for kg, m, s, A, K, mol, cd and rad, so a
    // joule's {1, 2, -2} reads kg m^2 s^-2.
    for (std::size_t i = 0; i < kBaseDims; ++i) u.dim.exps[i] = Exponent(row.exps[i]);
    u.scale = factor * row.scale;
    return u;
}

// Units the parser knows by name without a table row: angles and the Celsius scale.
std::optional<UnitValue> named_unit(std::string_view w) {
    // These names match as whole words, and the prefix search looks only in the table, so "mrev"
    // stays an unknown unit.
    if (w == "\u00B0" || w == "deg") return unit_of_exponents(BaseDim::Rad, 0.017453292519943295);
    if (w == "rev") return unit_of_exponents(BaseDim::Rad, 6.283185307179586);
    if (w == "\u00B0C" || w == "degC") return unit_of_exponents(BaseDim::K, 1.0, 273.15);
    return std::nullopt;
}

// One character as the parser reads it: superscripts and the dot and minus look-alikes
// become their ASCII spelling.
void normalize_unit_char(char32_t c, std::u32string& out) {
    switch (c) {
    case U'\u00B2': out += U"^2"; break;
    case U'\u00B3': out += U"^3"; break;
    case U'\u00B7':
    case U'\u22C5': out += U'*'; break;
    case U'\u2212': out += U'-'; break;
    default: out += c;
    }
}

// Digits are left out, so "m2" ends its word after the m and is then refused at the 2; an exponent
// needs a caret, "**" or a superscript.
bool is_word_char(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == U'\u00B0' || c == U'\u00B5' ||
           c == U'\u03A9' || c == U'\u03BC';
}

enum class Tok : std::uint8_t { LParen, RParen, Star, Slash, One, Percent, Word, Power };

// The text stays empty for punctuation and for 1, while the percent sign carries "%" so that it
// can be looked up like a word.
struct Token {
    Tok kind;
    std::string text;  // a word, or the text of a power after its "^"
};

// Splits normalized text in one pass. It keeps a reference to the string, which must outlive it,
// and its position is not reset, so an instance serves for one run.
class UnitTokenizer {
public:
    explicit UnitTokenizer(const std::u32string& s) : s_(s) {}

    // Nothing when a character starts no token.
    std::optional<std::vector<Token>> run() {
        std::vector<Token> out;
        while (true) {
            while (i_ < s_.size() && unicode::is_white_space(s_[i_])) ++i_;
            if (i_ == s_.size()) return out;
            char32_t c = s_[i_];
            switch (c) {
            case '(': out.push_back({Tok::LParen, {}}); ++i_; continue;
            case ')': out.push_back({Tok::RParen, {}}); ++i_; continue;
            case '*': out.push_back({Tok::Star, {}}); ++i_; continue;
            case '/': out.push_back({Tok::Slash, {}}); ++i_; continue;
            case '%': out.push_back({Tok::Percent, std::string("%")}); ++i_; continue;
            case '1':
                if (!one_stands_alone()) return std::nullopt;
                out.push_back({Tok::One, {}});
                ++i_;
                continue;
            case '^': {
                // The position is still on the caret here; power() steps past it and the whole
                // exponent, so this case has no increment of its own.
                auto p = power();
                if (!p) return std::nullopt;
                out.push_back({Tok::Power, std::move(*p)});
                continue;
            }
            default: break;
            }
            if (!is_word_char(c)) return std::nullopt;
            std::string word;
            while (i_ < s_.size() && is_word_char(s_[i_])) append_utf8(word, s_[i_++]);
            out.push_back({Tok::Word, std::move(word)});
        }
    }

private:
    // 10, 1.5 and 1s are not units.
    bool one_stands_alone() const {
        if (i_ + 1 >= s_.size()) return true;
        char32_t n = s_[i_ + 1];
        return !(unicode::is_alphabetic(n) || unicode::is_numeric(n) || n == '.' || n == '_');
    }

    // Returns how many digits were consumed, so that callers can refuse an exponent with none.
    std::size_t digits() {
        std::size_t start = i_;
        while (i_ < s_.size() && is_ascii_digit(s_[i_])) ++i_;
        return i_ - start;
    }
    void spaces() {
        while (i_ < s_.size() && unicode::is_white_space(s_[i_])) ++i_;
    }
    // Moves on only when the character matches, which lets callers ignore the result for optional
    // parts such as a minus sign.
    bool take(char32_t c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    // ^2, ^-3, ^1.5, or ^(1/2), ^( -3 ), ^(-1 / 2).
    std::optional<std::string> power() {
        // The exponent's text begins after the caret. A fraction needs parentheses: in "m^1/s" the
        // power is 1 and the slash divides by s, while "m^1/2" is refused because 2 starts no
        // token.
        std::size_t start = ++i_;
        if (take('(')) {
            spaces();
            take('-');
            // Inside parentheses only whole numbers are read, so "^(1.5)" fails at the point,
            // where a slash or the closing parenthesis is expected.
            if (digits() == 0) return std::nullopt;
            spaces();
            if (take('/')) {
                spaces();
                if (digits() == 0) return std::nullopt;
                spaces();
            }
            if (!take(')')) return std::nullopt;
        } else {
            take('-');
            if (digits() == 0) return std::nullopt;
            // A point without digits after it is left to fail as a token of its own.
            if (i_ + 1 < s_.size() && s_[i_] == '.' && is_ascii_digit(s_[i_ + 1])) {
                ++i_;
                digits();
            }
        }
        std::string text;
        // Copied as written, with any parentheses and blanks; power_text removes them before the
        // exponent is parsed.
        for (std::size_t k = start; k < i_; ++k) append_utf8(text, s_[k]);
        return text;
    }

    const std::u32string& s_;
    std::size_t i_ = 0;
};

// Evaluates while it parses: a product is factors joined by "*" or "/", and a factor is 1, a
// symbol or a parenthesized product, with at most one power. The original text is only a view kept
// for error messages, so it must outlive the parser.
class UnitParser {
public:
    UnitParser(std::vector<Token> tokens, std::string_view original)
        : toks_(std::move(tokens)), original_(original) {}

    Result<UnitValue> run() {
        UnitValue u = TRY(parse_unit_product());
        // Leftover tokens mean the text was more than one product: "m s" stops after m, since
        // units side by side are not multiplied, and "m^2^3" stops at the second power.
        if (pos_ != toks_.size()) return not_a_unit();
        return u;
    }

private:
    PyError not_a_unit() const { return value_error("not a unit: " + std::string(original_)); }

    const Token* peek() const { return pos_ < toks_.size() ? &toks_[pos_] : nullptr; }

    // Operators bind equally and run left to right, so "J/kg*K" means (J/kg)*K; a denominator of
    // several units needs parentheses or repeated slashes.
    Result<UnitValue> parse_unit_product() {
        UnitValue acc = TRY(parse_unit_factor());
        while (const Token* t = peek()) {
            if (t->kind != Tok::Star && t->kind != Tok::Slash) break;
            bool divide = t->kind == Tok::Slash;
            ++pos_;
            UnitValue next = TRY(parse_unit_factor());
            // Checked on both sides before anything is combined, so even "1*degC" is refused,
            // whereas "degC" or "(degC)" alone keeps its offset.
            if (acc.offset != 0.0 || next.offset != 0.0)
                return value_error("an offset unit cannot be combined with another unit");
            if (divide) {
                acc.dim = TRY(dimension_div(acc.dim, next.dim));
                acc.scale /= next.scale;
            } else {
                acc.dim = TRY(dimension_mul(acc.dim, next.dim));
                acc.scale *= next.scale;
            }
        }
        return acc;
    }

    Result<UnitValue> parse_unit_factor() {
        const Token* t = peek();
        if (!t) return not_a_unit();
        UnitValue u;
        switch (t->kind) {
        // The default UnitValue is left as it is and serves as the neutral factor, as in "1/s".
        case Tok::One: ++pos_; break;
        case Tok::LParen: {
            ++pos_;
            u = TRY(parse_unit_product());
            const Token* close = peek();
            // The inner product stops at the first token it cannot use, so "(m s)" gets this
            // message as well as "(m".
            if (!close || close->kind != Tok::RParen) return value_error("unbalanced parenthesis");
            ++pos_;
            break;
        }
        case Tok::RParen:
        case Tok::Star:
        case Tok::Slash:
        case Tok::Power: return not_a_unit();
        case Tok::Word:
        case Tok::Percent:
            u = TRY(symbol(t->text));
            ++pos_;
            break;
        }
        if (const Token* p = peek(); p && p->kind == Tok::Power) {
            ++pos_;
            auto e = parse_exponent(power_text(p->text));
            if (!e) return not_a_unit();
            if (u.offset != 0.0) return value_error("an offset unit cannot be raised to a power");
            // The power applies to the prefixed scale as well as the dimensions: "cm^3" gives
            // 0.01^3 = 1e-6 with length exponent 3.
            u.scale = libm::pow(u.scale, e->to_double());
            u.dim = TRY(scale_exponents(u.dim, *e));
        }
        return u;
    }

    // The table first, so that min, mph, cd, Pa, Nm and mmHg are never read as prefixed units.
    static Result<UnitValue> symbol(const std::string& w) {
        if (const UnitSymbol* row = unit_symbol(w)) return unit_of_row(*row, 1.0);
        if (auto named = named_unit(w)) return *named;
        for (const Prefix& p : kPrefixes) {
            // A word that is nothing but a prefix, such as "k", is skipped here and ends as an
            // unknown unit.
            if (w.size() <= p.text.size() || w.compare(0, p.text.size(), p.text) != 0) continue;
            const UnitSymbol* row = unit_symbol(std::string_view(w).substr(p.text.size()));
            // "mPa" gives 1e-3 times the pascal row, while "kft" is refused because the foot takes
            // no prefix. No listed prefix begins another, so after one match the search can end.
            if (row && row->prefixable) return unit_of_row(*row, p.factor);
            break;
        }
        return value_error("unknown unit: " + w);
    }

    // "(-1 / 2)" -> "-1/2": outer spaces and parentheses stripped, inner spaces removed.
    static std::string power_text(std::string_view after_caret) {
        // Decoded again because the blanks between the digits may be Unicode white space of
        // several bytes.
        std::u32string s = decode_utf8(after_caret);
        auto strip = [](char32_t c) { return c == '(' || c == ')' || unicode::is_white_space(c); };
        std::size_t b = 0, e = s.size();
        while (b < e && strip(s[b])) ++b;
        while (e > b && strip(s[e - 1])) --e;
        std::string out;
        for (std::size_t k = b; k < e; ++k)
            if (!unicode::is_white_space(s[k])) append_utf8(out, s[k]);
        return out;
    }

    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    std::string_view original_;
};

}  // namespace

// Matching is exact and case matters: "Cal" is 4184 and "cal" is 4.184. The pointer leads into the
// static table, so it stays valid; it is null when no row matches.
const UnitSymbol* unit_symbol(std::string_view symbol) {
    for (const UnitSymbol& row : kUnitTable)
        if (row.symbol == symbol) return &row;
    return nullptr;
}

Result<UnitValue> parse_unit(std::string_view text) {
    std::u32string chars;
    for (char32_t c : decode_utf8(text)) normalize_unit_char(c, chars);
    // "**" is the other spelling of "^", replaced left to right.
    std::u32string normal;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Runs after the look-alikes have become "*", and skips the second star of a pair: "m**2"
        // becomes "m^2".
        bool twin = chars[i] == '*' && i + 1 < chars.size() && chars[i + 1] == '*';
        normal += twin ? U'^' : chars[i];
        i += twin;
    }

    std::size_t b = 0, e = normal.size();
    while (b < e && unicode::is_white_space(normal[b])) ++b;
    while (e > b && unicode::is_white_space(normal[e - 1])) --e;
    // Trimming comes first, so surrounding blanks do not count toward the limit and a text of
    // blanks alone is refused as empty.
    if (b == e || e - b > kMaxUnitChars) return value_error("empty or oversized unit");
    normal = normal.substr(b, e - b);

    auto tokens = UnitTokenizer(normal).run();
    // Errors quote the caller's text, not the normalized form.
    if (!tokens) return value_error("not a unit: " + std::string(text));
    return UnitParser(std::move(*tokens), text).run();
}

}  // namespace qn
