// Exact numbers to doubles, rounded once: the one conversion every layer uses.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>

namespace qn {

// Correctly rounded (nearest, ties to even) doubles of exact numbers; an infinity of the
// value's sign past the float range.
double rational_to_double(const mpz_class& num, const mpz_class& den);
double bigint_to_double(const mpz_class& v);

// a / n 2^exp2 correctly rounded without big numbers, for a > 0 below 2^127 and n > 0; an
// infinity past the float range; nothing where the result would be subnormal.
std::optional<double> quotient_to_double(unsigned __int128 a, std::uint64_t n, long exp2);

// a / n 2^exp2 correctly rounded, for any whole a and n > 0: no fraction reduced first.
double scaled_quotient_to_double(const mpz_class& a, std::uint64_t n, long exp2);

}  // namespace qn
