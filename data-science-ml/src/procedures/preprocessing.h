// The procedures of the topic "Preprocessing", one per capability; each lives in
// preprocessing/<capability id>.cpp, and its test in tests/procedures/preprocessing/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"mins", "maxs", "scaled"}: each column mapped onto [0, 1] by its extremes, exactly; a
// constant column gives 0.
qn::PyResult ml_minmax_scaler(qn::PyValue X);
// {"categories", "counts", "codes", "one_hot"}: the distinct words of a comma-separated text
// in code-point order, how often each occurs, and the position and one-hot row of every value.
qn::PyResult ml_one_hot_encoding(qn::PyValue categories);
// {"medians", "iqr", "scaled"}: each column centred on its median and divided by Q3 - Q1
// (quartiles interpolated at (n - 1) p), exactly; a zero IQR only centres.
qn::PyResult ml_robust_scaler(qn::PyValue X);
// {"means", "stds", "scaled"}: exact column means and population variances, one root per
// column, z-scores in floats; a constant column gives 0.
qn::PyResult ml_standard_scaler(qn::PyValue X);

}  // namespace dsml
