#include <algorithm>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/selection/exact_sum.h"
#include "kernels/selection/fit_error.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

PyResult exact_int(std::int64_t v) {
    const PyValue x = py_int(v);
    return py_fraction(std::span<const PyValue>(&x, 1));
}

}  // namespace

PyResult ml_loocv_linear_regression(PyValue X, PyValue y) {
    X = TRY(check_matrix("X", X, 1, 1));
    y = TRY(check_vector("y", y, 1));
    const std::int64_t n = TRY(kernels::length(X));
    const std::int64_t d = TRY(kernels::length(TRY(kernels::item(X, 0))));
    TRY(require(TRY(kernels::length(y)) == n, "y needs one value per row of X"));
    TRY(require(d + 3 <= n, "LOOCV needs at least d + 3 samples"));

    // The normal matrix G = sum of a a^T over the design rows a = (1, x_1, ..., x_d).
    const PyValue G = TRY(normal_equations(X, y)).G;

    // G^-1 column by column; a singular G fails at the first solve.
    const PyValue one = TRY(exact_int(1)), zero = TRY(exact_int(0));
    std::vector<std::vector<mpq_class>> inverse(std::size_t(d + 1));  // inverse[c][j] = (G^-1)_jc
    for (std::int64_t c = 0; c <= d; ++c) {
        ValueVec unit;
        for (std::int64_t i = 0; i <= d; ++i) unit.push_back(i == c ? one : zero);
        const PyValue column = TRY(solve_exact(G, new_list(std::move(unit))));
        for (const PyValue& g : column.list().items) inverse[std::size_t(c)].push_back(g.frac());
    }

    // The fit on all samples: its normal matrix is G, so it no longer fails.
    const LinearFit fit = TRY(least_squares_exact(X, y));

    // Leverages h_ii = a_i^T G^-1 a_i over whole numbers: G^-1 = N / D with one common
    // denominator D, and the rows of X over one power of two, so no sum needs a gcd.
    const std::size_t p = std::size_t(d + 1);
    mpz_class D = 1;
    for (const auto& column : inverse)
        for (const mpq_class& g : column) mpz_lcm(D.get_mpz_t(), D.get_mpz_t(), g.get_den_mpz_t());
    std::vector<std::vector<mpz_class>> N(p, std::vector<mpz_class>(p));  // N[j][c] = D (G^-1)_jc
    for (std::size_t c = 0; c < p; ++c)
        for (std::size_t j = 0; j < p; ++j) N[j][c] = inverse[c][j].get_num() * (D / inverse[c][j].get_den());
    const kernels::ScaledRows x = kernels::scaled_rows(X);
    const long shift = std::min(x.shift, 0L);  // design rows a_i = A_i 2^shift, the 1 included
    mpz_class unit_entry;
    mpz_ui_pow_ui(unit_entry.get_mpz_t(), 2, (unsigned long)(-shift));
    // Two products and an addition per term of the sum, as one by one.
    TRY(kernels::take_steps(3 * p * p * std::size_t(n)));

    // Each left-out error from the one fit: e_i / (1 - h_ii).
    std::vector<mpq_class> terms;
    std::vector<mpz_class> A(p);
    mpz_class inner, total;
    for (std::int64_t i = 0; i < n; ++i) {
        A[0] = unit_entry;
        for (std::size_t j = 1; j < p; ++j)
            mpz_mul_2exp(A[j].get_mpz_t(), x.M[std::size_t(i)][j - 1].get_mpz_t(), mp_bitcnt_t(x.shift - shift));
        total = 0;
        for (std::size_t j = 0; j < p; ++j) {
            inner = 0;
            for (std::size_t c = 0; c < p; ++c) mpz_addmul(inner.get_mpz_t(), N[j][c].get_mpz_t(), A[c].get_mpz_t());
            mpz_addmul(total.get_mpz_t(), A[j].get_mpz_t(), inner.get_mpz_t());
        }
        mpq_class leverage(total, D);
        leverage.canonicalize();
        mpq_div_2exp(leverage.get_mpq_t(), leverage.get_mpq_t(), mp_bitcnt_t(-2 * shift));
        TRY(require(leverage != 1, "a sample has leverage 1: leaving it out makes the fit undetermined"));
        const PyValue e = TRY(kernels::fit_error(fit, TRY(kernels::item(X, i)), TRY(kernels::item(y, i))));
        const PyValue left_out = TRY(py_truediv(e, TRY(py_sub(py_int(1), new_fraction(std::move(leverage))))));
        terms.push_back(TRY(py_pow(left_out, py_int(2))).frac());
    }

    // The running sum of the squared left-out errors, whose denominator grows with every sample.
    const PyValue press = new_fraction(TRY(kernels::exact_sum(std::move(terms))));

    const PyValue loocv_mse = TRY(py_truediv(press, py_int(n)));
    // Squared errors scale with y (scaling X as well leaves the leverages).
    return tidy_result(named_results({{"press", TRY(kernels::normal_or_refused(press, "y"))},
                                      {"loocv_mse", TRY(kernels::normal_or_refused(loocv_mse, "y"))}}));
}

}  // namespace dsml
