// Derivatives built only through the canonical constructors: no separate simplification.
#pragma once

#include <string_view>

#include "qn/sym/expr.h"

namespace qn {

// d e / d x, x naming a Symbol; total.
Expr sym_diff(const Expr& e, std::string_view x);

}  // namespace qn
