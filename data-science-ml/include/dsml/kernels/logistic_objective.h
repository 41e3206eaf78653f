// The L2-regularised logistic objective, in a form whose exponential never overflows.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// 0.5 sum w_j^2 + C sum_i (max(z_i, 0) - y_i z_i + log1p(exp(-|z_i|))), z_i = X_i . w + b.
// Rows longer than w and samples beyond y are cut off by zip, as the fit expects.
qn::PyResult logistic_objective(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                const qn::PyValue& b, const qn::PyValue& C);

}  // namespace dsml
