// The half cosine shared by the cosine schedules, in floats with one rounding per
// operation in this order: the grouping fixes the float result.
#pragma once

#include "qn/py/arith.h"
#include "qn/py/math_module.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// eta_min + ((lr_max - eta_min) (1 + cos((pi t) / T))) / 2, with 1 + cos(pi t / T) taken as
// 2 sin^2(pi (T - t) / 2T): near the end of the schedule the cosine rounds near -1 and 1 plus
// it would keep few digits of the small factor. The 2 and the halving cancel: they would round
// nothing but overflow twice lr_max past the largest float.
inline qn::PyResult cosine_annealing(const qn::PyValue& lr_max, const qn::PyValue& eta_min, const qn::PyValue& t,
                                     const qn::PyValue& T) {
    using namespace qn;
    const PyValue d = TRY(py_sub(lr_max, eta_min));
    const PyValue left = TRY(py_sub(T, t));
    const PyValue b = TRY(py_truediv(TRY(py_mul(py_float(3.141592653589793), left)), TRY(py_mul(py_int(2), T))));
    const PyValue s = TRY(math_function("sin", b));
    return py_add(eta_min, TRY(py_mul(d, TRY(py_mul(s, s)))));
}

}  // namespace dsml::kernels
