#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

PyResult ml_mse_gradient(PyValue X, PyValue y, PyValue w, PyValue b) {
    const LinearModelInputs in = TRY(check_linear_model(X, y, w, b));
    const MseGradient g = TRY(linear_mse_gradient(in.X, in.y, in.w, b));
    return tidy_result(named_results({{"loss", g.loss}, {"grad_w", g.grad_w}, {"grad_b", g.grad_b}}));
}

}  // namespace dsml
