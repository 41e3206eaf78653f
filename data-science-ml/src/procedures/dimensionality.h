// The procedures of the topic "Dimensionality reduction", one per capability; each lives in
// dimensionality/<capability id>.cpp, and its test in tests/procedures/dimensionality/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"explained_variance", "explained_variance_ratio", "component_1", "scores_1"}: the
// eigenvalues of the exact sample covariance (rounded to floats, then Jacobi), their shares,
// the oriented first direction and every centred sample's projection on it.
qn::PyResult ml_pca(qn::PyValue X);

}  // namespace dsml
