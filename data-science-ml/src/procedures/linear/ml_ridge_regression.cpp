#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/dyadic.h"
#include "kernels/scaled_rows.h"
#include "qn/base/rational_double.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// num 2^e / den rounded once to a float (den > 0).
double ratio_to_double(const mpz_class& num, long e, const mpz_class& den) {
    mpz_class n = num, d = den;
    if (e >= 0) mpz_mul_2exp(n.get_mpz_t(), n.get_mpz_t(), mp_bitcnt_t(e));
    else mpz_mul_2exp(d.get_mpz_t(), d.get_mpz_t(), mp_bitcnt_t(-e));
    return rational_to_double(n, d);
}

// The same exactly, for the writer's digit near a midpoint.
mpq_class ratio_of(const mpz_class& num, long e, const mpz_class& den) {
    mpq_class q(num, den);
    q.canonicalize();
    if (e >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(e));
    else mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(-e));
    return q;
}

}  // namespace

PyResult ml_ridge_regression(PyValue X, PyValue y, PyValue alpha) {
    // X (two rows at least), y, one value per row, a finite alpha >= 0.
    const auto [Xc, yc] = TRY(linear::check_samples(X, y, 2, "y needs one value per row of X"));
    TRY(check_finite("alpha", new_tuple({alpha})));
    TRY(require(TRY(py_le(py_int(0), alpha)), "alpha must be >= 0"));

    // Exact values as whole numbers over one power of two each: X_rj = M_rj 2^sh (M the design
    // rows without their leading 1), y_r = Y_r 2^ty, alpha = a 2^ea.
    const std::size_t n = Xc.list().items.size();
    const std::size_t d = Xc.list().items[0].list().items.size();
    const WholeDesign design = whole_design(Xc, yc);
    const long sh = design.shift, ty = design.y_shift;
    // alpha is a float or a whole number here, so its exact value is a binary fraction.
    const kernels::Dyadic penalty = kernels::dyadic_of(TRY(to_fraction(alpha))).value();
    // What the runtime would count: means, centring, the normal matrix and the right side,
    // the solve, the intercept and the training error.
    TRY(kernels::take_steps(2 * n * d + n + 2 * n * d + 2 * n * d * d + d + n * (3 * d + 1) + 2 * d + 2 * n * (d + 3) + 1 +
                            elimination_steps(d, 1)));

    // With column sums s_j, the centred products sum to (n S_ik - s_i s_k) 2^(2 sh) / n and the
    // right side to (n T_i - s_i Sy) 2^(sh + ty) / n (S = M^T M, T = M^T Y, Sy = sum Y). Times
    // n 2^-E, E the lower of 2 sh and alpha's exponent, the system is whole:
    // (n S - s s^T) 2^(2 sh - E) + n a 2^(ea - E) I, right side (n T - Sy s), w = w' 2^(sh + ty - E).
    const auto M = [&](std::size_t r, std::size_t j) -> const mpz_class& { return design.A[r][j + 1]; };
    std::vector<mpz_class> s(d, 0);
    mpz_class Sy = 0;
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t j = 0; j < d; ++j) s[j] += M(r, j);
        Sy += design.Y[r];
    }
    const long E = penalty.m == 0 ? 2 * sh : std::min(2 * sh, penalty.e);
    const unsigned long nn = static_cast<unsigned long>(n);
    std::vector<std::vector<mpz_class>> system(d, std::vector<mpz_class>(d + 1));
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t k = i; k < d; ++k) {
            mpz_class& a = system[i][k];
            for (std::size_t r = 0; r < n; ++r) mpz_addmul(a.get_mpz_t(), M(r, i).get_mpz_t(), M(r, k).get_mpz_t());
            a *= nn;
            mpz_submul(a.get_mpz_t(), s[i].get_mpz_t(), s[k].get_mpz_t());
            mpz_mul_2exp(a.get_mpz_t(), a.get_mpz_t(), mp_bitcnt_t(2 * sh - E));
            if (k == i && penalty.m != 0) {
                mpz_class ridge = penalty.m * nn;
                mpz_mul_2exp(ridge.get_mpz_t(), ridge.get_mpz_t(), mp_bitcnt_t(penalty.e - E));
                a += ridge;
            }
            system[k][i] = a;
        }
        mpz_class& c = system[i][d];
        for (std::size_t r = 0; r < n; ++r) mpz_addmul(c.get_mpz_t(), M(r, i).get_mpz_t(), design.Y[r].get_mpz_t());
        c *= nn;
        mpz_submul(c.get_mpz_t(), Sy.get_mpz_t(), s[i].get_mpz_t());
    }

    std::vector<mpz_class> c(d);
    for (std::size_t i = 0; i < d; ++i) c[i] = system[i][d];
    // The exact solve, w_i = x_i 2^f / det; singular only for alpha = 0.
    const std::optional<WholeSolution> solved = solve_whole(std::move(system));
    TRY(require(solved.has_value(), kSingularSystem));
    mpz_class det = solved->det;
    std::vector<mpz_class> x = solved->x[0];
    if (det < 0) {
        det = -det;
        for (mpz_class& v : x) v = -v;
    }
    const long f = sh + ty - E;

    // Over n det 2^-ty, with Q = s . x, b is Sy det - 2^(f + sh - ty) Q (f + sh - ty = 2 sh - E >= 0).
    mpz_class Q = 0;
    for (std::size_t j = 0; j < d; ++j) mpz_addmul(Q.get_mpz_t(), s[j].get_mpz_t(), x[j].get_mpz_t());
    mpz_class shifted_Q;
    mpz_mul_2exp(shifted_Q.get_mpz_t(), Q.get_mpz_t(), mp_bitcnt_t(2 * sh - E));
    // The residuals' squares from the solved system rather than row by row: with the normal
    // equations, RSS = |yc|^2 - w . Xc^T yc - alpha |w|^2, which over n det^2 2^-2ty is
    // K = (n Syy - Sy^2) det^2 - (x . c) det 2^(2 sh - E) - n a (x . x) 2^(ea + 2 sh - 2E).
    mpz_class Syy = 0, xc = 0, xx = 0, K, term;
    for (std::size_t r = 0; r < n; ++r) mpz_addmul(Syy.get_mpz_t(), design.Y[r].get_mpz_t(), design.Y[r].get_mpz_t());
    K = Syy * nn;
    mpz_submul(K.get_mpz_t(), Sy.get_mpz_t(), Sy.get_mpz_t());
    mpz_mul(term.get_mpz_t(), det.get_mpz_t(), det.get_mpz_t());
    K *= term;
    for (std::size_t j = 0; j < d; ++j) mpz_addmul(xc.get_mpz_t(), x[j].get_mpz_t(), c[j].get_mpz_t());
    mpz_mul(term.get_mpz_t(), xc.get_mpz_t(), det.get_mpz_t());
    mpz_mul_2exp(term.get_mpz_t(), term.get_mpz_t(), mp_bitcnt_t(2 * sh - E));
    K -= term;
    if (penalty.m != 0) {
        for (std::size_t j = 0; j < d; ++j) mpz_addmul(xx.get_mpz_t(), x[j].get_mpz_t(), x[j].get_mpz_t());
        mpz_mul(term.get_mpz_t(), xx.get_mpz_t(), penalty.m.get_mpz_t());
        term *= nn;
        mpz_mul_2exp(term.get_mpz_t(), term.get_mpz_t(), mp_bitcnt_t(penalty.e + 2 * sh - 2 * E));
        K -= term;
    }
    const mpz_class n_det = det * nn;

    // Fitted values scale with y: one past the floats refuses; one below the normal floats beside
    // a normal one is shown as 0 (each is rounded once from its exact value). An output past the
    // normal floats names the input off the others' scale.
    const std::string_view blamed = kernels::blamed_input({{"X", Xc}, {"y", yc}, {"alpha", alpha}});
    ValueVec w;
    for (const mpz_class& v : x) w.push_back(py_float(kernels::marked_if_below(ratio_to_double(v, f, det), sgn(v) * sgn(det))));
    const mpz_class b_num = Sy * det - shifted_Q;
    const double b = kernels::marked_if_below(ratio_to_double(b_num, ty, n_det), sgn(b_num) * sgn(n_det));
    // train_mse = K 2^(2 ty) / (n^2 det^2).
    const mpz_class mse_den = n_det * n_det;
    const double train_mse = kernels::marked_if_below(ratio_to_double(K, 2 * ty, mse_den), sgn(K));
    // Each float rounded once from its exact value, which decides a digit near a midpoint.
    const auto exact_w = [&](std::size_t j) -> Result<mpq_class> { return ratio_of(x[j], f, det); };
    const auto exact_b = [&](std::size_t) -> Result<mpq_class> { return ratio_of(b_num, ty, n_det); };
    const auto exact_mse = [&](std::size_t) -> Result<mpq_class> { return ratio_of(K, 2 * ty, mse_den); };
    return tidy_result(TRY(kernels::shown_or_refused(
                           {{"w", new_list(std::move(w)), blamed}, {"b", py_float(b), blamed}, {"train_mse", py_float(train_mse), blamed}})),
                       {{"w", rounded_once(exact_w)}, {"b", rounded_once(exact_b)}, {"train_mse", rounded_once(exact_mse)}});
}

}  // namespace dsml
