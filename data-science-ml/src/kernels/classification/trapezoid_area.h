// The area under a polyline of exact points by the trapezoidal rule, as the curve metrics
// (ROC, precision-recall) take it: every term exact, summed from the int 0.
#pragma once

#include <cstddef>

#include "qn/py/arith.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// sum of (x[k+1] - x[k]) * (y[k+1] + y[k]) / 2 over consecutive points; x and y equally long.
inline qn::PyResult trapezoid_area(const qn::ValueVec& x, const qn::ValueVec& y) {
    qn::PyValue area = qn::py_int(0);
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        const qn::PyValue width = TRY(qn::py_sub(x[k + 1], x[k]));
        const qn::PyValue heights = TRY(qn::py_add(y[k + 1], y[k]));
        area = TRY(qn::py_add(area, TRY(qn::py_truediv(TRY(qn::py_mul(width, heights)), qn::py_int(2)))));
    }
    return area;
}

}  // namespace dsml::kernels
