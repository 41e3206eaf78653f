// Function nodes with their exact values and the minus-sign rule.
#pragma once

#include <optional>

#include "qn/sym/expr.h"

namespace qn {

Expr make_func(FuncKind kind, Expr arg);
// sin(k*pi) exactly, for k a multiple of 1/6 or 1/4 (modulo 2); otherwise nothing.
std::optional<Expr> exact_sin_of_pi_multiple(const Rational& k);
// A negative coefficient, or a sum whose first non-number term has one.
bool looks_negative(const Expr& e);
// -e when e is written with its minus sign outside, else nothing.
std::optional<Expr> extract_minus_sign(const Expr& e);

}  // namespace qn
