#include <algorithm>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/selection.h"

namespace dsml {

using namespace qn;

namespace {

// v 2^(2 shift) / divisor, reduced.
PyValue scaled_ratio(const mpz_class& v, long shift, const mpz_class& divisor) {
    mpq_class r(v, divisor);
    r.canonicalize();
    if (shift >= 0) mpq_mul_2exp(r.get_mpq_t(), r.get_mpq_t(), mp_bitcnt_t(2 * shift));
    else mpq_div_2exp(r.get_mpq_t(), r.get_mpq_t(), mp_bitcnt_t(-2 * shift));
    return new_fraction(std::move(r));
}

}  // namespace

PyResult ml_bias_variance_decomposition(PyValue P, PyValue f) {
    P = TRY(check_matrix("P", P, 2, 1));
    f = TRY(check_vector("f", f, 1));
    TRY(require(TRY(kernels::length(f)) == TRY(kernels::length(TRY(kernels::item(P, 0)))),
                "f needs one true value per column of P"));

    // Predictions and truths at their exact binary values, written as whole numbers over
    // one power of two: F[r][j] = A[r][j] 2^shift, t[j] = B[j] 2^shift. Every sum below is
    // then a sum of whole numbers, and the three results are each one exact division.
    kernels::ScaledRows a = kernels::scaled_rows(P);
    kernels::ScaledRows b = kernels::scaled_rows(new_list({f}));
    const long shift = std::min(a.shift, b.shift);
    for (auto* rows : {&a, &b})
        for (auto& row : rows->M)
            for (mpz_class& v : row) mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), mp_bitcnt_t(rows->shift - shift));
    const std::vector<mpz_class>& truth = b.M.front();
    const std::size_t m = a.M.size(), k = truth.size();
    const mpz_class models(static_cast<unsigned long>(m)), points(static_cast<unsigned long>(k));

    // With S_j the column sums: mean_j = S_j / m, so
    //   bias^2   = sum_j (S_j - m B_j)^2 / (k m^2)
    //   variance = sum_j sum_r (m A_rj - S_j)^2 / (k m^3)
    //   E mse    = sum_j sum_r (A_rj - B_j)^2 / (k m)       (from the predictions directly)
    mpz_class bias = 0, spread = 0, error = 0, column, d;
    for (std::size_t j = 0; j < k; ++j) {
        column = 0;
        for (const auto& row : a.M) column += row[j];
        d = column - models * truth[j];
        bias += d * d;
        for (const auto& row : a.M) {
            d = models * row[j] - column;
            spread += d * d;
            d = row[j] - truth[j];
            error += d * d;
        }
    }
    // Per point: the column sum and mean, the bias term, then a subtraction and an addition
    // per model for each spread; the divisions per point and over the points.
    TRY(kernels::take_steps(k * (5 * m + 8) + 3));
    // All three scale as squares of the predictions; one below the normal floats is shown as 0
    // beside a normal one. The variance depends on P alone; past the floats the input off the
    // others' scale among those an output depends on is named.
    const std::string_view blamed = kernels::blamed_input({{"P", P}, {"f", f}});
    return tidy_result(TRY(kernels::shown_or_refused({{"bias_squared", scaled_ratio(bias, shift, points * models * models), blamed},
                                                      {"variance", scaled_ratio(spread, shift, points * models * models * models), "P"},
                                                      {"expected_mse", scaled_ratio(error, shift, points * models), blamed}})));
}

}  // namespace dsml
