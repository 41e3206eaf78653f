#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

PyResult ml_sigmoid(PyValue z) {
    TRY(check_finite("z", new_tuple({z})));
    // e^-|z| / (1 + e^-|z|)^2: the same for z and -z, and no 1 - sigma that rounds to 0.
    const PyValue e = TRY(math_function("exp", TRY(py_neg(TRY(py_abs(z))))));
    const PyValue sigmoid = TRY(stable_sigmoid(z));
    const PyValue derivative = TRY(py_truediv(e, TRY(py_pow(TRY(py_add(py_int(1), e)), py_int(2)))));
    const PyValue log_sigmoid = TRY(stable_log_sigmoid(z));
    return tidy_bounded(
        named_results({{"sigmoid", sigmoid}, {"derivative", derivative}, {"log_sigmoid", log_sigmoid}}));
}

}  // namespace dsml
