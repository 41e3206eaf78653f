// Values carried as an unevaluated sum of two floats, hi + lo with |lo| at most half an ulp of
// hi: about 106 bits, at a few flops an operation, where a float's 53 leave too few digits and
// a multiple-precision pass costs too much. Each operation is exact or bounded only under
// round-to-nearest, so each sets that mode for its duration whatever its caller runs under.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "qn/libm/nearest_rounding.h"

namespace dsml::kernels {

struct FloatPair {
    double hi = 0.0, lo = 0.0;
};

// The steps below without the mode's guard, for a caller that holds round-to-nearest over many
// of them: reading the mode at every step cost exp_pair more than its arithmetic.
namespace nearest_held {

inline FloatPair two_sum(double a, double b) {
    const double s = a + b, z = s - a;
    return {s, (a - (s - z)) + (b - z)};
}

inline FloatPair fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

inline FloatPair two_product(double a, double b) {
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

// The sum, relative error a few 2^-106 (the accurate addition: both parts' sums compensated).
inline FloatPair add(FloatPair a, FloatPair b) {
    FloatPair s = two_sum(a.hi, b.hi);
    const FloatPair t = two_sum(a.lo, b.lo);
    s = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(s.hi, s.lo + t.lo);
}

// The product, relative error a few 2^-106.
inline FloatPair multiply(FloatPair a, FloatPair b) {
    const FloatPair p = two_product(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

}  // namespace nearest_held

// a + b exactly.
inline FloatPair two_sum(double a, double b) {
    const qn::libm::NearestRounding nearest;
    return nearest_held::two_sum(a, b);
}

// a + b exactly, for |a| >= |b| (or a = 0).
inline FloatPair fast_two_sum(double a, double b) {
    const qn::libm::NearestRounding nearest;
    return nearest_held::fast_two_sum(a, b);
}

// a b exactly, while the product's low part stays above the subnormals.
inline FloatPair two_product(double a, double b) {
    const qn::libm::NearestRounding nearest;
    return nearest_held::two_product(a, b);
}

// x as two halves of 26 bits, for |x| below 2^995 (under round-to-nearest, which the caller holds).
inline FloatPair halves(double x) {
    const double c = 134217729.0 * x, high = c - (c - x);
    return {high, x - high};
}

// a b exactly without a fused multiply-add (Dekker: each factor split into halves), for |a|, |b|
// below 2^995; where the low part falls below the normal floats it is within 5 2^-1074 of exact.
inline FloatPair split_product(double a, double b) {
    const qn::libm::NearestRounding nearest;
    const FloatPair x = halves(a), y = halves(b);
    const double p = a * b;
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// exp(x.hi + x.lo) for x.hi + x.lo below 709, |x.lo| at most an ulp of x.hi, within
// kPairExpError of the value plus 2^-1070 (the roundings below the normal floats).
// The argument is reduced by k ln 2 (ln 2 in three parts, the first of 42 bits so k times it is
// exact; the reduced r is off by under 2^-92), then by 2^-4 to y, |y| < 0.022. e^y - 1 is its
// Taylor sum to the 13th power (the rest below 2^-104): the terms to the sixth in pairs, the smaller
// ones (below 2^-50) in floats; four squarings m -> 2m + m^2 then give e^r - 1. Each pair step
// rounds at a few 2^-106 of its value, the float tail at a few 2^-53 of its own, and a squaring
// raises the relative error carried in by 1 + m/(2 + m) at most (m below 0.42): about 2^-93 in
// all; the stated bound leaves a wide margin over that.
inline constexpr double kPairExpError = 0x1p-80;

inline FloatPair exp_pair(FloatPair x) {
    const qn::libm::NearestRounding nearest;
    if (x.hi < -746.0) return {};
    constexpr double ln2_1 = 0x1.62e42fefa38p-1;  // 42 significant bits
    constexpr double ln2_2 = 0x1.ef35793c7673p-45;
    constexpr double ln2_3 = 0x1.f97b57a079a19p-103;
    const double k = std::nearbyint(x.hi * 0x1.71547652b82fep0);
    const FloatPair t = nearest_held::two_sum(x.hi, -k * ln2_1);
    const FloatPair p2 = nearest_held::two_product(k, ln2_2);
    const FloatPair s = nearest_held::two_sum(t.hi, -p2.hi);
    FloatPair y = nearest_held::two_sum(s.hi, s.lo + t.lo - p2.lo - k * ln2_3 + x.lo);
    y.hi *= 0x1p-4;
    y.lo *= 0x1p-4;
    // 1/n! as pairs, n = 1 .. 6.
    static constexpr FloatPair inverse_factorials[6] = {
        {0x1p+0, 0.0},
        {0x1p-1, 0.0},
        {0x1.5555555555555p-3, 0x1.5555555555555p-57},
        {0x1.5555555555555p-5, 0x1.5555555555555p-59},
        {0x1.1111111111111p-7, 0x1.1111111111111p-63},
        {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    };
    // The tail over y^6: sum over n = 7 .. 13 of y^(n-6) 6!/n!, times 1/6!, in floats.
    static constexpr double ratios[7] = {1.0 / 7, 1.0 / 56, 1.0 / 504, 1.0 / 5040, 1.0 / 55440, 1.0 / 665280, 1.0 / 8648640};
    double tail = 0.0;
    for (int n = 6; n >= 0; --n) tail = (tail + ratios[n]) * y.hi;
    FloatPair m = nearest_held::multiply(nearest_held::add(inverse_factorials[5], FloatPair{tail * 0x1.6c16c16c16c17p-10, 0.0}), y);
    for (int n = 4; n >= 0; --n) m = nearest_held::multiply(nearest_held::add(m, inverse_factorials[n]), y);
    for (int i = 0; i < 4; ++i) m = nearest_held::add(FloatPair{2.0 * m.hi, 2.0 * m.lo}, nearest_held::multiply(m, m));
    const FloatPair e = nearest_held::add(FloatPair{1.0, 0.0}, m);
    // 2^k a normal float: one correctly rounded product each, as ldexp's, without its call.
    if (k >= -1022.0 && k <= 1023.0) {
        const double scale = std::bit_cast<double>(std::uint64_t(int(k) + 1023) << 52);
        return {e.hi * scale, e.lo * scale};
    }
    return {std::ldexp(e.hi, int(k)), std::ldexp(e.lo, int(k))};
}

}  // namespace dsml::kernels
