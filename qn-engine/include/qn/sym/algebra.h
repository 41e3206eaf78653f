// Reading an expression as a polynomial in one symbol, multiplying out, and the antiderivatives
// of the two forms the integrator handles.
#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "qn/sym/expr.h"
#include "qn/sym/poly.h"

namespace qn {

// The coefficient of g**i at position i, each free of g; never empty, possibly ending in zeros.
// Nothing when e is no polynomial in g (a function of g, a negative, fractional or symbolic
// exponent, or one above 512).
std::optional<std::vector<Expr>> expr_poly_coeffs(const Expr& e, std::string_view g);
std::vector<Expr> coeff_list_mul(const std::vector<Expr>& a, const std::vector<Expr>& b);

struct SymbolicCoefficients {};
struct NotPolynomial {};
using PolyReading = std::variant<Poly, SymbolicCoefficients, NotPolynomial>;
PolyReading expr_to_poly(const Expr& e, std::string_view g);

// Products and whole powers (1..64) of sums multiplied out, inside functions too.
Expr sym_expand(const Expr& e);
Expr expand_product(const Expr& a, const Expr& b);

// The antiderivative of c_0 + c_1 v + ... + c_n v**n with zero constant.
Expr integrate_coeffs(const std::vector<Expr>& coeffs, std::string_view var);
// The antiderivative with zero constant of a polynomial in var or of c*sin(u), c*cos(u), c*exp(u)
// with u linear in var, term by term; nothing for anything else ("integrate of a non-polynomial").
std::optional<Expr> integrate_expr(const Expr& e, std::string_view var);

}  // namespace qn
