// Gaussian elimination in floating point with partial pivoting, for the Newton systems of
// the logistic-regression fit.
#pragma once

#include <cstdint>

#include "qn/py/value.h"

namespace dsml {

// The entry the fit calls: solve_pivoting's result unchanged.
qn::PyResult solve_float(const qn::PyValue& A, const qn::PyValue& b);

// The list of floats x with A x = b. A pivot that is not strictly larger than 1e-12 times the
// largest |entry| of A fails with the singular-system message (kind Value). A and b are not
// changed: the elimination works on a fresh augmented matrix.
qn::PyResult solve_pivoting(const qn::PyValue& A, const qn::PyValue& b);

// Key function of the pivot search: called with a row index r, |M[r][col]| of the matrix as
// it stands (M is shared, not copied).
qn::PyValue pivot_key(qn::PyValue M, std::int64_t col);

}  // namespace dsml
