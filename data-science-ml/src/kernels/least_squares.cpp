#include "dsml/kernels/least_squares.h"

#include <algorithm>
#include <iterator>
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

}  // namespace

std::optional<WholeSolution> solve_whole(std::vector<std::vector<mpz_class>> M) {
    const std::size_t n = M.size();
    const std::size_t width = n ? M[0].size() : 0;
    // A symmetric A stays symmetric under elimination without swaps (normal matrices, which
    // are positive definite, never swap): only the upper triangle is formed, half the work,
    // with M[k][i] standing for M[i][k].
    bool symmetric = true;
    for (std::size_t i = 0; i < n && symmetric; ++i)
        for (std::size_t j = 0; j < i && symmetric; ++j) symmetric = M[i][j] == M[j][i];
    mpz_class previous = 1, t;
    for (std::size_t k = 0; k < n; ++k) {
        if (symmetric && M[k][k] == 0) {
            // A swap is coming: the lower triangle from here on is needed again.
            for (std::size_t i = k; i < n; ++i)
                for (std::size_t j = k; j < i; ++j) M[i][j] = M[j][i];
            symmetric = false;
        }
        // Pivot: the first row from the diagonal down whose entry is not zero.
        std::size_t pivot = k;
        while (pivot < n && M[pivot][k] == 0) ++pivot;
        if (pivot == n) return std::nullopt;
        std::swap(M[k], M[pivot]);
        const mpz_class& top = M[k][k];
        for (std::size_t i = k + 1; i < n; ++i) {
            std::vector<mpz_class>& row = M[i];
            const mpz_class& factor = symmetric ? M[k][i] : row[k];
            for (std::size_t j = symmetric ? i : k + 1; j < width; ++j) {
                // (top row_j - row_k top_j) / previous, exact by the minors' identity.
                mpz_mul(t.get_mpz_t(), top.get_mpz_t(), row[j].get_mpz_t());
                mpz_submul(t.get_mpz_t(), factor.get_mpz_t(), M[k][j].get_mpz_t());
                mpz_divexact(row[j].get_mpz_t(), t.get_mpz_t(), previous.get_mpz_t());
            }
            if (!symmetric) row[k] = 0;
        }
        previous = top;
    }
    WholeSolution out;
    out.det = 1;
    if (n == 0) return out;
    out.det = M[n - 1][n - 1];
    // Back substitution: det times each unknown is whole (Cramer), so each division is exact.
    for (std::size_t r = n; r < width; ++r) {
        std::vector<mpz_class> x(n);
        // The last unknown is the last row's entry itself (its divisor is det).
        x[n - 1] = M[n - 1][r];
        for (std::size_t i = n - 1; i-- > 0;) {
            mpz_mul(t.get_mpz_t(), out.det.get_mpz_t(), M[i][r].get_mpz_t());
            for (std::size_t j = i + 1; j < n; ++j) mpz_submul(t.get_mpz_t(), M[i][j].get_mpz_t(), x[j].get_mpz_t());
            mpz_divexact(x[i].get_mpz_t(), t.get_mpz_t(), M[i][i].get_mpz_t());
        }
        out.x.push_back(std::move(x));
    }
    return out;
}

std::uint64_t elimination_steps(std::uint64_t n, std::uint64_t m) {
    std::uint64_t steps = 0;
    for (std::uint64_t col = 0; col < n; ++col) steps += (n - 1) * (1 + 2 * (n - col + m));
    return steps + n * m;
}

PyResult solve_exact(const PyValue& A, const PyValue& c) {
    // Each row of [A | c] in whole numbers: the row times the least common multiple of its
    // denominators (a power of two for floats), which leaves the solution as it is.
    const std::int64_t n = TRY(kernels::length(A));
    std::vector<std::vector<mpz_class>> rows;
    std::vector<mpq_class> row;
    for (std::int64_t i = 0; i < n; ++i) {
        row.clear();
        for (const PyValue& x : TRY(iterate(TRY(item(A, i))))) row.push_back(TRY(exact(x)).frac());
        row.push_back(TRY(exact(TRY(item(c, i)))).frac());
        mpz_class common = 1;
        for (const mpq_class& q : row) mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), q.get_den_mpz_t());
        std::vector<mpz_class>& whole = rows.emplace_back();
        for (const mpq_class& q : row) whole.push_back(q.get_num() * (common / q.get_den()));
    }
    TRY(kernels::take_steps(elimination_steps(std::uint64_t(n), 1)));
    const std::optional<WholeSolution> s = solve_whole(std::move(rows));
    TRY(require(s.has_value(), kSingularSystem));
    ValueVec x;
    if (n == 0) return new_list(std::move(x));
    for (const mpz_class& v : s->x[0]) {
        mpq_class q(v, s->det);
        q.canonicalize();
        x.push_back(new_fraction(std::move(q)));
    }
    return new_list(std::move(x));
}

WholeDesign whole_design(const PyValue& X, const PyValue& y) {
    WholeDesign out;
    kernels::ScaledRows x = kernels::scaled_rows(X);
    ValueVec target_rows;
    for (const PyValue& t : y.list().items) target_rows.push_back(new_list({t}));
    kernels::ScaledRows t = kernels::scaled_rows(new_list(std::move(target_rows)));
    // Targets beyond the rows are not part of the design.
    const std::size_t n = std::min(x.M.size(), t.M.size());
    for (std::size_t i = 0; i < n; ++i) out.Y.push_back(std::move(t.M[i][0]));
    out.y_shift = t.shift;
    // Design row [1, M_i]: the intercept's column left at 1, not scaled with the features, keeps
    // every minor through it smaller by the features' span (with mixed scales, a sixth of the solve).
    out.shift = x.shift;
    for (std::vector<mpz_class>& row : x.M) {
        std::vector<mpz_class>& a = out.A.emplace_back();
        a.reserve(row.size() + 1);
        a.emplace_back(1);
        a.insert(a.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
    }
    return out;
}

namespace {

// Adds sign times design row i's terms to the upper triangle of G and to c.
void add_design_row(std::vector<std::vector<mpz_class>>& M, const WholeDesign& d, std::size_t i, int sign) {
    const std::vector<mpz_class>& a = d.A[i];
    const std::size_t p = a.size();
    for (std::size_t j = 0; j < p; ++j) {
        if (a[j] == 0) continue;
        const auto op = sign > 0 ? mpz_addmul : mpz_submul;
        for (std::size_t k = j; k < p; ++k) op(M[j][k].get_mpz_t(), a[j].get_mpz_t(), a[k].get_mpz_t());
        if (i < d.Y.size()) op(M[j][p].get_mpz_t(), a[j].get_mpz_t(), d.Y[i].get_mpz_t());
    }
}

void mirror(std::vector<std::vector<mpz_class>>& M) {
    for (std::size_t j = 0; j < M.size(); ++j)
        for (std::size_t k = 0; k < j; ++k) M[j][k] = M[k][j];
}

}  // namespace

std::vector<std::vector<mpz_class>> whole_normal_system(const WholeDesign& d) {
    const std::size_t p = d.A.empty() ? 0 : d.A[0].size();
    std::vector<std::vector<mpz_class>> M(p, std::vector<mpz_class>(p + 1));
    for (std::size_t i = 0; i < d.A.size(); ++i) add_design_row(M, d, i, +1);
    mirror(M);
    return M;
}

void remove_design_rows(std::vector<std::vector<mpz_class>>& M, const WholeDesign& d, std::size_t first,
                        std::size_t last) {
    for (std::size_t i = first; i < last; ++i) add_design_row(M, d, i, -1);
    mirror(M);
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

// The exponent of design column j's power of two: 0 for the intercept's column of 1s.
long column_shift(std::size_t j, long shift) { return j == 0 ? 0 : shift; }

// The normal equations of float rows and targets from their whole numbers: every sum of
// products is then a sum of whole numbers, with no common denominator to find per addition,
// and every entry is still the exact one.
Result<NormalEquations> scaled_normal_equations(const PyValue& X, const PyValue& y) {
    const WholeDesign d = whole_design(X, y);
    const std::size_t p = d.A.empty() ? 0 : d.A[0].size();
    // A product and an addition per term, as the sums one by one would count them.
    TRY(kernels::take_steps(2 * (p * p * d.A.size() + p * d.Y.size())));
    const std::vector<std::vector<mpz_class>> M = whole_normal_system(d);
    ValueVec rows, rhs;
    for (std::size_t j = 0; j < p; ++j) {
        ValueVec entries;
        for (std::size_t k = 0; k < p; ++k)
            entries.push_back(kernels::scaled_value(M[j][k], column_shift(j, d.shift) + column_shift(k, d.shift)));
        rows.push_back(new_list(std::move(entries)));
        rhs.push_back(kernels::scaled_value(M[j][p], column_shift(j, d.shift) + d.y_shift));
    }
    return NormalEquations{new_list(std::move(rows)), new_list(std::move(rhs))};
}

}  // namespace

Result<NormalEquations> normal_equations(const PyValue& X, const PyValue& y) {
    // d features, p = d + 1 unknowns (the intercept first).
    const std::int64_t d = TRY(kernels::length(TRY(item(X, 0))));
    const std::int64_t p = d + 1;
    if (all_floats(X) && y.is(Kind::List) && all_floats(new_list({y}))) return scaled_normal_equations(X, y);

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
