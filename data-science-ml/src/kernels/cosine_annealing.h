// The half cosine shared by the cosine schedules, in floats with one rounding per
// operation in this order: the grouping fixes the float result.
#pragma once

#include "qn/py/arith.h"
#include "qn/py/math_module.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// eta_min + ((lr_max - eta_min) (1 + cos((pi t) / T))) / 2.
inline qn::PyResult cosine_annealing(const qn::PyValue& lr_max, const qn::PyValue& eta_min, const qn::PyValue& t,
                                     const qn::PyValue& T) {
    using namespace qn;
    const PyValue d = TRY(py_sub(lr_max, eta_min));
    const PyValue b = TRY(py_truediv(TRY(py_mul(py_float(3.141592653589793), t)), T));
    const PyValue e = TRY(py_add(py_int(1), TRY(math_function("cos", b))));
    return py_add(eta_min, TRY(py_truediv(TRY(py_mul(d, e)), py_int(2))));
}

}  // namespace dsml::kernels
