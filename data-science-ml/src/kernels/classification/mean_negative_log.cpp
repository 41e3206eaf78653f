/*
 * Negates the sum of the logs, which fsum rounds only once, then divides by n.
 */
#include "dsml/kernels/classification.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult mean_negative_log(ValueVec logs, const PyValue& n) {
    return py_truediv(TRY(py_neg(TRY(py_fsum(new_list(std::move(logs)))))), n);
}

}  // namespace dsml
