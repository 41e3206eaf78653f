// Replacing symbols by expressions, and looking for a subexpression.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qn/sym/expr.h"

namespace qn {

using SubsPairs = std::vector<std::pair<std::string, Expr>>;

// Every symbol named in the pairs replaced at once (the first pair of a name wins); the
// inserted expressions are not substituted again. Rebuilt through the constructors: total.
Expr sym_subs(const Expr& e, const SubsPairs& pairs);
// True when target is e itself or any term, factor, base, exponent or argument inside it.
bool sym_has(const Expr& e, const Expr& target);

}  // namespace qn
