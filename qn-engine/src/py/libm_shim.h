// Stand-in for qn/libm/qn_libm.h until the libm port lands.
#pragma once

#include <cmath>

namespace qn::libm {
#define QN_SHIM(f) inline double f(double x) { return std::f(x); }
QN_SHIM(sin) QN_SHIM(cos) QN_SHIM(tan) QN_SHIM(asin) QN_SHIM(acos) QN_SHIM(atan)
QN_SHIM(sinh) QN_SHIM(cosh) QN_SHIM(tanh) QN_SHIM(asinh) QN_SHIM(acosh) QN_SHIM(atanh)
QN_SHIM(exp) QN_SHIM(expm1) QN_SHIM(log) QN_SHIM(log2) QN_SHIM(log10) QN_SHIM(log1p)
QN_SHIM(erf) QN_SHIM(erfc)
#undef QN_SHIM
inline double pow(double x, double y) { return std::pow(x, y); }
}  // namespace qn::libm
