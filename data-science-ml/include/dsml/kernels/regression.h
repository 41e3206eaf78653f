// Exact kernels of the regression metrics: the true and predicted values taken at their
// floats' exact rational values, and the spread of the true values that R^2 divides by.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "qn/py/value.h"

namespace dsml {

// The exact values of a checked list of floats, in order.
qn::Result<std::vector<mpq_class>> exact_values(const qn::PyValue& floats);

// SS_tot: the sum of the squared deviations of the values from their exact mean. A Value
// error "R^2 is undefined: every true value is the same" when it is 0.
qn::Result<mpq_class> total_sum_of_squares(const std::vector<mpq_class>& t);

}  // namespace dsml
