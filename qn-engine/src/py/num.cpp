#include "qn/py/num.h"

#include "qn/unicode/unicode.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

#include "qn/py/str_methods.h"

namespace qn {

namespace {

// The exponent digits that to_chars writes after 'e' (a sign, then digits).
int exponent_of(std::string_view t) {
    int v = 0;
    std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), t.data() + t.size(), v);
    return v;
}

// Shortest round-trip digits of |x| (finite, nonzero): digit string and exponent of the first digit.
void shortest_digits(double x, std::string& digits, int& exp10) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string_view s(buf, std::size_t(r.ptr - buf));  // d[.ddd]e[+-]XX
    std::size_t e = s.find('e');
    digits.clear();
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exp10 = exponent_of(s.substr(e + 1));
}

void append_exponent(std::string& out, int e) {
    out += 'e';
    out += e < 0 ? '-' : '+';
    int a = e < 0 ? -e : e;
    if (a < 10) out += '0';
    out += std::to_string(a);
}

// Layout shared by repr and %g-style display: digits D with first-digit exponent E.
std::string layout(bool neg, const std::string& D, int E, bool exp_form, bool keep_point_zero) {
    std::string out = neg ? "-" : "";
    int n = int(D.size());
    if (exp_form) {
        out += D[0];
        if (n > 1) {
            out += '.';
            out.append(D, 1, std::string::npos);
        }
        append_exponent(out, E);
    } else if (E < 0) {
        out += "0.";
        out.append(std::size_t(-E - 1), '0');
        out += D;
    } else if (E + 1 < n) {
        out.append(D, 0, std::size_t(E + 1));
        out += '.';
        out.append(D, std::size_t(E + 1), std::string::npos);
    } else {
        out += D;
        out.append(std::size_t(E + 1 - n), '0');
        if (keep_point_zero) out += ".0";
    }
    return out;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

}  // namespace

std::string float_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
    std::string D;
    int E;
    shortest_digits(x, D, E);
    return layout(std::signbit(x), D, E, E < -4 || E > 15, true);
}

std::string complex_part_text(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string s = float_repr(x);
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string complex_repr(double re, double im) {
    std::string I = complex_part_text(im);
    std::string signed_im = I[0] == '-' ? I : "+" + I;
    if (re == 0 && !std::signbit(re)) return I + "j";
    return "(" + complex_part_text(re) + signed_im + "j)";
}

std::string quoted_text_repr(std::string_view s) {
    bool has_single = s.find('\'') != std::string_view::npos;
    bool has_double = s.find('"') != std::string_view::npos;
    char q = (has_single && !has_double) ? '"' : '\'';
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    out += q;
    for (char ch : s) {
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

std::string i64_text(std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

Result<std::string> int_text(const mpz_class& v) {
    std::size_t bits = mpz_sizeinbase(v.get_mpz_t(), 2);
    const auto limit = [] {
        return value_error("Exceeds the limit (" + std::to_string(kIntMaxStrDigits) +
                           " digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit");
    };
    if (bits >= 14289) return limit();
    std::string s = v.get_str(10);
    if (bits > 14284) {
        std::size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
        if (digits > std::size_t(kIntMaxStrDigits)) return limit();
    }
    return s;
}

std::string format_sig(unsigned sig, double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    bool neg = std::signbit(x);
    if (x == 0) return neg ? "-0" : "0";
    if (sig == 0) sig = 1;
    // to_chars with a precision rounds the exact binary value, ties to even.
    char small[96];
    std::vector<char> large;
    char* buf = small;
    std::size_t size = sizeof small;
    if (sig + 32 > size) {
        large.resize(sig + 32);
        buf = large.data();
        size = large.size();
    }
    auto r = std::to_chars(buf, buf + size, std::fabs(x), std::chars_format::scientific, int(sig - 1));
    std::string_view s(buf, std::size_t(r.ptr - buf));
    std::size_t e = s.find('e');
    std::string D;
    D.reserve(sig);
    for (char c : s.substr(0, e))
        if (c != '.') D += c;
    int E = exponent_of(s.substr(e + 1));
    while (D.size() > 1 && D.back() == '0') D.pop_back();
    bool exp_form = E < -4 || E >= int(sig);
    return layout(neg, D, E, exp_form, false);
}

std::optional<double> parse_float_text(std::string_view text) {
    std::string_view s = unicode::trim_white_space(text);
    if (s.empty()) return std::nullopt;
    double sign = 1.0;
    if (s[0] == '+') s.remove_prefix(1);
    else if (s[0] == '-') { sign = -1.0; s.remove_prefix(1); }
    if (s.empty()) return std::nullopt;
    // Plain decimal text, by far the commonest: read in place without copies.
    if (is_ascii_digit(s[0]) || s[0] == '.') {
        bool plain = true;
        for (char c : s)
            if (!(is_ascii_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
                plain = false;
                break;
            }
        if (plain) {
            double v;
            auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return sign * v;
            if (r.ec != std::errc::result_out_of_range) return std::nullopt;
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
    if (f == 'e' || f == 'E' || f == '+' || f == '-') return std::nullopt;
    char* end = nullptr;
    double v = strtod_l(body.c_str(), &end, c_locale());
    if (end != body.c_str() + body.size()) return std::nullopt;
    return sign * v;
}

}  // namespace qn
