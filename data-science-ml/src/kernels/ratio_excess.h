// The excess of a ratio over its first-order part, for divergences that are second order near
// equal distributions: summed as non-negative terms they keep the digits that a sum of
// a ln(a / b) terms of both signs cancels.
#pragma once

#include <cmath>

#include "qn/libm/qn_libm.h"

namespace dsml::kernels {

// (1 + t) ln(1 + t) - t for t >= -1, never below 0. Near t = 0 the closed form cancels: there
// the series sum over k >= 2 of (-t)^k / (k (k - 1)) is taken for |t| < 1/2, where 50 terms
// reach far below the last digit.
inline double ratio_excess(double t) {
    if (t == -1.0) return 1.0;
    if (std::fabs(t) >= 0.5) return (1.0 + t) * qn::libm::log1p(t) - t;
    double power = -t, sum = 0.0;
    for (int k = 2; k <= 50; ++k) {
        power *= -t;
        sum += power / (double(k) * double(k - 1));
    }
    return sum;
}

}  // namespace dsml::kernels
