// Hand-off points of the runtime to the symbolic layer: the operators, unary minus and ==
// with an expression or a Poly operand (defined with the symbolic values, pysym.cpp).
#pragma once

#include <string_view>

#include "qn/py/value.h"

namespace qn {

inline bool is_symbolic(const PyValue& v) { return v.is(Kind::Expr) || v.is(Kind::Poly); }

// The operator hook for + - * / ** when either operand is an expression or a Poly.
PyResult symbolic_binary_op(std::string_view op, const PyValue& a, const PyValue& b);
// Unary minus of an expression or a Poly.
PyResult symbolic_neg(const PyValue& a);
// Two Polys: the same generator, rational coefficients and symbolic coefficients.
bool poly_eq(const PyValue& a, const PyValue& b);
// == with an expression on either side: both as expressions, compared structurally.
bool symbolic_eq(const PyValue& a, const PyValue& b);

}  // namespace qn
