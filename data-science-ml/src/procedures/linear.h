// The procedures of the topic "Linear models", one per capability; each lives in
// linear/<capability id>.cpp, and its test in tests/procedures/linear/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"w", "b", "train_mse"}: the exact ridge solution of the centred normal equations.
qn::PyResult ml_ridge_regression(qn::PyValue X, qn::PyValue y, qn::PyValue alpha);
// {"decision", "classes", "margin_width", "distances"}: exact decision values of w.x + b and
// the float margin 2 / ||w||.
qn::PyResult ml_linear_svm_decision(qn::PyValue w, qn::PyValue b, qn::PyValue X);
// {"w", "b", "objective", "train_accuracy"}: L2 logistic regression fitted by Newton's method.
qn::PyResult ml_logistic_regression_fit(qn::PyValue X, qn::PyValue y, qn::PyValue C);
// {"probabilities", "classes", "logits"} of a logistic model with given weights.
qn::PyResult ml_logistic_regression_predict(qn::PyValue w, qn::PyValue b, qn::PyValue X);
// {"w", "b", "n_nonzero"}: the lasso's active set by coordinate descent, then its exact solution.
qn::PyResult ml_lasso_regression(qn::PyValue X, qn::PyValue y, qn::PyValue alpha);
// {"w_new", "b_new", "n_updates"}: one exact perceptron pass over the samples in order.
qn::PyResult ml_perceptron_epoch(qn::PyValue X, qn::PyValue y, qn::PyValue w, qn::PyValue b, qn::PyValue lr);

}  // namespace dsml
