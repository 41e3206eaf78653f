// Canonical sums and products: flattened, numbers folded, like terms collected, undefined
// operands deciding, items sorted by the canonical order. None of these fails.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "qn/sym/expr.h"

namespace qn {

Expr add_terms(std::vector<Expr> terms);
Expr mul_factors(std::vector<Expr> factors);

// The numeric coefficient of a term and the rest (1 and the term when there is none).
std::pair<Rational, Expr> split_coefficient(const Expr& t);
// c times t without re-sorting t's factors; a sum gets c distributed.
Expr coeff_times_term(const Rational& c, const Expr& t);

Expr expr_mul(Expr a, Expr b);
Expr expr_neg(Expr a);
Expr expr_div(Expr a, Expr b);
// add_terms of [a, b] and of [a, -b].
Expr expr_add(Expr a, Expr b);
Expr expr_sub(Expr a, Expr b);
// The term c*g**degree of a polynomial in g; nothing for a zero coefficient.
std::optional<Expr> poly_term(const Rational& c, const Expr& g, std::uint64_t degree);

}  // namespace qn
