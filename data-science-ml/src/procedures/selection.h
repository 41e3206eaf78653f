// The procedures of the topic "Model selection", one per capability; each lives in
// selection/<capability id>.cpp, and its test in tests/procedures/selection/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"n_test", "n_train"}: ceil(t n) of the decimal t the float test_size is written as, and the rest.
qn::PyResult ml_train_test_split_sizes(qn::PyValue n, qn::PyValue test_size);
// {"test_sizes", "train_sizes", "first_test_fold"}: k consecutive folds, the first n mod k one larger.
qn::PyResult ml_kfold_sizes(qn::PyValue n, qn::PyValue k);
// {"fold_mse", "mean_mse"}: exact least squares with an intercept fitted without each fold in
// turn, its mean squared error on the fold, and the plain mean over the folds.
qn::PyResult ml_kfold_cv_linear_regression(qn::PyValue X, qn::PyValue y, qn::PyValue k);
// {"press", "loocv_mse"}: the leave-one-out errors e_i / (1 - h_ii) of one exact fit, squared
// and summed, and their mean.
qn::PyResult ml_loocv_linear_regression(qn::PyValue X, qn::PyValue y);
// {"bias_squared", "variance", "expected_mse"}: exact means over the test points.
qn::PyResult ml_bias_variance_decomposition(qn::PyValue P, qn::PyValue f);

}  // namespace dsml
