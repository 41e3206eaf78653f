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
    // A value beyond the floats is laid to the input whose magnitude took it there; every output
    // is exact, so one below the normal floats beside a normal one is shown as 0.
    const std::string_view blamed = kernels::blamed_input({{"X", in.X}, {"y", in.y}, {"w", in.w}, {"b", b}});
    return tidy_result(TRY(kernels::shown_or_refused({{"loss", g.loss, blamed}, {"grad_w", g.grad_w, blamed}, {"grad_b", g.grad_b, blamed}})));
}

}  // namespace dsml
