#include <mpfr.h>

#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The flagged residual sums again from exact scores and residuals at 320 bits, each gradient
// rounded once: residuals of both signs cancel in a sum, and float residuals keep few digits
// of a small gradient. flags holds one entry per weight and a last one for the bias. A
// gradient that is no normal float here keeps the float value and its checks.
void refine_gradients(const kernels::FloatRows& rows, const std::vector<double>& weights, const std::vector<double>& labels,
                      double bias, double strength, const std::vector<bool>& flags, std::vector<double>& grad_w,
                      double& grad_b) {
    const std::size_t n = labels.size(), d = weights.size();
    mpfr_t r, term;
    mpfr_inits2(320, r, term, static_cast<mpfr_ptr>(nullptr));
    std::vector<__mpfr_struct> sums(d + 1);
    for (__mpfr_struct& s : sums) {
        mpfr_init2(&s, 320);
        mpfr_set_ui(&s, 0, MPFR_RNDN);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const kernels::Dyadic z = kernels::exact_dot(rows[i], weights, bias);
        mpfr_set_z(r, z.m.get_mpz_t(), MPFR_RNDN);
        mpfr_mul_2si(r, r, z.e, MPFR_RNDN);
        // sigma(z) - y: sigma(z) for y = 0, -sigma(-z) for y = 1
        const bool one = labels[i] == 1.0;
        if (!one) mpfr_neg(r, r, MPFR_RNDN);
        mpfr_exp(r, r, MPFR_RNDN);
        mpfr_add_ui(r, r, 1, MPFR_RNDN);
        mpfr_ui_div(r, 1, r, MPFR_RNDN);
        if (one) mpfr_neg(r, r, MPFR_RNDN);
        for (std::size_t j = 0; j < d; ++j) {
            if (!flags[j]) continue;
            mpfr_mul_d(term, r, rows[i][j], MPFR_RNDN);
            mpfr_add(&sums[j], &sums[j], term, MPFR_RNDN);
        }
        mpfr_add(&sums[d], &sums[d], r, MPFR_RNDN);
    }
    const auto keep = [](mpfr_srcptr s, double& out) {
        const double v = mpfr_get_d(s, MPFR_RNDN);
        if (std::isnormal(v) || mpfr_zero_p(s)) out = v;
    };
    for (std::size_t j = 0; j < d; ++j) {
        if (!flags[j]) continue;
        mpfr_div_ui(&sums[j], &sums[j], static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_set_d(term, strength, MPFR_RNDN);
        mpfr_mul_d(term, term, weights[j], MPFR_RNDN);
        mpfr_add(&sums[j], &sums[j], term, MPFR_RNDN);
        keep(&sums[j], grad_w[j]);
    }
    if (flags[d]) {
        mpfr_div_ui(&sums[d], &sums[d], static_cast<unsigned long>(n), MPFR_RNDN);
        keep(&sums[d], grad_b);
    }
    for (__mpfr_struct& s : sums) mpfr_clear(&s);
    mpfr_clears(r, term, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

PyResult ml_logistic_loss_gradient(PyValue X, PyValue y, PyValue w, PyValue b, PyValue lam) {
    // The model's inputs, labels 0 or 1 (all equal allowed), a finite lam >= 0.
    const LinearModelInputs in = TRY(check_linear_model(X, y, w, b));
    const std::vector<double> labels = kernels::float_values(in.y);
    for (double label : labels) TRY(require(label == 0.0 || label == 1.0, "labels y must be 0 or 1"));
    TRY(check_finite("lam", new_tuple({lam})));
    TRY(require(TRY(py_le(py_int(0), lam)), "the L2 strength lam must be >= 0"));

    const kernels::FloatRows rows = kernels::float_rows(in.X);
    const std::vector<double> weights = kernels::float_values(in.w);
    const double bias = TRY(to_f64(b)), strength = TRY(to_f64(lam));
    const std::size_t n = labels.size(), d = weights.size();
    TRY(kernels::take_steps(n * (d + 1) + 4 * n + 2 * d + 4 + n * (d + 1) + d * (n + 2) + 1));

    // Scores, the overflow-free loss terms, the mean and the penalty.
    std::vector<double> scores, terms, residuals;
    for (std::size_t i = 0; i < n; ++i) {
        // Rounded once from the exact sum, so scores near cancellation keep their digits.
        scores.push_back(kernels::rounded_dot(rows[i], weights, bias));
        terms.push_back(TRY(logistic_loss_term(py_float(scores[i]), py_float(labels[i]))).float_value());
    }
    // The penalty from the weights' squares scaled by 2^-2e and lam's own power of two, so that
    // huge weights under a small lam (or none) do not overflow on the way.
    const kernels::ScaledSquares q = kernels::scaled_sum_of_squares(weights);
    int strength_exponent = 0;
    const double strength_fraction = std::frexp(strength, &strength_exponent);
    const double penalty = std::ldexp(strength_fraction * q.s / 2.0, strength_exponent + 2 * q.e);
    const double loss = fsum_of(terms) / double(n) + penalty;

    // Residuals sigma(z) - y, then the gradients; the bias is not penalised.
    for (std::size_t i = 0; i < n; ++i)
        residuals.push_back(TRY(sigmoid_residual(py_float(scores[i]), py_float(labels[i]))).float_value());
    // A gradient below 2^-10 of its terms' sizes keeps too few digits: it is refined.
    std::vector<double> grad_w, column;
    std::vector<bool> flags(d + 1, false);
    bool cancels = false;
    for (std::size_t j = 0; j < d; ++j) {
        column.clear();
        double size = std::fabs(strength * weights[j]);
        for (std::size_t i = 0; i < n; ++i) {
            column.push_back(residuals[i] * rows[i][j]);
            size += std::fabs(column.back()) / double(n);
        }
        grad_w.push_back(fsum_of(column) / double(n) + strength * weights[j]);
        flags[j] = std::ldexp(std::fabs(grad_w.back()), 10) < size;
        cancels = cancels || flags[j];
    }
    double grad_b = fsum_of(residuals) / double(n), size_b = 0.0;
    for (double r : residuals) size_b += std::fabs(r) / double(n);
    flags[d] = std::ldexp(std::fabs(grad_b), 10) < size_b;
    if (cancels || flags[d]) refine_gradients(rows, weights, labels, bias, strength, flags, grad_w, grad_b);
    // A loss or weight gradient past the floats is refused, naming the input off the others' scale.
    const PyValue bias_value = py_float(bias), strength_value = py_float(strength);
    const std::string_view blamed = kernels::blamed_input(
        {{"X", in.X}, {"w", in.w}, {"b", bias_value}, {"lam", strength_value}});
    if (!std::isfinite(loss)) return outside_range(blamed);
    for (double g : grad_w)
        if (!std::isfinite(g)) return outside_range(blamed);
    TRY(kernels::normal_or_refused(kernels::float_list(grad_w), blamed));
    return tidy_result(named_results(
        {{"loss", py_float(loss)}, {"grad_w", kernels::float_list(grad_w)}, {"grad_b", py_float(grad_b)}}));
}

}  // namespace dsml
