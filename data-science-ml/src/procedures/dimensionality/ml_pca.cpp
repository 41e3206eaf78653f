#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/jacobi_eigen.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/column_moments.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/dimensionality.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The decomposition's sweeps are bounded by the number of features.
constexpr std::int64_t kMaxFeatures = 8;

// The sample covariance, exact, each entry rounded to a float once:
// C[j][k] = (n sum M_rj M_rk - S1_j S1_k) 2^(2 shift) / (n (n - 1)).
PyValue sample_covariance(const kernels::ColumnMoments& m) {
    const std::size_t n = m.F.M.size();
    const std::size_t d = m.F.M[0].size();
    const std::int64_t count = std::int64_t(n);
    ValueVec rows;
    for (std::size_t j = 0; j < d; ++j) {
        ValueVec row;
        for (std::size_t k = 0; k < d; ++k) {
            mpz_class cross = 0;
            for (std::size_t r = 0; r < n; ++r) mpz_addmul(cross.get_mpz_t(), m.F.M[r][j].get_mpz_t(), m.F.M[r][k].get_mpz_t());
            const mpq_class c =
                kernels::scaled_value(count * cross - m.S1[j] * m.S1[k], 2 * m.F.shift).frac() / (count * (count - 1));
            row.push_back(py_float(rational_to_double(c.get_num(), c.get_den())));
        }
        rows.push_back(new_list(std::move(row)));
    }
    return new_list(std::move(rows));
}

}  // namespace

PyResult ml_pca(PyValue X) {
    // At least three rows and one column of finite numbers.
    PyValue rows = TRY(check_matrix("X", X, 3, 1));
    const std::int64_t n = std::int64_t(rows.list().items.size());
    const std::int64_t d = std::int64_t(rows.list().items[0].list().items.size());
    // More samples than features, and few enough features for the decomposition.
    TRY(require(TRY(py_lt(py_int(d), py_int(n))), "PCA here needs more samples than features"));
    TRY(require(TRY(py_le(py_int(d), py_int(kMaxFeatures))), "at most 8 features"));
    // The decomposition of the samples scaled by 2^k, their largest magnitude in [0.5, 1): the
    // eigenvalue step squares the covariance, so only samples near 1 keep every step normal.
    // Variances scale back by 2^-2k and scores by 2^-k; directions and shares do not move.
    if (!kernels::range_exponent(rows)) return outside_range("X");
    std::vector<double> entries;
    for (const PyValue& row : rows.list().items)
        for (const PyValue& x : row.list().items) entries.push_back(x.float_value());
    const std::optional<int> k = -kernels::largest_exponent(entries);
    if (*k != 0) rows = kernels::rows_times_power_of_two(rows, *k);

    // Exact means and covariance: per column n sums and a quotient; per entry of C two
    // differences, a product and a sum per sample, and a quotient.
    TRY(kernels::take_steps(std::uint64_t(d * d * (4 * n + 1) + d * (n + 1))));
    const kernels::ColumnMoments moments = kernels::column_moments(rows);
    const PyValue C = sample_covariance(moments);

    // Eigenvalues descending; equal ones keep their index order (a stable sort).
    const EigenDecomposition eig = TRY(jacobi_eigen(C));
    const PyValue order = TRY(py_sorted_key(range_list(0, d, 1), eigenvalue_order_key(eig.eigenvalues), false));
    ValueVec lam;
    for (const PyValue& i : order.list().items) lam.push_back(TRY(py_getitem(eig.eigenvalues, i)));

    // Full rank: the smallest variance is above 1e-10 of the largest.
    TRY(require(TRY(py_lt(TRY(py_mul(py_float(1e-10), lam.front())), lam.back())),
                "the data are rank-deficient: a component's variance is zero to rounding"));
    // A unique first direction: the two largest variances apart by more than 1e-6 of the largest.
    if (d > 1)
        TRY(require(TRY(py_lt(TRY(py_mul(py_float(1e-6), lam[0])), TRY(py_sub(lam[0], lam[1])))),
                    "the two largest variances are equal: the first component is not unique"));

    // The first direction, its largest entry made positive.
    ValueVec v;
    for (std::int64_t i = 0; i < d; ++i)
        v.push_back(TRY(py_getitem(TRY(py_getitem(eig.vectors, py_int(i))), order.list().items[0])));
    const PyValue component = TRY(orient_component(new_list(std::move(v))));
    // The total variance, correctly rounded.
    const PyValue total = TRY(py_fsum(new_list(lam)));
    // Each centred sample, rounded once per entry, projected with a correctly rounded sum.
    ValueVec scores;
    for (std::int64_t r = 0; r < n; ++r) {
        ValueVec terms;
        for (std::int64_t j = 0; j < d; ++j)
            terms.push_back(TRY(py_mul(py_float(moments.deviation_float(std::size_t(r), std::size_t(j))),
                                       component.list().items[std::size_t(j)])));
        scores.push_back(TRY(py_fsum(new_list(std::move(terms)))));
    }
    // Each share of the total.
    ValueVec ratio;
    for (const PyValue& l : lam) ratio.push_back(TRY(py_truediv(l, total)));
    auto scaled_back = [](ValueVec& values, int exponent) -> Status {
        for (PyValue& v : values) v = py_float(TRY(kernels::scaled_back(TRY(to_f64(v)), exponent, "X")));
        return {};
    };
    if (*k != 0) {
        TRY(scaled_back(lam, -2 * *k));
        TRY(scaled_back(scores, -*k));
    }
    return tidy_result(named_results({{"explained_variance", new_list(std::move(lam))},
                                      {"explained_variance_ratio", new_list(std::move(ratio))},
                                      {"component_1", component},
                                      {"scores_1", new_list(std::move(scores))}}));
}

}  // namespace dsml
