#include "dsml/kernels/jacobi_eigen.h"

#include "dsml/statistics.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/methods.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::item;
using kernels::set_item;

namespace {

// The exact sum of the squares of A[i][j] over the pairs that `take` admits, row by row.
template <class Take>
PyResult sum_of_squares(const PyValue& A, std::int64_t n, Take take) {
    ValueVec squares;
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t j = 0; j < n; ++j)
            if (take(i, j)) squares.push_back(TRY(py_pow(TRY(item(A, i, j)), py_int(2))));
    return py_fsum(new_list(std::move(squares)));
}

// One rotated pair: (a, b) = (row_a[ia], row_b[ib]) read first, then
// row_a[ia] = c a - s b and row_b[ib] = s a + c b, the products in the order c a, s b, s a, c b.
Status rotate(const PyValue& c, const PyValue& s, const PyValue& row_a, std::int64_t ia, const PyValue& row_b,
              std::int64_t ib) {
    PyValue a = TRY(item(row_a, ia));
    PyValue b = TRY(item(row_b, ib));
    PyValue ca = TRY(py_mul(c, a));
    PyValue sb = TRY(py_mul(s, b));
    PyValue sa = TRY(py_mul(s, a));
    PyValue cb = TRY(py_mul(c, b));
    TRY(set_item(row_a, ia, TRY(py_sub(ca, sb))));
    TRY(set_item(row_b, ib, TRY(py_add(sa, cb))));
    return {};
}

// The rotation that zeroes A[p][q]: (c, s), its angle at most 45 degrees.
Result<std::pair<PyValue, PyValue>> rotation(const PyValue& A, std::int64_t p, std::int64_t q, const PyValue& apq) {
    // theta = (A[q][q] - A[p][p]) / (2 A[p][q]).
    PyValue diff = TRY(py_sub(TRY(item(A, q, q)), TRY(item(A, p, p))));
    PyValue theta = TRY(py_truediv(diff, TRY(py_mul(py_int(2), apq))));
    // t = sign(theta) / (|theta| + sqrt(theta^2 + 1)), the smaller root; the sign of a zero counts.
    PyValue sign = TRY(py_copysign(py_float(1.0), theta));
    PyValue root = TRY(math_function("sqrt", TRY(py_add(TRY(py_mul(theta, theta)), py_int(1)))));
    PyValue t = TRY(py_truediv(sign, TRY(py_add(TRY(py_abs(theta)), root))));
    // c = 1 / sqrt(t^2 + 1), s = t c.
    PyValue c = TRY(py_truediv(py_int(1), TRY(math_function("sqrt", TRY(py_add(TRY(py_mul(t, t)), py_int(1)))))));
    PyValue s = TRY(py_mul(t, c));
    return std::pair{std::move(c), std::move(s)};
}

}  // namespace

Result<EigenDecomposition> jacobi_eigen(const PyValue& S) {
    // A: a row-by-row copy of S; V: the identity of floats.
    const std::int64_t n = TRY(kernels::length(S));
    ValueVec a_rows;
    for (const PyValue& row : TRY(iterate(S))) a_rows.push_back(new_list(TRY(iterate(row))));
    PyValue A = new_list(std::move(a_rows));
    ValueVec v_rows;
    for (std::int64_t i = 0; i < n; ++i) {
        ValueVec row;
        for (std::int64_t j = 0; j < n; ++j) row.push_back(py_float(value_eq(py_int(i), py_int(j)) ? 1.0 : 0.0));
        v_rows.push_back(new_list(std::move(row)));
    }
    PyValue V = new_list(std::move(v_rows));

    // Sweeps, tested before each one; past the cap A and V are returned as they stand.
    for (int sweep = 0; sweep < kJacobiMaxSweeps; ++sweep) {
        // Stop once the off-diagonal part is negligible against the diagonal.
        PyValue off = TRY(sum_of_squares(A, n, [](std::int64_t i, std::int64_t j) { return i != j; }));
        PyValue diag = TRY(sum_of_squares(A, n, [](std::int64_t i, std::int64_t j) { return i == j; }));
        const PyValue floor_and_diag[2] = {diag, py_float(1e-300)};
        PyValue threshold = TRY(py_mul(py_float(1e-34), TRY(py_min_max(floor_and_diag, true))));
        if (TRY(py_le(off, threshold))) break;

        // Row-cyclic rotations over the pairs above the diagonal.
        for (std::int64_t p = 0; p < n; ++p) {
            for (std::int64_t q = p + 1; q < n; ++q) {
                PyValue apq = TRY(item(A, p, q));
                if (value_eq(apq, py_int(0))) continue;
                auto [c, s] = TRY(rotation(A, p, q, apq));
                // Columns p and q of A, then rows p and q of A, then columns p and q of V.
                for (std::int64_t k = 0; k < n; ++k) {
                    PyValue row = TRY(item(A, k));
                    TRY(rotate(c, s, row, p, row, q));
                }
                PyValue row_p = TRY(item(A, p));
                PyValue row_q = TRY(item(A, q));
                for (std::int64_t k = 0; k < n; ++k) TRY(rotate(c, s, row_p, k, row_q, k));
                for (std::int64_t k = 0; k < n; ++k) {
                    PyValue row = TRY(item(V, k));
                    TRY(rotate(c, s, row, p, row, q));
                }
            }
        }
    }

    // The diagonal in index order, and V.
    ValueVec eigenvalues;
    for (std::int64_t i = 0; i < n; ++i) eigenvalues.push_back(TRY(item(A, i, i)));
    return EigenDecomposition{new_list(std::move(eigenvalues)), V};
}

PyValue component_entry_key(PyValue v) {
    return new_function([v = std::move(v)](std::span<const PyValue> args) -> PyResult {
        PyValue i = TRY(method_arg(args, 0, "component_entry_key"));
        return new_tuple({TRY(py_abs(TRY(py_getitem(v, i)))), TRY(py_neg(i))});
    });
}

PyValue eigenvalue_order_key(PyValue lam) {
    return new_function([lam = std::move(lam)](std::span<const PyValue> args) -> PyResult {
        PyValue i = TRY(method_arg(args, 0, "eigenvalue_order_key"));
        return py_neg(TRY(py_getitem(lam, i)));
    });
}

PyResult orient_component(const PyValue& v) {
    // i: the first index among the entries of largest magnitude.
    const std::int64_t n = TRY(kernels::length(v));
    PyValue i = TRY(py_max_key(range_list(0, n, 1), component_entry_key(v)));
    // Make that entry non-negative; a new list either way.
    const bool flip = TRY(py_lt(TRY(py_getitem(v, i)), py_int(0)));
    ValueVec out;
    for (const PyValue& x : TRY(iterate(v))) out.push_back(flip ? TRY(py_neg(x)) : x);
    return new_list(std::move(out));
}

}  // namespace dsml
