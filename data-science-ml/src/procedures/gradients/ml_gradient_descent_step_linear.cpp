#include "dsml/checks.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_gradient_descent_step_linear(PyValue X, PyValue y, PyValue w, PyValue b, PyValue lr) {
    // 1-3. The model's inputs, then a finite positive step size.
    const LinearModelInputs in = TRY(check_linear_model(X, y, w, b));
    TRY(check_finite("lr", new_tuple({lr})));
    TRY(require(TRY(py_lt(py_int(0), lr)), "the learning rate must be positive"));

    // 4-7. The gradient at (w, b) and the step against it, exactly.
    const MseGradient g = TRY(linear_mse_gradient(in.X, in.y, in.w, b));
    const PyValue eta = TRY(to_fraction(lr));
    ValueVec w_new;
    const ValueVec& weights = in.w.list().items;
    const ValueVec& grad_w = g.grad_w.list().items;
    for (std::size_t j = 0; j < weights.size(); ++j)
        w_new.push_back(TRY(py_sub(TRY(to_fraction(weights[j])), TRY(py_mul(eta, grad_w[j])))));
    const PyValue b_new = TRY(py_sub(TRY(to_fraction(b)), TRY(py_mul(eta, g.grad_b))));

    // 8. The loss at the new parameters.
    const PyValue wf = new_list(std::move(w_new));
    const ValueVec residuals = TRY(linear_residuals(TRY(fraction_rows(in.X)), TRY(fraction_list(in.y)), wf, b_new));
    const PyValue loss_after = TRY(mean_square(residuals));
    return tidy_result(named_results(
        {{"w_new", wf}, {"b_new", b_new}, {"loss_before", g.loss}, {"loss_after", loss_after}}));
}

}  // namespace dsml
