// Exact kernels of the regression metrics: the true and predicted values at their floats'
// exact binary values, their errors, and the spread of the true values that R^2 divides by.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "kernels/dyadic.h"
#include "qn/py/value.h"

namespace dsml {

// The exact values of a checked list of floats, in order.
std::vector<kernels::Dyadic> exact_values(const qn::PyValue& floats);

// t[i] - q[i] exactly, in order (equal lengths).
std::vector<kernels::Dyadic> exact_errors(const std::vector<kernels::Dyadic>& t, const std::vector<kernels::Dyadic>& q);

// The sum of the squares of the values, exactly.
kernels::Dyadic sum_of_squares(const std::vector<kernels::Dyadic>& values);

// SS_tot: the sum of the squared deviations of the values from their exact mean. A Value
// error "R^2 is undefined: every true value is the same" when it is 0.
qn::Result<mpq_class> total_sum_of_squares(const std::vector<kernels::Dyadic>& t);

}  // namespace dsml
