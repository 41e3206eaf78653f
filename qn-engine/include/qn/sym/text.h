// The one-line text of an expression, as users read it.
#pragma once

#include <string>

#include "qn/sym/expr.h"

namespace qn {

// Total; sums print by falling degree with the constant last among degree 0, products as a
// numerator over a denominator, "sqrt(...)" and "1/..." for the exponents 1/2, -1/2 and -1.
std::string expr_to_text(const Expr& e);

}  // namespace qn
