/*
 * Converts numbers and strings to Python's text forms, and text back to a double. complex_repr
 * builds on complex_part_text, quoted_text_repr escapes byte by byte, and int_text refuses
 * integers with too many digits. parse_float_text tries its cheapest reader first and falls back
 * to slower, stricter steps for words, underscores and malformed text; an empty result means the
 * text is no number.
 */
#include "qn/py/num.h"

#include <cmath>
#include <limits>

#include "qn/base/ascii.h"
#include "qn/unicode/unicode.h"

namespace qn {

std::string complex_part_text(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string s = float_repr(x);
    // Parts of a complex number are shown without a trailing ".0", so 2.0 becomes "2" and 1.5
    // stays as it is.
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string complex_repr(double re, double im) {
    std::string I = complex_part_text(im);
    // "nan" and "inf" bring no sign of their own, so they get a plus here like other unsigned
    // text.
    std::string signed_im = I[0] == '-' ? I : "+" + I;
    // Only a positive zero real part is left out, giving "2j"; a negative zero is kept, since
    // dropping it would lose its sign.
    if (re == 0 && !std::signbit(re)) return I + "j";
    return "(" + complex_part_text(re) + signed_im + "j)";
}

std::string quoted_text_repr(std::string_view s) {
    bool has_single = s.find('\'') != std::string_view::npos;
    bool has_double = s.find('"') != std::string_view::npos;
    // Double quotes are used only when they save escaping, as in "it's". Text with both kinds gets
    // single quotes, and its single quotes are escaped.
    char q = (has_single && !has_double) ? '"' : '\'';
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    out += q;
    for (char ch : s) {
        // Without the cast, bytes from 0x80 up could be negative and pass for control characters;
        // as it is, UTF-8 sequences are copied unchanged.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else if (ch == q) { out += '\\'; out += q; }
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else out += ch;
    }
    out += q;
    return out;
}

Result<std::string> int_text(const mpz_class& v) {
    std::size_t bits = mpz_sizeinbase(v.get_mpz_t(), 2);
    const auto limit = [] {
        return value_error("Exceeds the limit (" + std::to_string(kIntMaxStrDigits) +
                           " digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit");
    };
    // The bit length settles most cases before the costly conversion. 2^14284 - 1 has 4300 digits
    // and 2^14288 has 4302, so only lengths from 14285 to 14288 bits need their digits counted.
    // Both bounds depend on kIntMaxStrDigits and must change with it.
    if (bits >= 14289) return limit();
    std::string s = v.get_str(10);
    if (bits > 14284) {
        std::size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
        if (digits > std::size_t(kIntMaxStrDigits)) return limit();
    }
    return s;
}

std::optional<double> parse_float_text(std::string_view text) {
    if (std::optional<double> v = read_short_decimal(text)) return v;
    std::string_view s = unicode::trim_white_space(text);
    if (s.empty()) return std::nullopt;
    double sign = 1.0;
    if (s[0] == '+') s.remove_prefix(1);
    else if (s[0] == '-') { sign = -1.0; s.remove_prefix(1); }
    if (s.empty()) return std::nullopt;
    // Plain decimal text, by far the commonest: read in place without copies.
    if (is_ascii_digit(s[0]) || s[0] == '.') {
        // Only the character set is checked here; the order of digits, signs and exponent is left
        // to read_decimal.
        bool plain = true;
        for (char c : s)
            if (!(is_ascii_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
                plain = false;
                break;
            }
        if (plain) {
            std::optional<double> v = read_decimal(s);
            return v ? std::optional(sign * *v) : std::nullopt;
        }
    }
    std::string lower;
    for (char c : s) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (lower == "inf" || lower == "infinity") return sign * INFINITY;
    if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
    // Underscores only between digits.
    if (s[0] == '_') return std::nullopt;
    std::string body;
    body.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            // The test for a leading underscore above makes s[i - 1] valid. "1_000" becomes
            // "1000", while "1__0" and "1_" are rejected.
            if (i + 1 >= s.size() || !is_ascii_digit(s[i - 1]) || !is_ascii_digit(s[i + 1])) return std::nullopt;
            continue;
        }
        body += s[i];
    }
    bool digit = false;
    for (char c : body) {
        if (is_ascii_digit(c)) digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') return std::nullopt;
    }
    if (!digit) return std::nullopt;
    char f = body[0];
    // The sign was removed earlier, so a second one, as in "+-5", is an error, and so is an
    // exponent without digits before it.
    if (f == 'e' || f == 'E' || f == '+' || f == '-') return std::nullopt;
    std::optional<double> v = read_decimal(body);
    return v ? std::optional(sign * *v) : std::nullopt;
}

}  // namespace qn
