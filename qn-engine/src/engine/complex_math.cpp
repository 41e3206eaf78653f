/*
 * Computes elementary functions of a complex number from real routines in libm. An argument on the
 * real axis takes a shortcut where the real function applies, and the imaginary part is then
 * exactly 0. Outside [-1, 1] the arcsine and arccosine go through the power function and the
 * logarithm, and the power function itself falls back on the logarithm.
 */
#include "qn/engine/complex_math.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "qn/libm/qn_libm.h"

namespace qn {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

bool is_integer(double x) { return x == std::trunc(x); }

}  // namespace

double hypot(double x, double y) { return libm::hypot(x, y); }

ComplexValue complex_log(ComplexValue z) {
    if (z.re > 0 && z.im == 0) return {libm::log(z.re), 0.0};
    return {libm::log(modulus(z)), libm::atan2(z.im, z.re)};
}

ComplexValue complex_exp(ComplexValue z) {
    double r = libm::exp(z.re);
    // If r has overflowed to infinity, the general form below would multiply it by sin(0) and give
    // NaN.
    if (z.im == 0) return {r, 0.0};
    return {r * libm::cos(z.im), r * libm::sin(z.im)};
}

ComplexValue complex_sin(ComplexValue z) {
    if (z.im == 0) return {libm::sin(z.re), 0.0};
    return {libm::sin(z.re) * libm::cosh(z.im), libm::sinh(z.im) * libm::cos(z.re)};
}

ComplexValue complex_cos(ComplexValue z) {
    if (z.im == 0) return {libm::cos(z.re), 0.0};
    return {libm::cos(z.re) * libm::cosh(z.im), -(libm::sinh(z.im) * libm::sin(z.re))};
}

namespace {

// log(i·z + sqrt(1 - z²)), shared by asin and acos off the real interval [-1, 1].
ComplexValue arcsine_log(ComplexValue z) {
    ComplexValue w{1 - z.re * z.re + z.im * z.im, -2 * z.re * z.im};
    ComplexValue s = eval_complex_pow(w, {0.5, 0.0});
    return complex_log({s.re - z.im, s.im + z.re});
}

}  // namespace

ComplexValue complex_asin(ComplexValue z) {
    if (z.im == 0 && std::fabs(z.re) <= 1) return {libm::asin(z.re), 0.0};
    ComplexValue l = arcsine_log(z);
    // asin z is -i times the shared logarithm. For z = i that logarithm is about -0.881, so the
    // result is 0.881i.
    return {l.im, -l.re};
}

ComplexValue complex_acos(ComplexValue z) {
    if (z.im == 0 && std::fabs(z.re) <= 1) return {libm::acos(z.re), 0.0};
    ComplexValue l = arcsine_log(z);
    return {kHalfPi - l.im, l.re};
}

ComplexValue eval_complex_pow(ComplexValue z, ComplexValue w) {
    if (z.im == 0 && w.im == 0) {
        // A whole exponent keeps a negative base real: (-8)^3 is -512. (-8)^(1/3) goes on to the
        // logarithm and gives the principal root, about 1 + 1.732i.
        if (z.re > 0 || is_integer(w.re)) return {libm::pow(z.re, w.re), 0.0};
        if (z.re == 0) return {w.re > 0 ? 0.0 : INFINITY, 0.0};
    }
    // Settled here because the logarithm of 0 is infinite and would reach the cosine and sine
    // below.
    if (z.im == 0 && w.im != 0 && z.re == 0) return {w.re > 0 ? 0.0 : NAN, 0.0};
    ComplexValue l = complex_log(z);
    double u = w.re * l.re - w.im * l.im;
    double v = w.re * l.im + w.im * l.re;
    if (w.im == 0 && l.im == 0) return {libm::exp(w.re * l.re), 0.0};
    double e = libm::exp(u);
    if (v == 0) return {e, 0.0};
    return {e * libm::cos(v), e * libm::sin(v)};
}

}  // namespace qn
