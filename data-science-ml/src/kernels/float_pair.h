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

// 2^(j/64) for j = 0 .. 63 as hi + lo, each within 2^-106 of itself (mpmath at 400 bits).
inline constexpr FloatPair kPowersOfTwo64[64] = {
    {0x1.0000000000000p+0, 0.0}, {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55}, {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54}, {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54}, {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55}, {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54}, {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54}, {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55}, {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55}, {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54}, {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55}, {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59}, {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56}, {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55}, {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54}, {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54}, {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54}, {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55}, {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55}, {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54}, {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54}, {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57}, {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56}, {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54}, {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54}, {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56}, {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55}, {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56}, {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55}, {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54}, {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54}, {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54}, {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55}
};

// exp(x.hi + x.lo) for x.hi + x.lo below 709, |x.lo| at most an ulp of x.hi, within
// kPairExpError of the value plus 2^-1070 (the roundings below the normal floats).
// The argument is reduced by n ln 2 / 64 (ln 2 / 64 in three parts, the first of 36 bits so n
// times it is exact for |n| < 2^17; the reduced r is off by under 2^-92), so e^x = 2^k 2^(j/64)
// e^r with n = 64 k + j and |r| < 0.0055. e^r - 1 is its Taylor sum to the 10th power (the rest
// below 2^-107): the terms to the fourth in pairs, the smaller ones (below 2^-44, whose float
// roundings stay below 2^-94) in floats. Each pair step rounds at a few 2^-106 of its value, the
// table entry and its product as much: about 2^-91 in all, the reduction's error included; the
// stated bound leaves a wide margin over that.
inline constexpr double kPairExpError = 0x1p-80;
// An argument below it has an exponential under e^-746, below half the least subnormal float
// (2^-1075, about e^-745.1): the exponential rounds to 0.
inline constexpr double kExpBelowFloats = -746.0;

namespace nearest_held {

inline FloatPair exp_pair(FloatPair x) {
    if (x.hi < kExpBelowFloats) return {};
    constexpr double ln2_64_1 = 0x1.62e42fefa0000p-7;  // 36 significant bits
    constexpr double ln2_64_2 = 0x1.cf79abc9e3b3ap-46;
    constexpr double ln2_64_3 = -0x1.ff0342542fc33p-100;
    const double n = std::nearbyint(x.hi * 0x1.71547652b82fep+6);
    const FloatPair t = nearest_held::two_sum(x.hi, -n * ln2_64_1);
    const FloatPair p2 = nearest_held::two_product(n, ln2_64_2);
    const FloatPair s = nearest_held::two_sum(t.hi, -p2.hi);
    const FloatPair y = nearest_held::two_sum(s.hi, s.lo + t.lo - p2.lo - n * ln2_64_3 + x.lo);
    // 1/n! as pairs, n = 1 .. 4.
    static constexpr FloatPair inverse_factorials[4] = {
        {0x1p+0, 0.0},
        {0x1p-1, 0.0},
        {0x1.5555555555555p-3, 0x1.5555555555555p-57},
        {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    };
    // The tail over y^4: sum over m = 5 .. 10 of y^(m-4) / m!, in floats.
    static constexpr double tail_factorials[6] = {1.0 / 120, 1.0 / 720, 1.0 / 5040, 1.0 / 40320, 1.0 / 362880, 1.0 / 3628800};
    double tail = 0.0;
    for (int m = 5; m >= 0; --m) tail = (tail + tail_factorials[m]) * y.hi;
    FloatPair m = nearest_held::multiply(nearest_held::add(inverse_factorials[3], FloatPair{tail, 0.0}), y);
    for (int k = 2; k >= 0; --k) m = nearest_held::multiply(nearest_held::add(m, inverse_factorials[k]), y);
    // 2^(j/64) e^r = T + T m.
    const int whole = int(n), j = whole & 63, k = (whole - j) / 64;
    const FloatPair T = kPowersOfTwo64[j];
    const FloatPair e = nearest_held::add(T, nearest_held::multiply(T, m));
    // 2^k a normal float: one correctly rounded product each, as ldexp's, without its call.
    if (k >= -1022 && k <= 1023) {
        const double scale = std::bit_cast<double>(std::uint64_t(k + 1023) << 52);
        return {e.hi * scale, e.lo * scale};
    }
    return {std::ldexp(e.hi, k), std::ldexp(e.lo, k)};
}

}  // namespace nearest_held

inline FloatPair exp_pair(FloatPair x) {
    const qn::libm::NearestRounding nearest;
    return nearest_held::exp_pair(x);
}

}  // namespace dsml::kernels
