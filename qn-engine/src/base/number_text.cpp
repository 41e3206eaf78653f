#include "qn/base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace qn {

namespace {

// The exponent digits that to_chars writes after 'e' (a sign, then digits).
int exponent_of(std::string_view t) {
    int v = 0;
    std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), t.data() + t.size(), v);
    return v;
}

// The digits of to_chars' scientific text [buf, end) ("d.dddde+XX"), moved together in place
// without trailing zeros, and the exponent of the first digit.
std::pair<std::string_view, int> scientific_digits(char* buf, char* end) {
    char* e = std::find(buf, end, 'e');
    const int exp10 = exponent_of(std::string_view(e + 1, std::size_t(end - e - 1)));
    char* last = e;
    if (e - buf > 1) {
        std::memmove(buf + 1, buf + 2, std::size_t(e - buf - 2));
        --last;
    }
    while (last - buf > 1 && last[-1] == '0') --last;
    return {std::string_view(buf, std::size_t(last - buf)), exp10};
}

// Layout shared by repr and %g-style display: digits D with first-digit exponent E, written
// into a buffer first so that the text is allocated once at its size (none at all when it is
// short): results are written by the hundred thousand.
std::string layout(bool neg, std::string_view D, int E, bool exp_form, bool keep_point_zero) {
    const std::size_t n = D.size();
    const std::size_t need = n + std::size_t(E < 0 ? -E : E) + 8;
    char small[64];
    std::vector<char> large;
    char* const start = need <= sizeof small ? small : (large.resize(need), large.data());
    char* out = start;
    const auto put = [&out](std::string_view t) { out = std::copy(t.begin(), t.end(), out); };
    if (neg) *out++ = '-';
    if (exp_form) {
        *out++ = D[0];
        if (n > 1) {
            *out++ = '.';
            put(D.substr(1));
        }
        *out++ = 'e';
        *out++ = E < 0 ? '-' : '+';
        const int a = E < 0 ? -E : E;
        if (a >= 100) *out++ = char('0' + a / 100);
        *out++ = char('0' + a / 10 % 10);
        *out++ = char('0' + a % 10);
    } else if (E < 0) {
        put("0.");
        out = std::fill_n(out, std::size_t(-E - 1), '0');
        put(D);
    } else if (std::size_t(E) + 1 < n) {
        put(D.substr(0, std::size_t(E) + 1));
        *out++ = '.';
        put(D.substr(std::size_t(E) + 1));
    } else {
        put(D);
        out = std::fill_n(out, std::size_t(E) + 1 - n, '0');
        if (keep_point_zero) put(".0");
    }
    return std::string(start, out);
}

locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

}  // namespace

std::string float_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const auto [D, E] = scientific_digits(buf, r.ptr);
    return layout(std::signbit(x), D, E, E < -4 || E > 15, true);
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
    const auto [D, E] = scientific_digits(buf, r.ptr);
    return layout(neg, D, E, E < -4 || E >= int(sig), false);
}

unsigned held_digits(unsigned sig, double x) {
    const double a = std::fabs(x);
    if (!(a > 0.0) || a >= std::numeric_limits<double>::min()) return sig;
    const double steps = a / std::numeric_limits<double>::denorm_min();
    return std::clamp(unsigned(std::floor(std::log10(steps))), 1u, std::max(sig, 1u));
}

std::string format_held(unsigned sig, double x) { return format_sig(held_digits(sig, x), x); }

std::string i64_text(std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<double> read_short_decimal(std::string_view s) {
    // Powers of ten that doubles hold exactly.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    std::uint64_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    const std::size_t first = i;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (digits == 15) return std::nullopt;  // past 15 digits the mantissa may not be exact
            m = m * 10 + std::uint64_t(c - '0');
            if (m != 0) ++digits;  // leading zeros add no digits
            if (point) ++decimals;
        } else if (c == '.' && !point && i > first) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (i == first || s.back() == '.' || decimals > 22) return std::nullopt;
    // A whole number below 2^53 divided by an exact power of ten: one correctly rounded division.
    const double v = double(m) / kPow10[decimals];
    return negative ? -v : v;
}

std::optional<double> read_decimal(std::string_view s) {
    double v;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
    if (r.ec != std::errc::result_out_of_range) return std::nullopt;
    // from_chars gives up past the float range; strtod answers with inf or 0 there.
    std::string text(s);
    char* end = nullptr;
    v = strtod_l(text.c_str(), &end, c_locale());
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::string ordinal(std::uint64_t n) {
    const std::uint64_t last = n % 10, tens = n % 100;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

}  // namespace qn
