// The size of the exact numbers an expression holds.
#pragma once

#include <cstdint>

#include "qn/sym/expr.h"

namespace qn {

// The bits of every numerator and denominator in e, each occurrence counted: what its exact
// numbers cost to compute with and to print.
std::uint64_t exact_number_bits(const Expr& e);

}  // namespace qn
