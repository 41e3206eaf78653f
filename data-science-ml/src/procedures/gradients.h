// The procedures of the topic "Gradients", one per capability; each lives in
// gradients/<capability id>.cpp, and its test in tests/procedures/gradients/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"loss", "grad_w", "grad_b"}: the mean logistic loss with the penalty (lam / 2) ||w||^2 and
// its gradient, in floats.
qn::PyResult ml_logistic_loss_gradient(qn::PyValue X, qn::PyValue y, qn::PyValue w, qn::PyValue b, qn::PyValue lam);

// {"loss", "grad_w", "grad_b"}: the exact mean squared error of X w + b against y and its
// gradient.
qn::PyResult ml_mse_gradient(qn::PyValue X, qn::PyValue y, qn::PyValue w, qn::PyValue b);
// {"w_new", "b_new", "loss_before", "loss_after"}: one exact full-batch gradient-descent step.
qn::PyResult ml_gradient_descent_step_linear(qn::PyValue X, qn::PyValue y, qn::PyValue w, qn::PyValue b,
                                             qn::PyValue lr);

}  // namespace dsml
