/*
 * Replaces symbols in an expression and searches an expression for a subexpression, both by
 * recursion over sums, products, powers and functions. Substitution rebuilds through the same
 * constructors that simplify, so x + 2 with x = 3 folds to 5.
 */
#include "qn/sym/subs.h"

#include "qn/sym/compare.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn {

// The first pair with a matching name wins. Its value is not searched again, so pairs apply at
// once and not in turn: x*y with x = y and y = 2 gives 2*y.
Expr sym_subs(const Expr& e, const SubsPairs& pairs) {
    switch (e.kind()) {
        case ExprKind::Symbol:
            for (const auto& [name, value] : pairs)
                if (name == e.name()) return value;
            return e;
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> items;
            items.reserve(e.items().size());
            for (const Expr& t : e.items()) items.push_back(sym_subs(t, pairs));
            return e.is(ExprKind::Add) ? add_terms(std::move(items)) : mul_factors(std::move(items));
        }
        case ExprKind::Pow: return make_pow(sym_subs(e.base(), pairs), sym_subs(e.exponent(), pairs));
        case ExprKind::Func: return make_func(e.func(), sym_subs(e.arg(), pairs));
        default: return e;
    }
}

bool sym_has(const Expr& e, const Expr& target) {
    if (expr_eq(e, target)) return true;
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& t : e.items())
                if (sym_has(t, target)) return true;
            return false;
        case ExprKind::Pow: return sym_has(e.base(), target) || sym_has(e.exponent(), target);
        case ExprKind::Func: return sym_has(e.arg(), target);
        default: return false;
    }
}

}  // namespace qn
