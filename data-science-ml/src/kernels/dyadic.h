// Exact binary fractions m 2^e: every float and every whole number is one, and so are their
// sums, differences and products. Kept as a whole number and one exponent they add without the
// common denominator and gcd that a Fraction forms at every step.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kernels/scaled_rows.h"
#include "qn/base/rational_double.h"
#include "qn/libm/nearest_rounding.h"
#include "qn/py/value.h"

namespace dsml::kernels {

struct Dyadic {
    mpz_class m;  // 0 for zero, whatever e is
    long e = 0;
};

// x exactly (x finite).
inline void set_dyadic(Dyadic& out, double x) {
    if (x == 0.0) {
        out.m = 0;
        out.e = 0;
        return;
    }
    const auto [mantissa, exponent] = binary_parts(x);
    out.m = mantissa;
    out.e = exponent;
}

inline Dyadic dyadic_of(double x) {
    Dyadic out;
    set_dyadic(out, x);
    return out;
}

// A float, whole number or Fraction whose denominator is a power of two, exactly; nothing for
// any other value.
inline std::optional<Dyadic> dyadic_of(const qn::PyValue& v) {
    switch (v.kind()) {
        case qn::Kind::Float:
            if (!std::isfinite(v.float_value())) return std::nullopt;
            return dyadic_of(v.float_value());
        case qn::Kind::Bool:
        case qn::Kind::Int: return Dyadic{mpz_class(static_cast<long>(v.int_value())), 0};
        case qn::Kind::BigInt: return Dyadic{v.big(), 0};
        case qn::Kind::Fraction: {
            const mpz_class& den = v.frac().get_den();
            const long bits = long(mpz_sizeinbase(den.get_mpz_t(), 2));
            if (long(mpz_scan1(den.get_mpz_t(), 0)) != bits - 1) return std::nullopt;
            return Dyadic{v.frac().get_num(), 1 - bits};
        }
        default: return std::nullopt;
    }
}

// m 2^shift into out (shift >= 0).
inline void shifted(mpz_class& out, const mpz_class& m, long shift) {
    mpz_mul_2exp(out.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(shift));
}

// acc += sign x, sign +1 or -1; scratch is reused storage.
inline void add_to(Dyadic& acc, const Dyadic& x, int sign, mpz_class& scratch) {
    if (x.m == 0) return;
    if (acc.m == 0) {
        acc.m = x.m;
        if (sign < 0) mpz_neg(acc.m.get_mpz_t(), acc.m.get_mpz_t());
        acc.e = x.e;
        return;
    }
    if (x.e < acc.e) {
        shifted(scratch, acc.m, acc.e - x.e);
        std::swap(scratch, acc.m);
        acc.e = x.e;
    }
    const mpz_srcptr term = x.e == acc.e ? x.m.get_mpz_t() : (shifted(scratch, x.m, x.e - acc.e), scratch.get_mpz_t());
    if (sign < 0) mpz_sub(acc.m.get_mpz_t(), acc.m.get_mpz_t(), term);
    else mpz_add(acc.m.get_mpz_t(), acc.m.get_mpz_t(), term);
}

// out = a + sign b (out may not be a or b).
inline void sum_of(Dyadic& out, const Dyadic& a, const Dyadic& b, int sign, mpz_class& scratch) {
    out.m = a.m;
    out.e = a.e;
    add_to(out, b, sign, scratch);
}

// out = a b (out may not be a or b).
inline void product_of(Dyadic& out, const Dyadic& a, const Dyadic& b) {
    mpz_mul(out.m.get_mpz_t(), a.m.get_mpz_t(), b.m.get_mpz_t());
    out.e = a.e + b.e;
}

// sum a_i b_i + c exactly, over the pairs zip makes (all finite): a dot product rounded once by
// to_double keeps every digit where the products nearly cancel.
inline Dyadic exact_dot(std::span<const double> a, std::span<const double> b, double c) {
    const qn::libm::NearestRounding nearest;  // the float parts below are exact under it only
    // Where every product splits exactly into its float and that float's error (fma) and no
    // partial sum can overflow, the parts are summed exactly in floats: a short list of
    // nonoverlapping partials (Shewchuk's), each added into the binary value after.
    thread_local std::vector<double> partials;
    partials.clear();
    const auto add = [](double x) {
        std::size_t kept = 0;
        for (double y : partials) {
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y, lo = y - (hi - x);
            if (lo != 0.0) partials[kept++] = lo;
            x = hi;
        }
        partials.resize(kept);
        partials.push_back(x);
    };
    const std::size_t n = std::min(a.size(), b.size());
    bool split = std::fabs(c) <= 0x1p1000;
    add(c);
    for (std::size_t i = 0; i < n && split; ++i) {
        const double p = a[i] * b[i];
        if (a[i] == 0.0 || b[i] == 0.0) continue;
        split = std::fabs(p) >= 0x1p-969 && std::fabs(p) <= 0x1p1000;
        if (split) {
            add(p);
            add(std::fma(a[i], b[i], -p));
        }
    }
    Dyadic sum, x, y, product;
    mpz_class scratch;
    if (split) {
        for (double part : partials) {
            set_dyadic(x, part);
            add_to(sum, x, 1, scratch);
        }
        return sum;
    }
    set_dyadic(sum, c);
    for (std::size_t i = 0; i < n; ++i) {
        set_dyadic(x, a[i]);
        set_dyadic(y, b[i]);
        product_of(product, x, y);
        add_to(sum, product, 1, scratch);
    }
    return sum;
}

// The sign of a - b.
inline int compare(const Dyadic& a, const Dyadic& b, mpz_class& scratch) {
    if (a.m == 0 || b.m == 0) return sgn(a.m) - sgn(b.m);
    if (a.e == b.e) return cmp(a.m, b.m);
    if (a.e < b.e) {
        shifted(scratch, b.m, b.e - a.e);
        return cmp(a.m, scratch);
    }
    shifted(scratch, a.m, a.e - b.e);
    return cmp(scratch, b.m);
}

// The exact value as a reduced fraction.
inline mpq_class to_rational(const Dyadic& x) {
    if (x.m == 0) return 0;
    return times_power_of_two(mpq_class(x.m), x.e);
}

// The exact value rounded once to the nearest float (ties to even); an infinity past the
// float range, +0.0 for zero.
inline double to_double(const Dyadic& x) {
    const mpz_srcptr m = x.m.get_mpz_t();
    const int sign = mpz_sgn(m);
    if (sign == 0) return 0.0;
    const long bits = long(mpz_sizeinbase(m, 2));
    // Normal results only: a subnormal one would be rounded twice below.
    if (bits - 1 + x.e >= -1022) {
        // The leading 64 bits at most, with a sticky lowest bit for any nonzero bit below them:
        // at least 11 bits go in the conversion, so it rounds as the whole number would.
        const long drop = std::max(0L, bits - 64);
        const long limb = drop / 64, offset = drop % 64;
        std::uint64_t top = mpz_getlimbn(m, mp_size_t(limb)) >> offset;
        if (offset > 0) top |= mpz_getlimbn(m, mp_size_t(limb + 1)) << (64 - offset);
        if (drop > 0 && long(mpz_scan1(m, 0)) < drop) top |= 1;
        // Scaling a rounded normal float by a power of two is exact, or the right infinity.
        const double v = std::ldexp(double(top), int(std::min(x.e + drop, 4096L)));
        return sign < 0 ? -v : v;
    }
    // Below the normal floats: the general rounding.
    const mpq_class q = to_rational(x);
    return qn::rational_to_double(q.get_num(), q.get_den());
}

}  // namespace dsml::kernels
