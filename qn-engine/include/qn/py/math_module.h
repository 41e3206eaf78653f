// Python's math functions of one argument, called by name.
#pragma once

#include <string_view>

#include "qn/py/value.h"

namespace qn {

// math.<name>(x): a float, a bool or an integer, or the function's error.
PyResult math_function(std::string_view name, const PyValue& x);

// The sine of pi * x, exact at whole and half-whole x; NaN for a non-finite x.
double sinpi(double x);

}  // namespace qn
