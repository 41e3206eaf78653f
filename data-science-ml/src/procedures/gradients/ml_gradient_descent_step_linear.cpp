#include "dsml/checks.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_gradient_descent_step_linear(PyValue X, PyValue y, PyValue w, PyValue b, PyValue lr) {
    // The model's inputs, then a finite positive step size.
    const LinearModelInputs in = TRY(check_linear_model(X, y, w, b));
    TRY(check_finite("lr", new_tuple({lr})));
    TRY(require(TRY(py_lt(py_int(0), lr)), "the learning rate must be positive"));

    // The gradient at (w, b) and the step against it, exactly.
    const ExactLinearModel model = TRY(exact_linear_model(in.X, in.y, in.w, b));
    const ExactMseGradient g = TRY(exact_mse_gradient(model));
    const mpq_class eta = TRY(to_fraction(lr)).frac();
    std::vector<mpq_class> w_new;
    for (std::size_t j = 0; j < model.w.size(); ++j) w_new.push_back(model.w[j] - eta * g.grad_w[j]);
    const mpq_class b_new = model.b - eta * g.grad_b;

    // The loss at the new parameters, charged as its runtime operations would be.
    const std::uint64_t n = model.rows, d = model.cols;
    TRY(kernels::take_steps(2 * d + 2 + n * (2 * d + 2) + 2 * n + 1));
    const mpq_class loss_after = mean_square(exact_residuals(model, w_new, b_new));

    ValueVec w_values;
    for (const mpq_class& x : w_new) w_values.push_back(new_fraction(x));
    // Exact until here: a value past the floats is refused, never shown as inf, and laid to the
    // input whose magnitude took it there; one below the normal floats beside a normal one is
    // shown as 0 and counted. The loss before the step does not depend on lr.
    const std::string_view blamed = kernels::blamed_input({{"X", in.X}, {"y", in.y}, {"w", in.w}, {"b", b}, {"lr", lr}});
    const std::string_view before = kernels::blamed_input({{"X", in.X}, {"y", in.y}, {"w", in.w}, {"b", b}});
    return tidy_result(TRY(kernels::shown_or_refused({{"w_new", new_list(std::move(w_values)), blamed},
                                                      {"b_new", new_fraction(b_new), blamed},
                                                      {"loss_before", new_fraction(g.loss), before},
                                                      {"loss_after", new_fraction(loss_after), blamed}})));
}

}  // namespace dsml
