#include "dsml/kernels/least_squares.h"

#include <algorithm>
#include <vector>

#include "dsml/checks.h"
#include "kernels/list_ops.h"
#include "kernels/step_budget.h"
#include "list_ops.h"
#include "scaled_rows.h"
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
    // The augmented matrix [A | c] in Fractions, a fresh structure.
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
        // Pivot: the first row from the diagonal down whose entry is not exactly zero.
        std::int64_t pivot = col;
        while (pivot < n && is_zero(TRY(item(M, pivot, col)))) ++pivot;
        TRY(require(pivot < n, kSingularSystem));

        // Swap rows col and pivot.
        TRY(kernels::swap_rows(M, col, pivot));

        // Clear the column above and below the pivot; the pivot row is not scaled.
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

namespace {

bool all_floats(const PyValue& rows) {
    for (const PyValue& row : rows.list().items) {
        if (!row.is(Kind::List)) return false;
        for (const PyValue& x : row.list().items)
            if (!x.is(Kind::Float)) return false;
    }
    return true;
}

// The normal equations of float rows and targets as integers over one power of two each:
// every sum of products is then a sum of whole numbers, with no common denominator to find
// per addition, and every entry is still the exact one.
Result<NormalEquations> scaled_normal_equations(const PyValue& X, const PyValue& y, std::int64_t p) {
    const kernels::ScaledRows x = kernels::scaled_rows(X);
    ValueVec target_rows;
    for (const PyValue& t : y.list().items) target_rows.push_back(new_list({t}));
    const kernels::ScaledRows t = kernels::scaled_rows(new_list(std::move(target_rows)));
    const std::size_t n = std::min(x.M.size(), t.M.size());
    const std::size_t p_size = std::size_t(p);
    // Design row [2^-shift, M_i] scaled by 2^shift, with shift <= 0 so that the 1 stays whole.
    const long shift = std::min(x.shift, 0L);
    mpz_class one;
    mpz_ui_pow_ui(one.get_mpz_t(), 2, (unsigned long)(-shift));
    std::vector<std::vector<mpz_class>> A(x.M.size());
    for (std::size_t i = 0; i < x.M.size(); ++i) {
        A[i].reserve(p_size);
        A[i].push_back(one);
        for (const mpz_class& m : x.M[i]) {
            mpz_class v = m;
            mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), mp_bitcnt_t(x.shift - shift));
            A[i].push_back(std::move(v));
        }
    }
    std::vector<std::vector<mpz_class>> G(p_size, std::vector<mpz_class>(p_size));
    std::vector<mpz_class> c(p_size);
    for (std::size_t j = 0; j < p_size; ++j) {
        for (std::size_t k = j; k < p_size; ++k) {
            mpz_class& g = G[j][k];
            for (const std::vector<mpz_class>& a : A) mpz_addmul(g.get_mpz_t(), a[j].get_mpz_t(), a[k].get_mpz_t());
            if (k != j) G[k][j] = g;
        }
        for (std::size_t i = 0; i < n; ++i) mpz_addmul(c[j].get_mpz_t(), A[i][j].get_mpz_t(), t.M[i][0].get_mpz_t());
    }
    // A product and an addition per term, as the sums one by one would count them.
    TRY(kernels::take_steps(2 * (p_size * p_size * A.size() + p_size * n)));
    NormalEquations out;
    ValueVec rows;
    for (const std::vector<mpz_class>& row : G) {
        ValueVec entries;
        for (const mpz_class& g : row) entries.push_back(kernels::scaled_value(g, 2 * shift));
        rows.push_back(new_list(std::move(entries)));
    }
    ValueVec rhs;
    for (const mpz_class& v : c) rhs.push_back(kernels::scaled_value(v, shift + t.shift));
    return NormalEquations{new_list(std::move(rows)), new_list(std::move(rhs))};
}

}  // namespace

Result<NormalEquations> normal_equations(const PyValue& X, const PyValue& y) {
    // d features, p = d + 1 unknowns (the intercept first).
    const std::int64_t d = TRY(kernels::length(TRY(item(X, 0))));
    const std::int64_t p = d + 1;
    if (all_floats(X) && y.is(Kind::List) && all_floats(new_list({y}))) return scaled_normal_equations(X, y, p);

    // Design rows [1, x_1, ..., x_d] in Fractions.
    ValueVec design;
    for (const PyValue& row : TRY(iterate(X))) {
        ValueVec features;
        for (const PyValue& x : TRY(iterate(row))) features.push_back(TRY(to_fraction(x)));
        PyValue one = new_list({TRY(exact(py_int(1)))});
        design.push_back(TRY(py_add(one, new_list(std::move(features)))));
    }

    // Normal matrix Z^T Z, both triangles computed.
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

    // Right-hand side Z^T y.
    const ValueVec pairs = TRY(kernels::zip_pairs(new_list(design), y));
    ValueVec rhs;
    for (std::int64_t i = 0; i < p; ++i) {
        ValueVec products;
        for (const PyValue& pair : pairs) {
            products.push_back(TRY(py_mul(TRY(item(kernels::first_of(pair), i)), TRY(to_fraction(kernels::second_of(pair))))));
        }
        rhs.push_back(TRY(py_sum(new_list(std::move(products)))));
    }
    return NormalEquations{new_list(std::move(normal)), new_list(std::move(rhs))};
}

Result<LinearFit> least_squares_exact(const PyValue& X, const PyValue& y) {
    const NormalEquations system = TRY(normal_equations(X, y));
    // beta = (b, w_1, ..., w_d).
    PyValue beta = TRY(solve_exact(system.G, system.c));
    return LinearFit{TRY(py_slice(beta, 1, std::nullopt)), TRY(item(beta, 0))};
}

}  // namespace dsml
