// The four inputs of a linear model (X, y, w, b), checked together, and the exact mean
// squared error of the model with its gradient. The gradient capabilities share both.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// Checked float copies of X, y and w.
struct LinearModelInputs {
    qn::PyValue X, y, w;
};

// The checked copies, or the first failed check (kind Value). b is checked but not
// returned: callers keep their own.
qn::Result<LinearModelInputs> check_linear_model(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                                 const qn::PyValue& b);

// The loss and its gradient in exact Fractions (grad_w a list), a float standing for its
// binary value.
struct MseGradient {
    qn::PyValue loss, grad_w, grad_b;
};

// A new list of the exact Fractions of the items; of the rows of a matrix.
qn::PyResult fraction_list(const qn::PyValue& values);
qn::PyResult fraction_rows(const qn::PyValue& X);
// r_i = X_i . w + b - y_i over exact rows, targets, weights and bias, in row order.
qn::Result<qn::ValueVec> linear_residuals(const qn::PyValue& Xf, const qn::PyValue& yf, const qn::PyValue& wf,
                                          const qn::PyValue& bf);
// (sum r_i r_i) / n.
qn::PyResult mean_square(const qn::ValueVec& residuals);

// loss = mean of r_i^2, grad_w_j = (2/n) sum r_i X_ij, grad_b = (2/n) sum r_i, where
// r_i = X_i . w + b - y_i. Takes the checked X, y, w of check_linear_model.
qn::Result<MseGradient> linear_mse_gradient(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                            const qn::PyValue& b);

}  // namespace dsml
