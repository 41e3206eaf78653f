// The runtime's math functions and power on plain doubles, for procedures that compute in
// floats: the same library, domain errors and overflow as the value runtime's own.
#pragma once

#include <string_view>

#include "qn/py/math_module.h"
#include "qn/py/power.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// math.<name>(x), e.g. "log" of 0 is the Value error "math domain error".
inline qn::Result<double> math_of(std::string_view name, double x) {
    return TRY(qn::math_function(name, qn::py_float(x))).float_value();
}

// x ** y: an infinite result of finite operands is an Overflow.
inline qn::Result<double> float_power(double x, double y) { return TRY(qn::float_pow(x, y)).float_value(); }

}  // namespace dsml::kernels
