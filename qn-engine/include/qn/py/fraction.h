// Exact fractions: the Fraction value, its constructor and reader, and the operator hooks
// through which + - * / // % and ** keep fractions exact.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "qn/py/value.h"

namespace qn {

// Python's Fraction(x) and Fraction(n, d).
PyResult py_fraction(std::span<const PyValue> args);
// An exact rational from a text such as "-3/4", "1.5e-3".
Result<mpq_class> parse_fraction_text(std::string_view text);
// Operator hook: when either operand is a Fraction and both are exact, the two rationals.
std::optional<std::pair<mpq_class, mpq_class>> fraction_operands(const PyValue& a, const PyValue& b);
// The operator op ("+", "-", "*", "/", "//", "%") on the two rationals of fraction_operands:
// a Fraction, or an int for //; a zero divisor is ZeroDivision.
PyResult fraction_binary_op(std::string_view op, const mpq_class& a, const mpq_class& b);
// Operator hook: a Fraction with a float (either order) becomes two floats.
std::optional<std::pair<PyValue, PyValue>> fraction_float_operands(const PyValue& a, const PyValue& b);
// r to a signed 64-bit power, exactly; |e| beyond 100000 is refused.
Result<mpq_class> rational_pow(const mpq_class& r, std::int64_t e);
// Horner evaluation of rational coefficients (ascending degree) at x, exactly.
mpq_class poly_eval_exact(std::span<const mpq_class> coefficients, const mpq_class& x);

}  // namespace qn
