// The exact error of a fitted linear model at one sample, shared by the cross-validations.
#pragma once

#include "dsml/kernels/least_squares.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// (w . x + b) - y as a Fraction, x and y at their floats' binary values; the products are
// summed in column order from the int 0 and b is added last.
qn::PyResult fit_error(const LinearFit& fit, const qn::PyValue& x, const qn::PyValue& y);

}  // namespace dsml::kernels
