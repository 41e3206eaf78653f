#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

PyResult ml_mse_gradient(PyValue X, PyValue y, PyValue w, PyValue b) {
    const LinearModelInputs in = TRY(check_linear_model(X, y, w, b));
    const MseGradient g = TRY(linear_mse_gradient(in.X, in.y, in.w, b));
    // A value beyond the floats is laid to the input whose magnitude took it there; the gradient's
    // entries are exact, so one below the normal floats beside a normal one is shown as 0.
    const kernels::NamedInputs blamed = {{"X", in.X}, {"y", in.y}, {"w", in.w}, {"b", b}};
    const PyValue loss = TRY(kernels::normal_or_refused(g.loss, blamed));
    const PyValue grad_b = TRY(kernels::normal_or_refused(g.grad_b, blamed));
    const PyValue grad_w = TRY(kernels::normal_or_below(g.grad_w, blamed));
    return tidy_result(named_results({{"loss", loss}, {"grad_w", grad_w}, {"grad_b", grad_b}}));
}

}  // namespace dsml
