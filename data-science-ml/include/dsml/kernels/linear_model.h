// The four inputs of a linear model (X, y, w, b), checked together, and the exact mean
// squared error of the model with its gradient. The gradient capabilities share both.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The tuple (X, y, w) of checked float copies, or the first failed check (kind Value).
// b is checked but not returned: callers keep their own.
qn::PyResult check_linear_model(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                const qn::PyValue& b);

// The tuple (loss, grad_w, grad_b) in exact Fractions, a float standing for its binary value:
// loss = mean of r_i^2, grad_w_j = (2/n) sum r_i X_ij, grad_b = (2/n) sum r_i, where
// r_i = X_i . w + b - y_i. Takes the checked X, y, w of check_linear_model.
qn::PyResult linear_mse_gradient(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                 const qn::PyValue& b);

}  // namespace dsml
