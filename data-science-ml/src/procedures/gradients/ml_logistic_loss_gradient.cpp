#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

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
    std::vector<double> grad_w, column;
    for (std::size_t j = 0; j < d; ++j) {
        column.clear();
        for (std::size_t i = 0; i < n; ++i) column.push_back(residuals[i] * rows[i][j]);
        grad_w.push_back(fsum_of(column) / double(n) + strength * weights[j]);
    }
    const double grad_b = fsum_of(residuals) / double(n);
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
