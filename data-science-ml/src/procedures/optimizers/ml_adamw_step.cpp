#include "dsml/checks.h"
#include "procedures/optimizers.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_adamw_step(PyValue w, PyValue grad, PyValue m, PyValue v, PyValue t, PyValue lr, PyValue beta1,
                       PyValue beta2, PyValue eps, PyValue weight_decay) {
    // A NaN fails the comparison; an infinity passes, as no finiteness test is made here.
    TRY(require(TRY(py_le(py_int(0), weight_decay)), "weight_decay must be >= 0"));
    return ml_adam_step(std::move(w), std::move(grad), std::move(m), std::move(v), std::move(t), std::move(lr),
                        std::move(beta1), std::move(beta2), std::move(eps), std::move(weight_decay));
}

}  // namespace dsml
