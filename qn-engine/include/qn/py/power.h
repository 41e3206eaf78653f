// The power operator ** and its exact-integer, float and complex kernels.
#pragma once

#include <cstdint>
#include <utility>

#include "qn/py/value.h"

namespace qn {

using ComplexParts = std::pair<double, double>;  // (real, imaginary)

// a ** b. Not counted against the step budget.
PyResult py_pow(const PyValue& a, const PyValue& b);
// base ** e exactly, in normal form; refused when the result would pass the size limit.
PyResult bigint_pow(const mpz_class& base, std::uint64_t e);
// x ** y of doubles: a float, a complex (negative base, fractional exponent) or an error.
PyResult float_pow(double x, double y);
// a ** b of complex numbers.
PyResult complex_pow(ComplexParts a, ComplexParts b);

}  // namespace qn
