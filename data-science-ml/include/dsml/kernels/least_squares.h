// Exact linear algebra: Gauss-Jordan elimination over Fractions and the least-squares fit
// with an intercept built on it. Nothing is rounded, so there is no tolerance anywhere.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The message of every singular system, exact or floating.
inline constexpr const char* kSingularSystem = "the linear system is singular (the columns are linearly dependent)";

// The list of Fractions x with A x = c exactly (A square, c as long). A system whose current
// column is exactly zero from the diagonal down fails with kSingularSystem (kind Value),
// also when it is consistent. A and c are not changed.
qn::PyResult solve_exact(const qn::PyValue& A, const qn::PyValue& c);

// The weights (a list of Fractions) and the intercept (a Fraction) of a linear fit.
struct LinearFit {
    qn::PyValue w, b;
};

// The normal equations G beta = c of [1 | X] and y (G = Z^T Z, c = Z^T y, the intercept first),
// in Fractions; targets beyond the rows are ignored.
struct NormalEquations {
    qn::PyValue G, c;
};
qn::Result<NormalEquations> normal_equations(const qn::PyValue& X, const qn::PyValue& y);

// The exact least-squares fit of y on the rows of X with an unpenalised intercept: the
// normal equations of [1 | X] solved by solve_exact.
qn::Result<LinearFit> least_squares_exact(const qn::PyValue& X, const qn::PyValue& y);

}  // namespace dsml
