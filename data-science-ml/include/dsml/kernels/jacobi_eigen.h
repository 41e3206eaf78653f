// The cyclic Jacobi eigen-decomposition of a symmetric matrix and the sign convention of an
// eigenvector, for principal component analysis.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// At most this many sweeps; reaching the cap is not an error.
inline constexpr int kJacobiMaxSweeps = 100;

// The eigenvalues in diagonal order, and V: column j of V is the eigenvector of eigenvalue j.
struct EigenDecomposition {
    qn::PyValue eigenvalues, vectors;
};

// S is read, never changed; neither shape nor symmetry is checked.
qn::Result<EigenDecomposition> jacobi_eigen(const qn::PyValue& S);

// A new list: v itself when its first entry of largest magnitude is not negative, otherwise
// every entry negated. An empty v fails like max() of an empty sequence.
qn::PyResult orient_component(const qn::PyValue& v);

// Key function: called with an index i, the tuple (|v[i]|, -i), so the first of equal
// magnitudes wins under py_max_key.
qn::PyValue component_entry_key(qn::PyValue v);

// Key function: called with an index i, -lam[i]; sorting indices by it orders the eigenvalues
// from the largest down, equal ones by index.
qn::PyValue eigenvalue_order_key(qn::PyValue lam);

}  // namespace dsml
