// The four inputs of a linear model (X, y, w, b), checked together, and the exact mean
// squared error of the model with its gradient. The gradient capabilities share both.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <vector>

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

// The checked inputs at their exact values. X's entries are integers over one power of two,
// so that the row sums need no gcd per term.
struct ExactLinearModel {
    std::vector<std::vector<mpz_class>> X;  // X_ij = X[i][j] 2^x_exponent
    std::size_t rows = 0, cols = 0;
    long x_exponent = 0;
    std::vector<mpq_class> y, w;
    mpq_class b;
};
qn::Result<ExactLinearModel> exact_linear_model(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                                const qn::PyValue& b);

// r_i = X_i . w + b - y_i at any weights and bias, in row order.
std::vector<mpq_class> exact_residuals(const ExactLinearModel& m, const std::vector<mpq_class>& w, const mpq_class& b);

struct ExactMseGradient {
    mpq_class loss;
    std::vector<mpq_class> grad_w;
    mpq_class grad_b;
};
// The loss and gradient at the model's own w and b; charges the step budget for the runtime
// operations the sums stand for.
qn::Result<ExactMseGradient> exact_mse_gradient(const ExactLinearModel& m);
// (sum r_i^2) / n.
mpq_class mean_square(const std::vector<mpq_class>& residuals);

// loss = mean of r_i^2, grad_w_j = (2/n) sum r_i X_ij, grad_b = (2/n) sum r_i, where
// r_i = X_i . w + b - y_i. Takes the checked X, y, w of check_linear_model.
qn::Result<MseGradient> linear_mse_gradient(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& w,
                                            const qn::PyValue& b);

}  // namespace dsml
