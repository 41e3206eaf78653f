#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/selection/exact_sum.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_loocv_linear_regression(PyValue X, PyValue y) {
    X = TRY(check_matrix("X", X, 1, 1));
    y = TRY(check_vector("y", y, 1));
    const std::int64_t n = TRY(kernels::length(X));
    const std::int64_t d = TRY(kernels::length(TRY(kernels::item(X, 0))));
    TRY(require(TRY(kernels::length(y)) == n, "y needs one value per row of X"));
    TRY(require(d + 3 <= n, "LOOCV needs at least d + 3 samples"));

    // The design rows A_i = [1, M_i] (x_i = M_i 2^shift) and targets y_i = Y_i 2^y_shift as whole
    // numbers, and the normal system G = sum A_i A_i^T with its right side c = sum A_i Y_i.
    const WholeDesign design = whole_design(X, y);
    const std::size_t p = std::size_t(d + 1), rows = std::size_t(n);
    // What the runtime would count: the normal equations twice (the inverse's and the fit's),
    // p + 1 eliminations, then per sample the leverage, the prediction and the error's terms.
    TRY(kernels::take_steps(4 * (p * p * rows + p * rows) + (p + 1) * elimination_steps(p, 1) +
                            rows * (3 * p * p + 2 * p + 5)));

    // One elimination of [G | I | c]: adj = det G^-1 (whole) in the first p columns, and
    // det beta' = det G^-1 c in the last, the fit on the design rows being beta' 2^y_shift.
    std::vector<std::vector<mpz_class>> system = whole_normal_system(design);
    for (std::size_t j = 0; j < p; ++j) {
        mpz_class rhs = std::move(system[j][p]);
        system[j].resize(p);
        for (std::size_t c = 0; c < p; ++c) system[j].emplace_back(c == j ? 1 : 0);
        system[j].push_back(std::move(rhs));
    }
    const std::optional<WholeSolution> solved = solve_whole(std::move(system));
    TRY(require(solved.has_value(), kSingularSystem));
    const mpz_class& det = solved->det;
    const std::vector<mpz_class>& beta = solved->x[p];

    // Per sample, with q = A^T adj A: h_ii = q / det, and the prediction A . beta' / det 2^y_shift,
    // so the left-out error e_i / (1 - h_ii) is (A . beta' - Y det) 2^y_shift / (det - q).
    std::vector<mpq_class> terms;
    terms.reserve(rows);
    mpz_class inner, q, error;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::vector<mpz_class>& A = design.A[i];
        q = 0;
        for (std::size_t j = 0; j < p; ++j) {
            if (A[j] == 0) continue;
            inner = 0;
            for (std::size_t c = 0; c < p; ++c) mpz_addmul(inner.get_mpz_t(), solved->x[c][j].get_mpz_t(), A[c].get_mpz_t());
            mpz_addmul(q.get_mpz_t(), A[j].get_mpz_t(), inner.get_mpz_t());
        }
        mpz_sub(q.get_mpz_t(), det.get_mpz_t(), q.get_mpz_t());
        TRY(require(q != 0, "a sample has leverage 1: leaving it out makes the fit undetermined"));
        error = 0;
        for (std::size_t j = 0; j < p; ++j) mpz_addmul(error.get_mpz_t(), A[j].get_mpz_t(), beta[j].get_mpz_t());
        mpz_submul(error.get_mpz_t(), design.Y[i].get_mpz_t(), det.get_mpz_t());
        // (error 2^y_shift / q)^2, its denominator left unreduced.
        mpq_class& term = terms.emplace_back();
        mpz_mul(term.get_num_mpz_t(), error.get_mpz_t(), error.get_mpz_t());
        mpz_mul(term.get_den_mpz_t(), q.get_mpz_t(), q.get_mpz_t());
        if (design.y_shift >= 0) mpz_mul_2exp(term.get_num_mpz_t(), term.get_num_mpz_t(), mp_bitcnt_t(2 * design.y_shift));
        else mpz_mul_2exp(term.get_den_mpz_t(), term.get_den_mpz_t(), mp_bitcnt_t(-2 * design.y_shift));
    }

    // PRESS and PRESS / n, each the exact value rounded once.
    const kernels::RoundedSum press = TRY(kernels::rounded_sum(terms, 1));
    const kernels::RoundedSum loocv_mse = TRY(kernels::rounded_sum(terms, (unsigned long)rows));
    // Squared errors scale with y, and grow with an x far off the others' scale (the fit without
    // it predicts there from the rest): the input off scale is named.
    const std::string_view blamed = kernels::blamed_input({{"X", X}, {"y", y}});
    // Each rounded once: below the normal floats it is so exactly, and shown as 0 beside a normal one.
    const auto marked = [](const kernels::RoundedSum& s) { return py_float(kernels::marked_if_below(s.value, s.nonzero ? 1 : 0)); };
    // Each float rounded once from its exact value, which decides a digit near a midpoint.
    const auto exact_press = [&](std::size_t) -> Result<mpq_class> { return kernels::exact_mean(terms, 1); };
    const auto exact_mse = [&](std::size_t) -> Result<mpq_class> { return kernels::exact_mean(terms, (unsigned long)rows); };
    const auto size_of = [&](unsigned long n) {
        return [&terms, n]() -> std::optional<long> {
            Result<mpq_class> m = kernels::exact_mean(terms, n);
            return m.ok() ? decimal_magnitude(new_fraction(m.value())) : std::nullopt;
        };
    };
    return tidy_result(TRY(kernels::shown_or_refused({{"press", marked(press), blamed, size_of(1)},
                                                      {"loocv_mse", marked(loocv_mse), blamed, size_of((unsigned long)rows)}})),
                       {{"press", rounded_once(exact_press)}, {"loocv_mse", rounded_once(exact_mse)}});
}

}  // namespace dsml
