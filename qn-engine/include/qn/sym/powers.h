// Canonical powers and exact rational powers.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <utility>

#include "qn/sym/expr.h"

namespace qn {

Expr make_pow(Expr base, Expr exponent);
// The square root, as make_pow with the exponent 1/2.
Expr make_sqrt(Expr e);

// base**exponent exactly (exponent neither 0 nor 1), or nothing: a negative base with a
// fractional exponent, an exponent beyond the 64-bit range, an exact result larger than
// the runtime's integers may be (kMaxIntBits), or a root of a base of more than 8192 bits that
// is not exact (its q-th powers are not divided out) all stay symbolic.
std::optional<Expr> rational_pow_exact(const Rational& base, const Rational& exponent);
// (a, b) with x = a**q * b, b free of q-th powers of divisors below 100000 (x > 0, 2 <= q < 2**32).
std::pair<mpz_class, mpz_class> split_perfect_power(mpz_class x, unsigned long q);

}  // namespace qn
