// Dense univariate polynomials with exact rational coefficients in one generator symbol: the
// payload of the runtime's Poly values and the algebra behind their methods.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qn/sym/expr.h"

namespace qn {

struct Poly {
    // Ascending degree, never a trailing zero; the zero polynomial has none.
    std::vector<Rational> coeffs;
    std::string generator;
    // Only on a Poly built from an expression whose coefficients are not all numbers: those
    // coefficients, ascending, and then coeffs is empty.
    std::shared_ptr<const std::vector<Expr>> symbolic;

    std::size_t length() const { return coeffs.size(); }
    bool is_zero() const { return coeffs.empty(); }
};

// The Poly with trailing zeros removed and no symbolic coefficients.
Poly make_poly(std::string generator, std::vector<Rational> coeffs);

// The sum of the terms c_i * g**i, from the symbolic coefficients when there are any; the
// number 0 for the zero polynomial.
Expr poly_as_expr(const Poly& p);
// Highest degree first; [0] for the zero polynomial.
std::vector<Rational> poly_all_coeffs(const Poly& p);

// Results take the first operand's generator; only its coefficients are read.
Poly poly_add(const Poly& a, const Poly& b);
Poly poly_neg(const Poly& a);
Poly poly_mul(const Poly& a, const Poly& b);
Poly poly_pow(const Poly& p, std::uint32_t n);
Poly poly_monic(const Poly& p);
Poly poly_diff(const Poly& p);
Poly poly_integrate(const Poly& p);
// b must not be the zero polynomial.
std::pair<Poly, Poly> poly_divmod(const Poly& a, const Poly& b);
Poly poly_gcd(const Poly& a, const Poly& b);
Poly poly_sqf_part(const Poly& p);

struct SquareFree {
    Rational coefficient;
    std::vector<std::pair<Poly, std::uint64_t>> factors;  // monic, multiplicities increasing
};
// Yun's square-free decomposition: p = coefficient * product of factor**multiplicity.
SquareFree poly_sqf_list(const Poly& p);

}  // namespace qn
