#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// m 2^shift / n, canonical.
mpq_class scaled_over(const mpz_class& m, long shift, std::size_t n) {
    mpq_class q(m, mpz_class(static_cast<unsigned long>(n)));
    q.canonicalize();
    return kernels::times_power_of_two(std::move(q), shift);
}

}  // namespace

PyResult ml_ridge_regression(PyValue X, PyValue y, PyValue alpha) {
    // X (two rows at least), y, one value per row, a finite alpha >= 0.
    const auto [Xc, yc] = TRY(linear::check_samples(X, y, 2, "y needs one value per row of X"));
    TRY(check_finite("alpha", new_tuple({alpha})));
    TRY(require(TRY(py_le(py_int(0), alpha)), "alpha must be >= 0"));

    // Exact values: X as integers over one power of two (M 2^shift), y as Fractions.
    const std::size_t n = Xc.list().items.size();
    const std::size_t d = Xc.list().items[0].list().items.size();
    ValueVec zeros(d, py_float(0.0));
    const ExactLinearModel m = TRY(exact_linear_model(Xc, yc, new_list(std::move(zeros)), py_int(0)));
    // What the runtime would count: means, centring, the normal matrix and the right side,
    // the intercept and the training error (the solver charges its own).
    TRY(kernels::take_steps(2 * n * d + n + 2 * n * d + 2 * n * d * d + d + n * (3 * d + 1) + 2 * d + 2 * n * (d + 3) + 1));

    // With column sums s_j of M, Xc_rj = (n M_rj - s_j) 2^shift / n, so the centred
    // products sum to (n S_ik - s_i s_k) 2^(2 shift) / n with S = M^T M: the same Fractions,
    // without a gcd per term.
    std::vector<mpz_class> s(d, 0);
    for (const auto& row : m.X)
        for (std::size_t j = 0; j < d; ++j) s[j] += row[j];
    mpq_class ybar = 0;
    for (const mpq_class& v : m.y) ybar += v;
    ybar /= static_cast<unsigned long>(n);
    const mpq_class ridge = TRY(to_fraction(alpha)).frac();
    ValueVec A, c;
    for (std::size_t i = 0; i < d; ++i) {
        ValueVec row;
        for (std::size_t k = 0; k < d; ++k) {
            mpz_class S = 0;
            for (const auto& r : m.X) mpz_addmul(S.get_mpz_t(), r[i].get_mpz_t(), r[k].get_mpz_t());
            mpq_class a = scaled_over(S * static_cast<unsigned long>(n) - s[i] * s[k], 2 * m.x_exponent, n);
            if (i == k) a += ridge;
            row.push_back(new_fraction(a));
        }
        A.push_back(new_list(std::move(row)));
        // c_i = sum_r Xc_ri (y_r - ybar) = (sum_r M_ri y_r - s_i ybar) 2^shift.
        mpq_class t = 0;
        for (std::size_t r = 0; r < n; ++r) t += mpq_class(m.X[r][i]) * m.y[r];
        t -= mpq_class(s[i]) * ybar;
        c.push_back(new_fraction(scaled_over(t.get_num(), m.x_exponent, 1) / t.get_den()));
    }

    // The exact solve; singular only for alpha = 0.
    const PyValue w = TRY(solve_exact(new_list(std::move(A)), new_list(std::move(c))));
    std::vector<mpq_class> weights;
    for (const PyValue& v : w.list().items) weights.push_back(v.frac());

    // b = ybar - mean . w; the training error uses the uncentred rows and b.
    mpq_class b = ybar;
    for (std::size_t j = 0; j < d; ++j) b -= scaled_over(s[j], m.x_exponent, n) * weights[j];
    const mpq_class train_mse = mean_square(exact_residuals(m, weights, b));
    // Fitted values scale with y: a weight, the intercept or the error without a normal float refuses.
    // An output past the normal floats names the input off the others' scale.
    const std::string_view blamed = kernels::farthest_from_unit({{"X", &Xc}, {"y", &yc}, {"alpha", &alpha}});
    const auto checked = [blamed](const PyValue& v) { return kernels::normal_or_refused(v, blamed); };
    return tidy_result(named_results(
        {{"w", TRY(checked(w))}, {"b", TRY(checked(new_fraction(b)))}, {"train_mse", TRY(checked(new_fraction(train_mse)))}}));
}

}  // namespace dsml
