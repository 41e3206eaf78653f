#include "dsml/kernels/float_solver.h"

#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/statistics.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/methods.h"

namespace dsml {

using namespace qn;
using kernels::item;
using kernels::set_item;

PyValue pivot_key(PyValue M, std::int64_t col) {
    return new_function([M = std::move(M), col](std::span<const PyValue> args) -> PyResult {
        PyValue r = TRY(method_arg(args, 0, "pivot_key"));
        return py_abs(TRY(py_getitem(TRY(py_getitem(M, r)), py_int(col))));
    });
}

PyResult solve_float(const PyValue& A, const PyValue& b) { return solve_pivoting(A, b); }

PyResult solve_pivoting(const PyValue& A, const PyValue& b) {
    // The augmented matrix: copies of the rows of A, each followed by b[i].
    const std::int64_t n = TRY(kernels::length(A));
    ValueVec rows;
    for (const PyValue& pair : TRY(iterate(TRY(py_enumerate(A, 0))))) {
        PyValue copy = new_list(TRY(iterate(kernels::second_of(pair))));
        rows.push_back(TRY(py_add(copy, new_list({TRY(py_getitem(b, kernels::first_of(pair)))}))));
    }
    PyValue M = new_list(std::move(rows));

    // Scale: the largest |entry| of A, or 1.0 when there is none or it is zero.
    ValueVec magnitudes;
    for (const PyValue& row : TRY(iterate(A)))
        for (const PyValue& x : TRY(iterate(row))) magnitudes.push_back(TRY(py_abs(x)));
    PyValue scale = py_float(1.0);
    if (!magnitudes.empty()) {
        PyValue all = new_list(std::move(magnitudes));
        scale = TRY(py_min_max(std::span<const PyValue>(&all, 1), true));
        if (!truthy(scale)) scale = py_float(1.0);
    }

    for (std::int64_t col = 0; col < n; ++col) {
        // Pivot: the first row at or below the diagonal with the largest |M[r][col]|.
        const PyValue p = TRY(py_max_key(range_list(col, n, 1), pivot_key(M, col)));
        const std::int64_t pivot = TRY(to_i64(p));

        // Accept only a pivot strictly above 1e-12 times the scale (NaN never is).
        PyValue threshold = TRY(py_mul(py_float(1e-12), scale));
        bool above = TRY(py_lt(threshold, TRY(py_abs(TRY(item(M, pivot, col))))));
        TRY(require(above, kSingularSystem));

        // Swap rows col and pivot as whole references.
        TRY(kernels::swap_rows(M, col, pivot));

        // Eliminate below the diagonal; a zero factor leaves its row untouched.
        PyValue top = TRY(item(M, col));
        PyValue pivot_entry = TRY(item(top, col));
        for (std::int64_t r = col + 1; r < n; ++r) {
            PyValue row = TRY(item(M, r));
            PyValue f = TRY(py_truediv(TRY(item(row, col)), pivot_entry));
            if (value_eq(f, py_int(0))) continue;
            TRY(kernels::subtract_multiple(row, f, top, col, n));
        }
    }

    // Back substitution from the last row up, each inner sum exact.
    PyValue x = TRY(py_mul(new_list({py_float(0.0)}), py_int(n)));
    for (const PyValue& iv : TRY(iterate(TRY(py_reversed(range_list(0, n, 1)))))) {
        const std::int64_t i = TRY(to_i64(iv));
        PyValue row = TRY(item(M, i));
        ValueVec products;
        for (std::int64_t j = i + 1; j < n; ++j) products.push_back(TRY(py_mul(TRY(item(row, j)), TRY(item(x, j)))));
        PyValue s = TRY(py_fsum(new_list(std::move(products))));
        TRY(set_item(x, i, TRY(py_truediv(TRY(py_sub(TRY(item(row, n)), s)), TRY(item(row, i))))));
    }
    return x;
}

}  // namespace dsml
