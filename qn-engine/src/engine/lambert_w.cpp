#include "qn/engine/lambert_w.h"

#include <algorithm>
#include <cmath>

#include "qn/libm/qn_libm.h"

namespace qn {

namespace {

constexpr double kEHi = 2.718281828459045;
constexpr double kELo = 1.4456468917292502e-16;  // e - kEHi
constexpr double kBranchSlack = 0x1p-49;
constexpr double kStepTolerance = 0x1p-50;
constexpr int kMaxHalleySteps = 64;

// The expansion of W about the branch point -1/e in p = ±sqrt(2(1 + e·x)).
double branch_point_series(double p) {
    return -1.0 + p - p * p / 3.0 + 0.1527777777777778 * p * p * p - 0.07962962962962963 * p * p * p * p;
}

double asymptotic_start(double l1, double l2) { return l1 - l2 + l2 / l1; }

}  // namespace

Result<double> lambert_w(double x, bool lower) {
    if (std::isnan(x)) return value_error("LambertW of NaN");
    // 1 + e·x in double-double, so that x within rounding of -1/e is recognised.
    double t = kELo * x + (kEHi * x + 1.0);
    if (t < 0) {
        if (t >= -kBranchSlack) return -1.0;
        return value_error("LambertW below -1/e has no real value");
    }
    if (lower && x >= 0) return value_error("the lower branch of LambertW is real only for -1/e <= x < 0");
    if (x == 0) return 0.0;
    if (x == INFINITY) return INFINITY;

    double p = std::sqrt(2.0 * t);
    if (lower) p = -p;
    double w;
    if (std::fabs(p) < 0.001) return branch_point_series(p);
    if (std::fabs(p) < 0.5) w = branch_point_series(p);
    else if (lower) {
        double l1 = libm::log(-x);
        w = asymptotic_start(l1, libm::log(-l1));
    } else if (x < 3) {
        w = libm::log(1.0 + x);
    } else {
        double l1 = libm::log(x);
        w = asymptotic_start(l1, libm::log(l1));
    }

    // Halley's iteration on w·e^w - x.
    for (int step = 0; step < kMaxHalleySteps; ++step) {
        double ew = libm::exp(w);
        double f = w * ew - x;
        double d = ew * (w + 1) - (w + 2) * f / (2 * (w + 1));
        if (d == 0 || !std::isfinite(d)) break;
        double delta = f / d;
        w -= delta;
        if ((std::fabs(w) + 1) * kStepTolerance >= std::fabs(delta)) return w;
    }
    if (std::isfinite(w) && std::fabs(w * libm::exp(w) - x) <= 1e-13 * std::max(std::fabs(x), 1e-300)) return w;
    return value_error("LambertW did not converge");
}

}  // namespace qn
