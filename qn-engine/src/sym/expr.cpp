/*
 * Provides constructors for number and symbol leaves, exact rationals from integer pairs, and the
 * printed names of functions.
 */
#include "qn/sym/expr.h"

#include <array>

#include "nodes.h"

namespace qn {

using sym_detail::NodeBuild;

Rational rational_from_ints(std::int64_t n, std::uint64_t d) {
    Rational r;
    mpz_set_si(r.get_num_mpz_t(), long(n));
    mpz_set_ui(r.get_den_mpz_t(), static_cast<unsigned long>(d));
    // GMP comparisons and arithmetic expect lowest terms, so 2/4 becomes 1/2 here. d must not be
    // zero.
    r.canonicalize();
    return r;
}

std::string_view func_name(FuncKind k) {
    // Indexed by the enum value, so the strings must stay in FuncKind order.
    static constexpr std::array<std::string_view, kFuncKindCount> names = {
        "sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
    return names[static_cast<std::size_t>(k)];
}

Expr Expr::number(Rational v) {
    Expr e = NodeBuild::bare(ExprKind::Num);
    NodeBuild::set_num(e, std::move(v));
    return e;
}

Expr Expr::symbol(std::string_view name) { return NodeBuild::symbol(name); }

Expr abs_number(const Rational& r) { return Expr::number(abs(r)); }

}  // namespace qn
