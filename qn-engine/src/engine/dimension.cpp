/*
 * Exact rational arithmetic on the exponents of physical dimensions. Sums, differences and
 * products are formed in 128 bits and handed to Exponent::from_wide, which reduces them and
 * refuses what does not fit 64 bits; checked turns that refusal into an error. The operations on
 * whole dimensions run one exponent operation over the kBaseDims entries and stop at the first
 * error. parse_exponent reads whole numbers, fractions and decimals from text.
 */
#include "qn/engine/dimension.h"

#include <limits>
#include <string>

#include "qn/unicode/unicode.h"

namespace qn {

namespace {

using i128 = __int128;

// Euclid's algorithm on the absolute values, so the result is not negative. With a = 0 it returns
// b, which lets from_wide reduce 0/5 to 0/1.
i128 gcd128(i128 a, i128 b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

bool fits_i64(i128 v) {
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

Result<Exponent> checked(std::optional<Exponent> e) {
    if (!e) return value_error(std::string(kExponentOverflow));
    return *e;
}

// An optional sign and one or more ASCII digits that fit 64 bits.
std::optional<std::int64_t> decimal_i64(std::string_view s) {
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    i128 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // The limit is one past the largest value, so that the digits of the smallest one,
        // 9223372036854775808, pass here and fit once negated; without the minus sign they fail at
        // fits_i64. Testing after each digit also keeps v from overflowing on long input.
        if (v > i128(std::numeric_limits<std::int64_t>::max()) + 1) return std::nullopt;
    }
    if (neg) v = -v;
    if (!fits_i64(v)) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

template <class Op>
Result<Dimension> each_exponent(const Dimension& a, Op op) {
    Dimension out;
    for (std::size_t i = 0; i < kBaseDims; ++i) out.exps[i] = TRY(op(i, a.exps[i]));
    return out;
}

}  // namespace

// The sign moves to the numerator and the fraction is reduced before the range check, so a wide
// intermediate that shrinks enough is accepted: 6/-4 becomes -6/4, then -3/2.
std::optional<Exponent> Exponent::from_wide(i128 num, i128 den) {
    if (den == 0) return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 g = gcd128(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    if (num == 0) den = 1;
    if (!fits_i64(num) || !fits_i64(den)) return std::nullopt;
    Exponent e;
    e.num_ = static_cast<std::int64_t>(num);
    e.den_ = static_cast<std::int64_t>(den);
    return e;
}

// Cross-multiplies, so 1/2 + 1/3 becomes (3 + 2)/6 = 5/6. The products of two 64-bit values and
// their sum fit in 128 bits.
Result<Exponent> exponent_add(Exponent a, Exponent b) {
    return checked(Exponent::from_wide(i128(a.num()) * b.den() + i128(b.num()) * a.den(), i128(a.den()) * b.den()));
}

Result<Exponent> exponent_sub(Exponent a, Exponent b) {
    return checked(Exponent::from_wide(i128(a.num()) * b.den() - i128(b.num()) * a.den(), i128(a.den()) * b.den()));
}

Result<Exponent> exponent_mul(Exponent a, Exponent b) {
    return checked(Exponent::from_wide(i128(a.num()) * b.num(), i128(a.den()) * b.den()));
}

std::optional<Exponent> parse_exponent(std::string_view text) {
    std::string_view t = unicode::trim_white_space(text);
    if (auto slash = t.find('/'); slash != std::string_view::npos) {
        auto n = decimal_i64(unicode::trim_white_space(t.substr(0, slash)));
        auto d = decimal_i64(unicode::trim_white_space(t.substr(slash + 1)));
        if (!n || !d) return std::nullopt;
        return Exponent::from_wide(*n, *d);
    }
    if (auto dot = t.find('.'); dot != std::string_view::npos) {
        // The sign is read from the text and applied at the end: "-1.25" gives the digits 125 over
        // 100, negated and reduced to -5/4.
        bool neg = !t.empty() && t[0] == '-';
        std::string_view whole = t.substr(0, dot);
        // find_first_not_of gives npos when nothing stands before the point, as in ".5"; min turns
        // that into the length of the part.
        whole.remove_prefix(std::min(whole.find_first_not_of("+-"), whole.size()));
        std::string_view frac = t.substr(dot + 1);
        // 10^18 is the largest power of ten that fits.
        if (frac.size() > 18) return std::nullopt;
        std::string digits(whole);
        digits += frac;
        auto n = decimal_i64(digits);
        if (!n) return std::nullopt;
        i128 den = 1;
        for (std::size_t i = 0; i < frac.size(); ++i) den *= 10;
        return Exponent::from_wide(neg ? -i128(*n) : i128(*n), den);
    }
    auto n = decimal_i64(t);
    if (!n) return std::nullopt;
    return Exponent(*n);
}

bool Dimension::is_dimensionless() const {
    for (const Exponent& e : exps)
        if (!e.is_zero()) return false;
    return true;
}

Result<Dimension> dimension_mul(const Dimension& a, const Dimension& b) {
    return each_exponent(a, [&](std::size_t i, Exponent e) { return exponent_add(e, b.exps[i]); });
}

Result<Dimension> dimension_div(const Dimension& a, const Dimension& b) {
    return each_exponent(a, [&](std::size_t i, Exponent e) { return exponent_sub(e, b.exps[i]); });
}

// Raising a quantity to the power p multiplies its exponents by p: an exponent of 2 with p = 1/2
// becomes 1.
Result<Dimension> scale_exponents(const Dimension& d, Exponent p) {
    return each_exponent(d, [&](std::size_t, Exponent e) { return exponent_mul(e, p); });
}

}  // namespace qn
