#pragma once
// The elementary functions, bit for bit musl's (cmake/QnLibm.cmake copies them out of
// musl's libc under the prefix qn_musl_), so results never depend on the platform's libm.
// floor, ceil, trunc, round and sqrt are exact (or correctly rounded) IEEE operations and
// come from the compiler. Each function runs under round-to-nearest, the mode musl's
// error bounds are proven in, whatever mode its caller set.

#include "qn/libm/nearest_rounding.h"

extern "C" {
double qn_musl_sin(double);
double qn_musl_cos(double);
double qn_musl_tan(double);
double qn_musl_asin(double);
double qn_musl_acos(double);
double qn_musl_atan(double);
double qn_musl_atan2(double, double);
double qn_musl_sinh(double);
double qn_musl_cosh(double);
double qn_musl_tanh(double);
double qn_musl_asinh(double);
double qn_musl_acosh(double);
double qn_musl_atanh(double);
double qn_musl_exp(double);
double qn_musl_exp2(double);
double qn_musl_expm1(double);
double qn_musl_log(double);
double qn_musl_log2(double);
double qn_musl_log10(double);
double qn_musl_log1p(double);
double qn_musl_hypot(double, double);
float qn_musl_logf(float);
double qn_musl_pow(double, double);
double qn_musl_cbrt(double);
double qn_musl_erf(double);
double qn_musl_erfc(double);
double qn_musl_fmod(double, double);
}

namespace qn::libm {

// f(args) under round-to-nearest.
template <auto F, class... Args>
inline auto at_nearest(Args... args) {
    const NearestRounding nearest;
    return F(args...);
}

inline double sin(double x) { return at_nearest<qn_musl_sin>(x); }
inline double cos(double x) { return at_nearest<qn_musl_cos>(x); }
inline double tan(double x) { return at_nearest<qn_musl_tan>(x); }
inline double asin(double x) { return at_nearest<qn_musl_asin>(x); }
inline double acos(double x) { return at_nearest<qn_musl_acos>(x); }
inline double atan(double x) { return at_nearest<qn_musl_atan>(x); }
inline double atan2(double y, double x) { return at_nearest<qn_musl_atan2>(y, x); }
inline double sinh(double x) { return at_nearest<qn_musl_sinh>(x); }
inline double cosh(double x) { return at_nearest<qn_musl_cosh>(x); }
inline double tanh(double x) { return at_nearest<qn_musl_tanh>(x); }
inline double asinh(double x) { return at_nearest<qn_musl_asinh>(x); }
inline double acosh(double x) { return at_nearest<qn_musl_acosh>(x); }
inline double atanh(double x) { return at_nearest<qn_musl_atanh>(x); }
inline double exp(double x) { return at_nearest<qn_musl_exp>(x); }
inline double exp2(double x) { return at_nearest<qn_musl_exp2>(x); }
inline double expm1(double x) { return at_nearest<qn_musl_expm1>(x); }
inline double log(double x) { return at_nearest<qn_musl_log>(x); }
inline double log2(double x) { return at_nearest<qn_musl_log2>(x); }
inline double log10(double x) { return at_nearest<qn_musl_log10>(x); }
inline double log1p(double x) { return at_nearest<qn_musl_log1p>(x); }
// sqrt(x*x + y*y) without undue overflow or underflow, correctly rounded within an ulp.
inline double hypot(double x, double y) { return at_nearest<qn_musl_hypot>(x, y); }
// Single precision, for the search's term weights.
inline float logf(float x) { return at_nearest<qn_musl_logf>(x); }
inline double pow(double x, double y) { return at_nearest<qn_musl_pow>(x, y); }
inline double cbrt(double x) { return at_nearest<qn_musl_cbrt>(x); }
inline double erf(double x) { return at_nearest<qn_musl_erf>(x); }
inline double erfc(double x) { return at_nearest<qn_musl_erfc>(x); }
// The exact remainder x - n*y with n = trunc(x/y), as C's fmod.
inline double fmod(double x, double y) { return at_nearest<qn_musl_fmod>(x, y); }

}  // namespace qn::libm
