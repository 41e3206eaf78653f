#include "dsml/kernels/least_squares.h"

#include "dsml/checks.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;
using kernels::item;

namespace {

PyResult exact(const PyValue& x) { return py_fraction(std::span<const PyValue>(&x, 1)); }

bool is_zero(const PyValue& x) { return value_eq(x, py_int(0)); }

}  // namespace

PyResult solve_exact(const PyValue& A, const PyValue& c) {
    // 1-2. The augmented matrix [A | c] in Fractions, a fresh structure.
    const std::int64_t n = TRY(kernels::length(A));
    ValueVec rows;
    for (std::int64_t i = 0; i < n; ++i) {
        ValueVec row;
        for (const PyValue& x : TRY(iterate(TRY(item(A, i))))) row.push_back(TRY(exact(x)));
        row.push_back(TRY(exact(TRY(item(c, i)))));
        rows.push_back(new_list(std::move(row)));
    }
    PyValue M = new_list(std::move(rows));

    for (std::int64_t col = 0; col < n; ++col) {
        // 1-2. Pivot: the first row from the diagonal down whose entry is not exactly zero.
        std::int64_t pivot = col;
        while (pivot < n && is_zero(TRY(item(M, pivot, col)))) ++pivot;
        TRY(require(pivot < n, kSingularSystem));

        // 3. Swap rows col and pivot.
        TRY(kernels::swap_rows(M, col, pivot));

        // 4. Clear the column above and below the pivot; the pivot row is not scaled.
        PyValue pivot_row = TRY(item(M, col));
        PyValue pivot_entry = TRY(item(pivot_row, col));
        for (std::int64_t r = 0; r < n; ++r) {
            if (r == col) continue;
            PyValue row = TRY(item(M, r));
            PyValue entry = TRY(item(row, col));
            if (is_zero(entry)) continue;
            PyValue f = TRY(py_truediv(entry, pivot_entry));
            TRY(kernels::subtract_multiple(row, f, pivot_row, col, n));
        }
    }

    // M is diagonal now: x_i = M[i][n] / M[i][i].
    ValueVec x;
    for (std::int64_t i = 0; i < n; ++i) x.push_back(TRY(py_truediv(TRY(item(M, i, n)), TRY(item(M, i, i)))));
    return new_list(std::move(x));
}

Result<LinearFit> least_squares_exact(const PyValue& X, const PyValue& y) {
    // 1. d features, p = d + 1 unknowns (the intercept first).
    const std::int64_t d = TRY(kernels::length(TRY(item(X, 0))));
    const std::int64_t p = d + 1;

    // 2. Design rows [1, x_1, ..., x_d] in Fractions.
    ValueVec design;
    for (const PyValue& row : TRY(iterate(X))) {
        ValueVec features;
        for (const PyValue& x : TRY(iterate(row))) features.push_back(TRY(to_fraction(x)));
        PyValue one = new_list({TRY(exact(py_int(1)))});
        design.push_back(TRY(py_add(one, new_list(std::move(features)))));
    }

    // 3. Normal matrix Z^T Z, both triangles computed.
    ValueVec normal;
    for (std::int64_t i = 0; i < p; ++i) {
        ValueVec normal_row;
        for (std::int64_t j = 0; j < p; ++j) {
            ValueVec products;
            for (const PyValue& a : design) products.push_back(TRY(py_mul(TRY(item(a, i)), TRY(item(a, j)))));
            normal_row.push_back(TRY(py_sum(new_list(std::move(products)))));
        }
        normal.push_back(new_list(std::move(normal_row)));
    }

    // 4. Right-hand side Z^T y.
    const ValueVec pairs = TRY(kernels::zip_pairs(new_list(design), y));
    ValueVec rhs;
    for (std::int64_t i = 0; i < p; ++i) {
        ValueVec products;
        for (const PyValue& pair : pairs) {
            products.push_back(TRY(py_mul(TRY(item(kernels::first_of(pair), i)), TRY(to_fraction(kernels::second_of(pair))))));
        }
        rhs.push_back(TRY(py_sum(new_list(std::move(products)))));
    }

    // 5-6. beta = (b, w_1, ..., w_d).
    PyValue beta = TRY(solve_exact(new_list(std::move(normal)), new_list(std::move(rhs))));
    return LinearFit{TRY(py_slice(beta, 1, std::nullopt)), TRY(item(beta, 0))};
}

}  // namespace dsml
