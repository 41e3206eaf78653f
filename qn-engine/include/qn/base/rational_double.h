// Exact numbers to doubles, rounded once: the one conversion every layer uses.
#pragma once

#include <gmpxx.h>

namespace qn {

// Correctly rounded (nearest, ties to even) doubles of exact numbers; an infinity of the
// value's sign past the float range.
double rational_to_double(const mpz_class& num, const mpz_class& den);
double bigint_to_double(const mpz_class& v);

}  // namespace qn
