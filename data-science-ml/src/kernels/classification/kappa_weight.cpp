#include "dsml/kernels/classification.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

PyResult kappa_weight(const PyValue& weights, const PyValue& i, const PyValue& j) {
    // Only a str equal to "none" or "linear" selects those; every other option is quadratic.
    if (value_eq(weights, new_str("none"))) return py_int(value_eq(i, j) ? 0 : 1);
    const PyValue distance = TRY(py_sub(i, j));
    if (value_eq(weights, new_str("linear"))) return py_abs(distance);
    return py_pow(distance, py_int(2));
}

PyValue kappa_weight_function(const PyValue& weights) {
    return new_function([weights](std::span<const PyValue> args) -> PyResult {
        if (args.size() != 2) return type_error("kappa weight takes 2 arguments");
        return kappa_weight(weights, args[0], args[1]);
    });
}

}  // namespace dsml
