#include "dsml/kernels/activations.h"

#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

PyResult maximum(const PyValue& values) { return py_min_max(std::span<const PyValue>(&values, 1), true); }

// exp(v - m) for every item, in order.
Result<ValueVec> shifted_exps(const PyValue& values, const PyValue& m) {
    ValueVec e;
    for (const PyValue& v : TRY(iterate(values))) e.push_back(TRY(math_function("exp", TRY(py_sub(v, m)))));
    return e;
}

}  // namespace

PyResult stable_softmax(const PyValue& values) {
    const PyValue m = TRY(maximum(values));
    ValueVec e = TRY(shifted_exps(values, m));
    const PyValue s = TRY(py_fsum(new_list(e)));
    for (PyValue& x : e) x = TRY(py_truediv(x, s));
    return new_list(std::move(e));
}

Result<std::pair<PyValue, PyValue>> shifted_log_sum(const PyValue& values) {
    PyValue m = TRY(maximum(values));
    const PyValue s = TRY(py_fsum(new_list(TRY(shifted_exps(values, m)))));
    return std::pair{std::move(m), TRY(math_function("log", s))};
}

PyResult stable_log_softmax(const PyValue& values) {
    const auto [m, ls] = TRY(shifted_log_sum(values));
    ValueVec out;
    for (const PyValue& v : TRY(iterate(values))) out.push_back(TRY(py_sub(TRY(py_sub(v, m)), ls)));
    return new_list(std::move(out));
}

PyResult stable_sigmoid(const PyValue& z) {
    if (TRY(py_le(py_int(0), z))) {
        const PyValue e = TRY(math_function("exp", TRY(py_neg(z))));
        return py_truediv(py_float(1.0), TRY(py_add(py_float(1.0), e)));
    }
    // NaN lands here as well and stays NaN.
    const PyValue e = TRY(math_function("exp", z));
    return py_truediv(e, TRY(py_add(py_float(1.0), e)));
}

PyResult stable_log_sigmoid(const PyValue& z) {
    if (TRY(py_le(py_int(0), z))) return py_neg(TRY(math_function("log1p", TRY(math_function("exp", TRY(py_neg(z)))))));
    return py_sub(z, TRY(math_function("log1p", TRY(math_function("exp", z)))));
}

PyResult activation_derivative(const PyValue& activation, const PyValue& z, const PyValue& a) {
    if (value_eq(activation, new_str("relu"))) return py_float(TRY(py_lt(py_int(0), z)) ? 1.0 : 0.0);
    if (value_eq(activation, new_str("tanh"))) return py_sub(py_float(1.0), TRY(py_mul(a, a)));
    return py_mul(a, TRY(py_sub(py_float(1.0), a)));
}

PyResult logistic_loss_term(const PyValue& z, const PyValue& y) {
    const PyValue both[2] = {z, py_float(0.0)};
    const PyValue hinge = TRY(py_sub(TRY(py_min_max(both, true)), TRY(py_mul(z, y))));
    const PyValue e = TRY(math_function("exp", TRY(py_neg(TRY(py_abs(z))))));
    return py_add(hinge, TRY(math_function("log1p", e)));
}

}  // namespace dsml
