// Structural equality and the canonical order on which every canonical sum and product rests.
#pragma once

#include <compare>

#include "qn/sym/expr.h"

namespace qn {

bool expr_eq(const Expr& a, const Expr& b);
// A total order, equal exactly when expr_eq holds: kind number first, then by kind.
std::strong_ordering expr_cmp(const Expr& a, const Expr& b);

struct ExprLess {
    bool operator()(const Expr& a, const Expr& b) const { return expr_cmp(a, b) < 0; }
};

}  // namespace qn
