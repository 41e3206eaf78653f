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

// A bound on ratio_excess's relative error: the series' 50 powers and terms, each rounded, stay
// within 125 units of the last place of a value of at least 0.41 t^2; the closed form within 6
// past |t| = 1/2.
inline constexpr double kRatioExcessError = 0x1p-46;

// The relative error of a sum of terms q e(d), all >= 0, as the information of a table is
// formed: q and d each rounded once, with 1 + d within [1 / spread, spread], where e's condition
// number is at most 3 + 6.6 ln spread; each product and the sum add a rounding. A table of whole
// counts of total n has spread n. The spread may be given by its logarithm (past the floats).
inline double ratio_excess_sum_error_of_log(double log_spread) { return kRatioExcessError + (6 + 6.6 * log_spread) * 0x1p-53; }
inline double ratio_excess_sum_error(double spread) { return ratio_excess_sum_error_of_log(qn::libm::log(spread)); }

}  // namespace dsml::kernels
