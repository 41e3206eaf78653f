// Exact binary fractions m 2^e: every float and every whole number is one, and so are their
// sums, differences and products. Kept as a whole number and one exponent they add without the
// common denominator and gcd that a Fraction forms at every step.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <bit>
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

// A sum of floats held exactly: 32-bit chunks of the binary fixed-point value from 2^-1074 up,
// each kept in a signed 64-bit count so that 2^31 terms add without a carry between them. A
// term costs a few integer operations, where a list of nonoverlapping partials (Shewchuk's)
// grew with the spread of the terms' exponents.
class ChunkSum {
public:
    // x finite, |x| < 2^1024; the sum's magnitude below 2^1040.
    void add(double x) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
        const int field = int((bits >> 52) & 0x7ff);
        std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
        int e = kLow;
        if (field != 0) {
            m |= std::uint64_t(1) << 52;
            e = field - 1075;
        }
        if (m == 0) return;
        const int at = e - kLow;
        const unsigned __int128 w = static_cast<unsigned __int128>(m) << (at & 31);
        const std::int64_t a = std::int64_t(std::uint64_t(w) & kMask), b = std::int64_t(std::uint64_t(w >> 32) & kMask),
                           c = std::int64_t(std::uint64_t(w >> 64));
        std::int64_t* chunk = chunks_ + (at >> 5);
        if (bits >> 63) {
            chunk[0] -= a, chunk[1] -= b, chunk[2] -= c;
        } else {
            chunk[0] += a, chunk[1] += b, chunk[2] += c;
        }
    }

    // The sum as a binary fraction with an odd mantissa (0 for zero).
    void into(Dyadic& out) {
        carry();
        const bool negative = chunks_[kChunks - 1] < 0;
        if (negative) {
            for (std::int64_t& c : chunks_) c = -c;
            carry();
        }
        int low = 0, high = kChunks - 1;
        while (low < kChunks && chunks_[low] == 0) ++low;
        if (low == kChunks) {
            out.m = 0;
            out.e = 0;
            return;
        }
        while (chunks_[high] == 0) --high;
        // Each 64-bit count holds one chunk in its low half: the upper 32 bits are nails.
        mpz_import(out.m.get_mpz_t(), std::size_t(high - low + 1), -1, sizeof(std::int64_t), 0, 32, chunks_ + low);
        const mp_bitcnt_t zeros = mpz_scan1(out.m.get_mpz_t(), 0);
        mpz_tdiv_q_2exp(out.m.get_mpz_t(), out.m.get_mpz_t(), zeros);
        out.e = kLow + 32L * low + long(zeros);
        if (negative) mpz_neg(out.m.get_mpz_t(), out.m.get_mpz_t());
    }

private:
    static constexpr int kLow = -1074;
    static constexpr int kChunks = 68;  // 2^-1074 to 2^1102, past any finite sum of a few million terms
    static constexpr std::uint64_t kMask = 0xffffffffu;

    // Each chunk to [0, 2^32) with its carry taken up by the next; the last keeps the sign.
    void carry() {
        for (int i = 0; i + 1 < kChunks; ++i) {
            chunks_[i + 1] += chunks_[i] >> 32;
            chunks_[i] &= std::int64_t(kMask);
        }
    }

    std::int64_t chunks_[kChunks] = {};
};

// sum a_i b_i + c exactly, over the pairs zip makes (all finite): a dot product rounded once by
// to_double keeps every digit where the products nearly cancel.
inline Dyadic exact_dot(std::span<const double> a, std::span<const double> b, double c) {
    const qn::libm::NearestRounding nearest;  // the float parts below are exact under it only
    // Where every product splits exactly into its float and that float's error (fma) and no
    // partial sum can overflow, the parts are summed exactly in fixed point.
    ChunkSum parts;
    const std::size_t n = std::min(a.size(), b.size());
    bool split = std::fabs(c) <= 0x1p1000;
    if (split) parts.add(c);
    for (std::size_t i = 0; i < n && split; ++i) {
        const double p = a[i] * b[i];
        if (a[i] == 0.0 || b[i] == 0.0) continue;
        split = std::fabs(p) >= 0x1p-969 && std::fabs(p) <= 0x1p1000;
        if (split) {
            parts.add(p);
            parts.add(std::fma(a[i], b[i], -p));
        }
    }
    Dyadic sum, x, y, product;
    if (split) {
        parts.into(sum);
        return sum;
    }
    mpz_class scratch;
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
