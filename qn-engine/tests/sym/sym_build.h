// Short spellings for building expressions in tests, every one through the canonical
// constructors, and a structural view of the stored tree.
#pragma once

#include <gtest/gtest.h>

#include <compare>
#include <initializer_list>
#include <string>

#include "qn/sym/expr.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn::symtest {

// The sign goes in n, since d is unsigned: num(-1, 2) is -1/2. With d left at 1 the result is a
// whole number.
inline Expr num(long n, unsigned long d = 1) { return Expr::number(rational_from_ints(n, d)); }
inline Expr sym(const char* name) { return Expr::symbol(name); }
inline Expr pw(Expr a, Expr b) { return make_pow(std::move(a), std::move(b)); }
inline Expr fn(FuncKind k, Expr a) { return make_func(k, std::move(a)); }

// These operators live in symtest, not beside Expr, so argument-dependent lookup does not find
// them; a test file needs a using directive for symtest.
inline Expr operator+(Expr a, Expr b) { return add_terms({std::move(a), std::move(b)}); }
inline Expr operator-(Expr a) { return expr_neg(std::move(a)); }
// A difference gets no node kind of its own: it is stored as a sum with the negated second
// operand.
inline Expr operator-(Expr a, Expr b) { return add_terms({std::move(a), expr_neg(std::move(b))}); }
inline Expr operator*(Expr a, Expr b) { return expr_mul(std::move(a), std::move(b)); }
inline Expr operator/(Expr a, Expr b) { return expr_div(std::move(a), std::move(b)); }
// The mixed forms cover only what is declared here: for a product the plain integer stands on the
// left, for a quotient on the right, as in 2 * x and x / 2.
inline Expr operator+(Expr a, long b) { return std::move(a) + num(b); }
inline Expr operator+(long a, Expr b) { return num(a) + std::move(b); }
inline Expr operator-(Expr a, long b) { return std::move(a) - num(b); }
inline Expr operator-(long a, Expr b) { return num(a) - std::move(b); }
inline Expr operator*(long a, Expr b) { return num(a) * std::move(b); }
inline Expr operator/(Expr a, long b) { return std::move(a) / num(b); }

inline int order_sign(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

// The stored tree: Add[..], Mul[..], Pow(b, e), sin(..), numbers as n or n/d.
inline std::string tree(const Expr& e) {
    // The lambda recurses through tree, so operands appear in stored order, not in printing order:
    // x**2 + x + 1 gives "Add[1, x, Pow(x, 2)]".
    auto list = [](const char* head, const Expr& e) {
        std::string s = std::string(head) + "[";
        for (std::size_t i = 0; i < e.items().size(); ++i) s += (i ? ", " : "") + tree(e.items()[i]);
        return s + "]";
    };
    switch (e.kind()) {
        case ExprKind::Num: return e.num().get_str();
        case ExprKind::Pi: return "pi";
        case ExprKind::E: return "E";
        case ExprKind::Symbol: return std::string(e.name());
        case ExprKind::Add: return list("Add", e);
        case ExprKind::Mul: return list("Mul", e);
        case ExprKind::Pow: return "Pow(" + tree(e.base()) + ", " + tree(e.exponent()) + ")";
        case ExprKind::Func: return std::string(func_name(e.func())) + "(" + tree(e.arg()) + ")";
        case ExprKind::Zoo: return "zoo";
        case ExprKind::Nan: return "nan";
    }
    // Reached only by a kind without a case above; leaving out a default lets the compiler warn
    // when an enumerator is added.
    return "?";
}

// One named row per case: the expression built and its stored tree.
struct TreeCase {
    const char* name;
    Expr got;
    const char* want;
};

inline void check_trees(std::initializer_list<TreeCase> cases) {
    // tree returns a std::string, so the comparison with want is by content. EXPECT_EQ does not
    // stop the loop, so one run reports every failing row.
    for (const TreeCase& c : cases) EXPECT_EQ(tree(c.got), c.want) << c.name;
}

}  // namespace qn::symtest
