// The procedures of the topic "Regression metrics", one per capability; each lives in
// regression/<capability id>.cpp, and its test in tests/procedures/regression/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"r2", "adjusted_r2"}: R^2 and 1 - (1 - R^2)(n - 1)/(n - p - 1), exactly.
qn::PyResult ml_adjusted_r2(qn::PyValue y_true, qn::PyValue y_pred, qn::PyValue p);
// {"mape", "mape_percent"}: the exact mean of |y - y_hat| / |y|, and it in per cent.
qn::PyResult ml_mape(qn::PyValue y_true, qn::PyValue y_pred);
// {"msle", "rmsle"}: the mean of (log1p(y) - log1p(y_hat))^2 summed with fsum, and its root.
qn::PyResult ml_mean_squared_log_error(qn::PyValue y_true, qn::PyValue y_pred);
// {"deviance"}: the mean unit deviance of the Tweedie family of the given power, in floats.
qn::PyResult ml_tweedie_deviance(qn::PyValue y_true, qn::PyValue y_pred, qn::PyValue power);
// {"mae", "mse", "rmse", "r2", "explained_variance", "median_ae", "max_error"}, exact but
// for the root.
qn::PyResult ml_regression_metrics(qn::PyValue y_true, qn::PyValue y_pred);

}  // namespace dsml
