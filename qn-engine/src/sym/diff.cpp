/*
 * Differentiates an expression tree with respect to the symbol named x, recursing by kind. Results
 * are assembled with add_terms, mul_factors, make_pow and make_func instead of raw nodes.
 * outer_derivative supplies the outer factor of the chain rule, and sym_diff multiplies it by the
 * derivative of the argument. Derivatives that are the number 0 are detected early, which keeps
 * dead terms out of products, powers and function calls.
 */
#include "qn/sym/diff.h"

#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn {

namespace {

bool is_zero(const Expr& e) { return e.is_num(0); }

Expr num(long n, unsigned long d = 1) { return Expr::number(rational_from_ints(n, d)); }

// The outer derivative g of f(u), to be multiplied by du.
Expr outer_derivative(FuncKind f, const Expr& u) {
    using F = FuncKind;
    // Both helpers are lambdas, so only the case that is selected builds any expression.
    auto fn = [&](F k) { return make_func(k, u); };
    auto u_squared = [&] { return make_pow(u, num(2)); };
    switch (f) {
        case F::Sin: return fn(F::Cos);
        case F::Cos: return expr_neg(fn(F::Sin));
        case F::Tan: return expr_add(num(1), make_pow(fn(F::Tan), num(2)));
        case F::Sec: return expr_mul(fn(F::Sec), fn(F::Tan));
        case F::Csc: return expr_neg(expr_mul(fn(F::Cot), fn(F::Csc)));
        case F::Cot: return expr_neg(expr_add(num(1), make_pow(fn(F::Cot), num(2))));
        case F::Asin: return make_pow(expr_sub(num(1), u_squared()), num(-1, 2));
        case F::Acos: return expr_neg(make_pow(expr_sub(num(1), u_squared()), num(-1, 2)));
        case F::Atan: return make_pow(expr_add(num(1), u_squared()), num(-1));
        case F::Sinh: return fn(F::Cosh);
        case F::Cosh: return fn(F::Sinh);
        case F::Tanh: return expr_sub(num(1), make_pow(fn(F::Tanh), num(2)));
        case F::Exp: return fn(F::Exp);
        case F::Log: return make_pow(u, num(-1));
        // u/|u| is the sign of a nonzero real u: for u = -3 it is -3 * 1/3 = -1.
        case F::Abs: return expr_mul(u, make_pow(fn(F::Abs), num(-1)));
    }
    return num(0);
}

}  // namespace

Expr sym_diff(const Expr& e, std::string_view x) {
    switch (e.kind()) {
        case ExprKind::Num:
        case ExprKind::Pi:
        case ExprKind::E: return num(0);
        // Symbols are matched by name; one with another name counts as a constant.
        case ExprKind::Symbol: return num(e.name() == x ? 1 : 0);
        case ExprKind::Zoo:
        case ExprKind::Nan: return Expr::nan();
        case ExprKind::Add: {
            std::vector<Expr> terms;
            for (const Expr& t : e.items()) terms.push_back(sym_diff(t, x));
            return add_terms(std::move(terms));
        }
        case ExprKind::Mul: {
            // Product rule: each factor's derivative after the other factors, in stored order.
            const auto factors = e.items();
            std::vector<Expr> terms;
            for (std::size_t j = 0; j < factors.size(); ++j) {
                Expr d = sym_diff(factors[j], x);
                // A constant factor contributes no term. For 3*x, j = 0 is skipped and j = 1 gives
                // the product of 3 and 1. If each factor is constant, add_terms receives an empty
                // list.
                if (is_zero(d)) continue;
                std::vector<Expr> product;
                for (std::size_t k = 0; k < factors.size(); ++k)
                    if (k != j) product.push_back(factors[k]);
                product.push_back(std::move(d));
                terms.push_back(mul_factors(std::move(product)));
            }
            return add_terms(std::move(terms));
        }
        case ExprKind::Pow: {
            const Expr& b = e.base();
            const Expr& p = e.exponent();
            Expr db = sym_diff(b, x);
            Expr dp = sym_diff(p, x);
            // With a constant exponent the power rule suffices and no logarithm of the base
            // appears: x^3 gives 3 * x^(3-1) * 1.
            if (is_zero(dp)) return mul_factors({p, make_pow(b, add_terms({p, expr_neg(num(1))})), std::move(db)});
            // General case by logarithmic differentiation: b^p * (dp*log(b) + p*db/b). For 2^x, dp
            // is 1 and db is 0, so the log(2) term carries the result.
            Expr s = add_terms({mul_factors({std::move(dp), make_func(FuncKind::Log, b)}),
                                expr_div(mul_factors({p, std::move(db)}), b)});
            return mul_factors({make_pow(b, p), std::move(s)});
        }
        case ExprKind::Func: {
            Expr du = sym_diff(e.arg(), x);
            // Checked before outer_derivative is called, so a constant argument gives 0 whatever
            // the function's derivative would be there.
            if (is_zero(du)) return num(0);
            return mul_factors({outer_derivative(e.func(), e.arg()), std::move(du)});
        }
    }
    return num(0);
}

}  // namespace qn
