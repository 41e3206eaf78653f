/*
 * Formats values by Python-style format specifications. format_value chooses a path by kind:
 * integers go to format_int first and fall back to format_float when the specification is not an
 * integer one, and fractions try an exact decimal form before the float one. parse_format_spec
 * splits a specification into its fields, and pad_formatted puts sign, prefix, body and fill
 * together at the end. Floats have two layers: the outer one handles width, alignment and the
 * space sign, the inner one writes the number itself. Widths are counted in code points, not
 * bytes.
 */
#include "qn/py/format.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "qn/base/ascii.h"
#include "qn/py/num.h"
#include "qn/py/text.h"

namespace qn {
namespace {

// With a 32-bit unsigned long, mpz_set_ui and mpz_get_ui would drop the upper half of a 64-bit
// magnitude.
static_assert(sizeof(unsigned long) == 8, "integer magnitudes pass through GMP's unsigned long");

bool is_align(char32_t c) { return c == U'<' || c == U'=' || c == U'>' || c == U'^'; }

// Appends a decimal digit to a count; false when the count would leave 64 bits.
bool push_digit(std::uint64_t& n, char32_t d) {
    std::uint64_t v = std::uint64_t(d - U'0');
    // Tested before multiplying, so n never wraps and stays unchanged on failure. With n at
    // 1844674407370955161 the digit 5 still fits and 6 is refused.
    if (n > (std::numeric_limits<std::uint64_t>::max() - v) / 10) return false;
    n = n * 10 + v;
    return true;
}

std::string utf8_of(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

// `sep` between groups of `group` digits counted from the right.
std::string group_digits(std::string_view digits, char sep, std::size_t group) {
    std::string out;
    out.reserve(digits.size() + digits.size() / group);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // Counts the digits still to come: in "1234567" with groups of 3 a separator goes in where
        // 6 and 3 remain, giving 1,234,567. The test on k keeps "123" from starting with one.
        if (k > 0 && (digits.size() - k) % group == 0) out += sep;
        out += digits[k];
    }
    return out;
}

mpz_class pow10(std::uint64_t n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

// num / den rounded to the nearest integer, ties to even (num >= 0, den > 0).
mpz_class round_ratio_even(const mpz_class& num, const mpz_class& den) {
    mpz_class q, r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    // Comparing twice the remainder with den finds the half without fractions. 5/2 has quotient 2
    // and a tie, and stays 2; 7/2 has quotient 3 and a tie, and becomes 4.
    r *= 2;
    int c = cmp(r, den);
    if (c > 0 || (c == 0 && mpz_odd_p(q.get_mpz_t()))) q += 1;
    return q;
}

// The digits of q with a point before the last n of them (at least one digit before it).
std::string fixed_text(const mpz_class& q, std::uint64_t n, bool negative) {
    std::string digits = q.get_str();
    // Zeros are added until n + 1 digits exist, so that the point has a digit before it: q = 5
    // with n = 2 becomes "005", then "0.05".
    if (digits.size() < n + 1) digits.insert(0, n + 1 - digits.size(), '0');
    if (n > 0) digits.insert(digits.size() - n, 1, '.');
    if (negative) digits.insert(0, 1, '-');
    return digits;
}

// printf-style text of a finite x with `precision` digits (fixed or exponent form): the
// exact binary value correctly rounded, ties to even; the sign follows the sign bit.
std::string rounded_text(double x, std::uint64_t precision, std::chars_format form) {
    // Fixed form: at most 309 integer digits, the point and the precision.
    std::string buf(precision + 330, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), form, int(precision));
    buf.resize(std::size_t(r.ptr - buf.data()));
    if (std::signbit(x)) buf.insert(0, 1, '-');
    return buf;
}

// Exponent form: one digit, a point and `precision` digits, then e±XX.
std::string format_exp(double x, std::uint64_t precision) {
    // rounded_text takes finite values only, so infinities and NaN leave here.
    if (!std::isfinite(x)) return format_sig(6, x);
    return rounded_text(x, precision, std::chars_format::scientific);
}

// The precision part of the inner float form: "." then digits (a "+" after the point is
// allowed); nothing when it is not of that form. Saturates instead of overflowing.
std::optional<std::uint64_t> read_inner_precision(std::string_view part) {
    if (part.size() < 2 || part[0] != '.') return std::nullopt;
    std::size_t i = 1;
    if (part[i] == '+') ++i;
    if (i == part.size()) return std::nullopt;
    std::uint64_t n = 0;
    for (; i < part.size(); ++i) {
        if (!is_ascii_digit(char32_t(part[i]))) return std::nullopt;
        // Once saturated, n stays at the maximum, because every further digit is refused too. The
        // caller then sees a precision above its bound.
        if (!push_digit(n, char32_t(part[i]))) n = std::numeric_limits<std::uint64_t>::max();
    }
    return n;
}

// The inner float form, read from the raw specification text.
std::string inner_float(double x, std::string_view s) {
    // Reads an optional "+", an optional ",", a precision and a type, in that order. For 1234.5
    // and "+,.2f" the number becomes "1234.50", grouping makes it "1,234.50" and the plus goes on
    // last.
    std::size_t i = 0;
    bool plus = false, grouping = false;
    if (i < s.size() && s[i] == '+') {
        plus = true;
        ++i;
    }
    if (i < s.size() && s[i] == ',') {
        grouping = true;
        ++i;
    }
    std::size_t j = i;
    while (j < s.size() && !is_ascii_letter(s[j]) && s[j] != '%') ++j;
    const std::optional<std::uint64_t> precision = read_inner_precision(s.substr(i, j - i));
    const std::string_view type = s.substr(j);

    std::string out;
    // This comes before the type tests, so an oversized precision gives the plain repr whatever
    // the type, and the precisions used below stay within the bound.
    if (precision && *precision > kMaxFloatPrecision) {
        out = float_repr(x);
    } else if (type.empty() || type == "g" || type == "G") {
        const std::uint64_t sig = precision ? *precision : (type.empty() ? 12 : 6);
        out = format_sig(unsigned(sig), x);
        if (grouping) out = group_thousands(out);
    } else if (type == "f" || type == "F") {
        out = format_fixed(x, precision.value_or(6), grouping);
    } else if (type == "e" || type == "E") {
        out = format_exp(x, precision.value_or(6));
    } else if (type == "%") {
        out = format_fixed(x * 100, precision.value_or(6), grouping) + "%";
    } else {
        out = float_repr(x);
    }
    if (plus && out[0] != '-') out.insert(0, 1, '+');
    return out;
}

// The float of a big int from its leading 64 bits: the lower bits are dropped, then the
// 64-bit value is rounded to a double and scaled.
double leading_bits_double(const mpz_class& v) {
    // Works on the absolute value so that dropping low bits moves toward zero for both signs. For
    // 2 to the 70th there are 71 bits, the shift is 7, and 2 to the 63rd is scaled back by 7.
    mpz_class a = abs(v);
    std::size_t bits = mpz_sizeinbase(a.get_mpz_t(), 2);
    std::size_t shift = bits > 64 ? bits - 64 : 0;
    mpz_fdiv_q_2exp(a.get_mpz_t(), a.get_mpz_t(), mp_bitcnt_t(shift));
    double d = double(std::uint64_t(mpz_get_ui(a.get_mpz_t())));
    // Past the float range ldexp gives an infinity; the exponent is clamped so int never overflows.
    d = std::ldexp(d, int(shift > 4096 ? 4096 : shift));
    return sgn(v) < 0 ? -d : d;
}

PyError spec_refused(std::string_view spec) {
    return unsupported("format spec " + std::string(spec) + " for this value");
}

}  // namespace

std::string fill_text(std::size_t count, char32_t c) {
    // The count is in characters: the fill is encoded once and its bytes are repeated whole.
    const std::string one = utf8_of(c);
    std::string out;
    out.reserve(count * one.size());
    for (std::size_t k = 0; k < count; ++k) out += one;
    return out;
}

std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align) {
    // A sign counts as one column. Text that already fills the width is returned whole, never cut,
    // and past that test the subtraction for the padding cannot wrap.
    const std::size_t length = utf8_length(body) + utf8_length(prefix) + (sign.empty() ? 0 : 1);
    std::string out;
    if (length >= spec.width) {
        out.append(sign).append(prefix).append(body);
        return out;
    }
    const std::size_t pad = std::size_t(spec.width) - length;
    switch (spec.align ? spec.align : default_align) {
        case '<': out.append(sign).append(prefix).append(body).append(fill_text(pad, spec.fill)); break;
        // Fill goes between the sign or prefix and the digits, so -5 with fill 0 and width 5 gives
        // -0005.
        case '=': out.append(sign).append(prefix).append(fill_text(pad, spec.fill)).append(body); break;
        case '^':
            out.append(fill_text(pad / 2, spec.fill)).append(sign).append(prefix).append(body);
            // The right side takes the odd character: a padding of 5 puts 2 on the left and 3 on
            // the right.
            out.append(fill_text(pad - pad / 2, spec.fill));
            break;
        default: out.append(fill_text(pad, spec.fill)).append(sign).append(prefix).append(body); break;
    }
    return out;
}

std::string group_thousands(std::string_view number) {
    std::string out;
    if (!number.empty() && number[0] == '-') {
        out += '-';
        number.remove_prefix(1);
    }
    // Only the leading run of digits is grouped, and what follows is copied: "-1234.5678" gives
    // "-1,234.5678", and text without leading digits is unchanged.
    std::size_t run = 0;
    while (run < number.size() && is_ascii_digit(char32_t(number[run]))) ++run;
    out += group_digits(number.substr(0, run), ',', 3);
    out.append(number.substr(run));
    return out;
}

std::string format_fixed(double x, std::uint64_t precision, bool grouping) {
    if (!std::isfinite(x)) return format_sig(6, x);
    std::string out = rounded_text(x, precision, std::chars_format::fixed);
    return grouping ? group_thousands(out) : out;
}

// Fields are read in a fixed order: fill and alignment, sign, "z", "#", "0", width, grouping,
// precision, type. The result is empty when the text does not fit that order or a number is too
// large. The type may be any single character; callers decide which ones they accept.
std::optional<FormatSpec> parse_format_spec(std::string_view text) {
    // A cursor over the code points: specifications are read without a decoded copy.
    std::size_t at = 0;
    // The position is taken by value, so decoding a character here does not move the cursor.
    const auto peek = [&](std::size_t from) -> char32_t {
        if (from >= text.size()) return U'\0';
        const auto b = static_cast<unsigned char>(text[from]);
        return b < 0x80 ? char32_t(b) : str_next_char(text, from);  // ASCII without a decoding call
    };
    const auto take = [&](char32_t c) {
        if (at >= text.size() || peek(at) != c) return false;
        ++at;  // c is ASCII
        return true;
    };
    FormatSpec spec;
    if (!text.empty()) {
        std::size_t second = 0;
        const char32_t first = static_cast<unsigned char>(text[0]) < 0x80 ? char32_t(text[second++]) : str_next_char(text, second);
        // The second character is tested first, so that an alignment sign can itself be the fill:
        // ">^9" centres with ">" as fill, while "<5" has no fill and only aligns left.
        if (second < text.size() && is_align(peek(second))) {
            spec.fill = first;
            spec.align = char(text[second]);
            at = second + 1;
        } else if (is_align(first)) {
            spec.align = char(first);
            at = 1;
        }
    }
    for (char sign : {'+', '-', ' '})
        if (take(char32_t(sign))) {
            spec.sign = sign;
            break;
        }
    // Accepted, but not recorded in the result.
    take(U'z');
    spec.alternate = take(U'#');
    // Taken before the width, so "08" means the zero flag and a width of 8.
    spec.zero = take(U'0');
    for (; at < text.size() && is_ascii_digit(char32_t(text[at])); ++at) {
        // The bound is checked at each digit, which also limits how much padding a specification
        // can ask for.
        if (!push_digit(spec.width, char32_t(text[at])) || spec.width > kMaxFormatWidth) return std::nullopt;
    }
    if (take(U',') || take(U'_')) spec.grouping = text[at - 1];
    if (take(U'.')) {
        if (at == text.size() || !is_ascii_digit(char32_t(text[at]))) return std::nullopt;
        std::uint64_t p = 0;
        for (; at < text.size() && is_ascii_digit(char32_t(text[at])); ++at) {
            if (!push_digit(p, char32_t(text[at]))) return std::nullopt;
        }
        spec.precision = p;
    }
    if (at < text.size()) {
        std::size_t end = at;
        str_next_char(text, end);
        if (end < text.size()) return std::nullopt;  // two or more characters remain
        spec.type.assign(text.substr(at));
    }
    // An explicit alignment wins over the zero flag: "<05" stays left-aligned with its own fill,
    // while "05" turns -3 into -0003.
    if (spec.zero && !spec.align) {
        spec.fill = U'0';
        spec.align = '=';
    }
    return spec;
}

// Has three outcomes: the text, an error, or an empty optional when the specification does not
// parse or its type is not an integer one. format_value takes the empty optional as a request to
// try the float path. The sign comes separately because the magnitude is never negative; a zero
// magnitude counts as unsigned.
Result<std::optional<std::string>> format_int(bool negative, const mpz_class& magnitude, std::string_view text) {
    const std::optional<FormatSpec> parsed = parse_format_spec(text);
    if (!parsed) return std::optional<std::string>{};
    const FormatSpec& spec = *parsed;
    const std::string& type = spec.type;
    // Base 0 stands for the character type "c", which is handled apart from the digits.
    int base = 10;
    if (type == "b")
        base = 2;
    else if (type == "o")
        base = 8;
    else if (type == "x" || type == "X")
        base = 16;
    else if (type == "c")
        base = 0;
    else if (!(type.empty() || type == "d" || type == "n"))
        return std::optional<std::string>{};

    if (base == 0) {
        // Surrogate code points have no valid UTF-8 encoding, so they are refused like values past
        // the Unicode range.
        const bool surrogate = magnitude >= 0xD800 && magnitude <= 0xDFFF;
        if ((negative && magnitude != 0) || magnitude >= 0x110000 || surrogate)
            return value_error("%c arg not in range(0x110000)");
        return std::optional<std::string>{
            pad_formatted(spec, "", "", utf8_of(char32_t(magnitude.get_ui())), '<')};
    }
    // Float types such as "f" have already left with an empty optional, so ".2f" reaches the float
    // path while ".2d" is an error here.
    if (spec.precision) return value_error("Precision not allowed in integer format specifier");
    if (spec.grouping == ',' && base != 10) return value_error("Cannot specify ',' with '" + type + "'.");

    std::string digits;
    if (base == 10) {
        digits = TRY(int_text(magnitude));
    } else {
        digits = magnitude.get_str(base);
        if (type == "X")
            for (char& c : digits) c = (c >= 'a' && c <= 'f') ? char(c - 'a' + 'A') : c;
    }
    // Decimal digits are grouped by 3, other bases by 4: 0x12345 with "_x" gives 1_2345.
    if (spec.grouping) digits = group_digits(digits, spec.grouping, base == 10 ? 3 : 4);

    std::string sign;
    if (negative && magnitude != 0)
        sign = "-";
    else if (spec.sign == '+' || spec.sign == ' ')
        sign = std::string(1, spec.sign);
    std::string prefix;
    // The type letter doubles as the prefix letter, so "#x" gives 0xff for 255 and "#X" gives
    // 0XFF.
    if (spec.alternate && base != 10) prefix = std::string("0") + type;
    return std::optional<std::string>{pad_formatted(spec, sign, prefix, digits, '>')};
}

std::string format_float(double x, std::string_view text) {
    if (text.empty()) return float_repr(x);
    // A specification that starts with its precision (".12g") has no fill, align, sign or width:
    // the inner form at once.
    if (text[0] == '.' && (text.size() < 2 || !is_align(char32_t(static_cast<unsigned char>(text[1])))))
        return inner_float(x, text);
    const std::optional<FormatSpec> spec = parse_format_spec(text);
    // Without width, alignment or space sign there is nothing to pad, so the raw text goes to the
    // inner form. A specification that does not parse goes there too.
    if (!spec || (spec->width == 0 && !spec->align && spec->sign != ' ')) return inner_float(x, text);

    // Outer form: the number alone by the inner specification, then sign and padding.
    std::string inner;
    if (spec->sign == '+') inner += '+';
    if (spec->grouping) inner += spec->grouping;
    if (spec->precision) inner += "." + std::to_string(*spec->precision);
    inner += spec->type;
    // The inner specification has no width, align or space sign, so this recursion stops.
    std::string body = inner.empty() ? float_repr(x) : format_float(x, inner);
    std::string sign;
    // The sign is split off so that "=" padding can go behind it: -2.5 with "08.2f" has the body
    // "2.50" and becomes -0002.50.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        sign = body.substr(0, 1);
        body.erase(0, 1);
    } else if (spec->sign == ' ') {
        sign = " ";
    }
    return pad_formatted(*spec, sign, "", body, '>');
}

// Handles only a point, digits and "f", and works on the exact ratio rather than a double. 1/8
// with ".2f" is 100/8, a tie between 12 and 13 that goes to the even 12, so the text is 0.12. Any
// other specification gives nothing, and the caller uses the float path.
std::optional<std::string> format_fraction_fixed(const mpq_class& x, std::string_view spec) {
    if (spec.size() < 3 || spec.front() != '.' || spec.back() != 'f') return std::nullopt;
    std::string_view digits = spec.substr(1, spec.size() - 2);
    if (digits.front() == '+') digits.remove_prefix(1);
    // At most 16 digits keep the sum below within 64 bits, so it needs no overflow test.
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : digits) {
        if (!is_ascii_digit(char32_t(c))) return std::nullopt;
        n = n * 10 + std::uint64_t(c - '0');
    }
    // Beyond the float precision bound the float path decides, as it does for floats.
    if (n > kMaxFloatPrecision) return std::nullopt;
    mpz_class num = abs(x.get_num()) * pow10(n);
    return fixed_text(round_ratio_even(num, x.get_den()), n, sgn(x) < 0);
}

Result<std::string> format_value(const PyValue& v, std::string_view spec) {
    if (spec.empty()) return value_to_string(v);
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: {
            const std::int64_t i = v.int_value();
            // Negated as unsigned, since the smallest 64-bit integer has no positive counterpart:
            // its magnitude of 2 to the 63rd fits only here.
            const std::uint64_t m = i < 0 ? 0 - std::uint64_t(i) : std::uint64_t(i);
            mpz_class magnitude;
            mpz_set_ui(magnitude.get_mpz_t(), static_cast<unsigned long>(m));
            std::optional<std::string> text = TRY(format_int(i < 0, magnitude, spec));
            if (text) return std::move(*text);
            return format_float(double(i), spec);
        }
        case Kind::BigInt: {
            const mpz_class& b = v.big();
            if (spec == "d") return int_text(b);
            if (spec == "," || spec == ",d") return group_thousands(TRY(int_text(b)));
            std::optional<std::string> text = TRY(format_int(sgn(b) < 0, abs(b), spec));
            if (text) return std::move(*text);
            const double d = leading_bits_double(b);
            // An integer past the float range is an error here rather than the text of an
            // infinity.
            if (std::isinf(d)) return overflow_error();
            return format_float(d, spec);
        }
        case Kind::Float: return format_float(v.float_value(), spec);
        case Kind::Complex: {
            std::string re = format_float(v.real(), spec);
            std::string im = format_float(v.imag(), spec);
            // The imaginary part needs a visible sign to join the two numbers: with ".1f", 1.5 and
            // 2 give 1.5+2.0j.
            if (im.empty() || im[0] != '-') im.insert(0, 1, '+');
            return re + im + "j";
        }
        case Kind::Fraction: {
            if (std::optional<std::string> text = format_fraction_fixed(v.frac(), spec)) return std::move(*text);
            return format_float(TRY(to_f64(v)), spec);
        }
        // An empty specification was answered at the top, so the remaining kinds are refused only
        // when they are given a real one.
        default: return spec_refused(spec);
    }
}

}  // namespace qn
