// The area under a polyline of exact points by the trapezoidal rule, as the curve metrics
// (ROC, precision-recall) take it: every term exact, summed from 0.
#pragma once

#include <cstddef>
#include <span>

#include <gmpxx.h>

namespace dsml::kernels {

// sum of (x[k+1] - x[k]) * (y[k+1] + y[k]) / 2 over consecutive points; x and y equally long.
// The halving is done once on the sum: the same exact value as halving every term.
inline mpq_class trapezoid_area(std::span<const mpq_class> x, std::span<const mpq_class> y) {
    mpq_class twice_area = 0;
    for (std::size_t k = 0; k + 1 < x.size(); ++k) twice_area += (x[k + 1] - x[k]) * (y[k + 1] + y[k]);
    return twice_area / 2;
}

}  // namespace dsml::kernels
