// How results leave the model: integers exact, fractions as floats, every other finite
// nonzero float cut to 12 significant digits, every zero 0.0, sequences as lists.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The procedure's result dict with every value tidied, keys and order unchanged.
qn::PyResult tidy_result(const qn::PyValue& d);
// One value: itself, a float, or a new list; a value that is no real number is a Type error.
qn::PyResult tidy_value(const qn::PyValue& v);

}  // namespace dsml
