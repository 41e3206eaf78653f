/*
 * Reads expressions as polynomials in one symbol, multiplies out products and powers, and
 * integrates. The shared form is a list of coefficient expressions with the constant term first,
 * made by expr_poly_coeffs and used by both expr_to_poly and integrate_expr. Integration expands
 * its input first, so that it can work term by term. Input outside the supported forms is reported
 * by an empty optional or NotPolynomial, not by an error.
 */
#include "qn/sym/algebra.h"

#include "qn/sym/free_symbols.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn {

namespace {

// A higher power of an expression containing the generator makes expr_poly_coeffs report that it
// is not a polynomial.
constexpr long kMaxPolyPower = 512;
// Beyond this limit sym_expand keeps a power of a sum as a power, which is still a correct result.
constexpr long kMaxExpandPower = 64;

// A whole-number exponent in [lo, hi].
std::optional<long> whole_exponent(const Expr& e, long lo, long hi) {
    if (!e.is(ExprKind::Num) || e.num().get_den() != 1) return std::nullopt;
    const mpz_class& n = e.num().get_num();
    // The range is checked on the big integer itself, so the conversion to long below cannot lose
    // digits.
    if (n < lo || n > hi) return std::nullopt;
    return n.get_si();
}

// An expression that is not a sum counts as a sum of one term, which spares callers a special
// case.
std::vector<Expr> terms_of(const Expr& e) {
    if (e.is(ExprKind::Add)) return {e.items().begin(), e.items().end()};
    return {e};
}

std::vector<Expr> factors_of(const Expr& e) {
    if (e.is(ExprKind::Mul)) return {e.items().begin(), e.items().end()};
    return {e};
}

bool depends_on(const Expr& e, std::string_view var) {
    FreeSymbols symbols;
    free_symbols(e, symbols);
    for (const Expr& s : symbols)
        if (s.name() == var) return true;
    return false;
}

}  // namespace

// Multiplies two polynomials: {1, 1} times {2, 1}, that is (1 + x)(2 + x), gives {2, 3, 1}. Both
// lists must be non-empty because of the size computation, and expr_poly_coeffs never returns an
// empty one.
std::vector<Expr> coeff_list_mul(const std::vector<Expr>& a, const std::vector<Expr>& b) {
    std::vector<Expr> out(a.size() + b.size() - 1, Expr::integer(0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] = add_terms({out[i + j], mul_factors({a[i], b[j]})});
    return out;
}

// Entry k is the coefficient of g**k, so a*x + 3 read in x gives {3, a}. The high end can hold
// zeros when terms cancel: (x + 1)**2 - x**2 gives {1, 2, 0}.
std::optional<std::vector<Expr>> expr_poly_coeffs(const Expr& e, std::string_view g) {
    if (!contains_symbol(e, g)) return std::vector<Expr>{e};
    switch (e.kind()) {
        // An expression without g has already returned, so this symbol is g itself.
        case ExprKind::Symbol: return std::vector<Expr>{Expr::integer(0), Expr::integer(1)};
        case ExprKind::Add: {
            std::vector<Expr> running{Expr::integer(0)};
            for (const Expr& t : e.items()) {
                auto c = expr_poly_coeffs(t, g);
                if (!c) return std::nullopt;
                if (c->size() > running.size()) running.resize(c->size(), Expr::integer(0));
                for (std::size_t k = 0; k < c->size(); ++k) running[k] = add_terms({running[k], (*c)[k]});
            }
            return running;
        }
        case ExprKind::Mul: {
            std::vector<Expr> running{Expr::integer(1)};
            for (const Expr& f : e.items()) {
                auto c = expr_poly_coeffs(f, g);
                if (!c) return std::nullopt;
                running = coeff_list_mul(running, *c);
            }
            return running;
        }
        case ExprKind::Pow: {
            // Negative, fractional and symbolic exponents all fail here. An exponent of 0 leaves
            // the starting list {1}.
            const auto n = whole_exponent(e.exponent(), 0, kMaxPolyPower);
            if (!n) return std::nullopt;
            auto base = expr_poly_coeffs(e.base(), g);
            if (!base) return std::nullopt;
            std::vector<Expr> running{Expr::integer(1)};
            for (long k = 0; k < *n; ++k) running = coeff_list_mul(running, *base);
            return running;
        }
        default: return std::nullopt;
    }
}

PolyReading expr_to_poly(const Expr& e, std::string_view g) {
    auto c = expr_poly_coeffs(e, g);
    if (!c) return NotPolynomial{};
    std::vector<Rational> numbers;
    for (const Expr& x : *c) {
        // One coefficient that is not a plain number is enough to make the whole reading symbolic.
        if (!x.is(ExprKind::Num)) return SymbolicCoefficients{};
        numbers.push_back(x.num());
    }
    return make_poly(std::string(g), std::move(numbers));
}

// Multiplies each term of a with each term of b, then add_terms combines them into one sum.
Expr expand_product(const Expr& a, const Expr& b) {
    std::vector<Expr> products;
    for (const Expr& s : terms_of(a))
        for (const Expr& t : terms_of(b)) products.push_back(mul_factors({s, t}));
    return add_terms(std::move(products));
}

Expr sym_expand(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Add: {
            std::vector<Expr> terms;
            for (const Expr& t : e.items()) terms.push_back(sym_expand(t));
            return add_terms(std::move(terms));
        }
        case ExprKind::Mul: {
            Expr acc = Expr::integer(1);
            // Each factor is expanded before it is multiplied in, and the running product is
            // already a sum of terms, so no second pass follows.
            for (const Expr& f : e.items()) acc = expand_product(acc, sym_expand(f));
            return acc;
        }
        case ExprKind::Pow: {
            Expr b = sym_expand(e.base());
            // Only a power of a sum has something to multiply out. Other bases, and exponents
            // outside the limits, keep the power with its base expanded.
            if (b.is(ExprKind::Add))
                if (auto n = whole_exponent(e.exponent(), 1, kMaxExpandPower)) {
                    Expr acc = Expr::integer(1);
                    for (long k = 0; k < *n; ++k) acc = expand_product(acc, b);
                    return acc;
                }
            return make_pow(std::move(b), e.exponent());
        }
        case ExprKind::Func: return make_func(e.func(), sym_expand(e.arg()));
        default: return e;
    }
}

// Coefficient i moves to degree i + 1 and is divided by i + 1: {3, 4} becomes 3*x + 2*x**2.
Expr integrate_coeffs(const std::vector<Expr>& coeffs, std::string_view var) {
    const Expr x = Expr::symbol(var);
    std::vector<Expr> terms;
    for (std::size_t i = 0; i < coeffs.size(); ++i) {
        Expr q = mul_factors({coeffs[i], Expr::number(rational_from_ints(1, i + 1))});
        terms.push_back(mul_factors({std::move(q), make_pow(x, Expr::integer(long(i + 1)))}));
    }
    return add_terms(std::move(terms));
}

// Integrates a polynomial directly. Otherwise it goes term by term, where each non-polynomial term
// must be a constant times sin, cos or exp of a linear argument. For 3*sin(2*x + 1) the result is
// -3*cos(2*x + 1)/2. One unsupported term makes the whole integral nullopt.
std::optional<Expr> integrate_expr(const Expr& expr, std::string_view var) {
    const Expr e = sym_expand(expr);
    if (auto c = expr_poly_coeffs(e, var)) return integrate_coeffs(*c, var);
    std::vector<Expr> polynomial, antiderivatives;
    for (const Expr& t : terms_of(e)) {
        if (expr_poly_coeffs(t, var)) {
            polynomial.push_back(t);
            continue;
        }
        std::vector<Expr> constant, dependent;
        for (const Expr& f : factors_of(t)) (depends_on(f, var) ? dependent : constant).push_back(f);
        // Two factors that depend on the variable, as in x*sin(x), would need integration by
        // parts, which is not attempted.
        if (dependent.size() != 1) return std::nullopt;
        const Expr c = constant.empty() ? Expr::integer(1) : mul_factors(std::move(constant));
        const Expr& d = dependent[0];
        // exp(u) may be stored as E**u.
        std::optional<FuncKind> kind;
        Expr u;
        if (d.is(ExprKind::Pow) && d.base().is(ExprKind::E)) {
            kind = FuncKind::Exp;
            u = d.exponent();
        } else if (d.is_func(FuncKind::Sin) || d.is_func(FuncKind::Cos) || d.is_func(FuncKind::Exp)) {
            kind = d.func();
            u = d.arg();
        } else {
            return std::nullopt;
        }
        const auto uc = expr_poly_coeffs(sym_expand(u), var);
        // Exactly two coefficients mean a linear argument, the only case where dividing by the
        // slope undoes the chain rule. The argument x**2 gives three and is refused.
        if (!uc || uc->size() != 2 || (*uc)[1].is_num(0)) return std::nullopt;
        const Expr& slope = (*uc)[1];
        Expr F = *kind == FuncKind::Sin ? expr_neg(make_func(FuncKind::Cos, u))
                 : *kind == FuncKind::Cos ? make_func(FuncKind::Sin, u)
                                          : make_func(FuncKind::Exp, u);
        antiderivatives.push_back(expr_div(mul_factors({c, std::move(F)}), slope));
    }
    // The polynomial terms were set aside in the loop so that they can be integrated together in
    // one step.
    if (!polynomial.empty()) {
        auto c = expr_poly_coeffs(add_terms(std::move(polynomial)), var);
        if (!c) return std::nullopt;
        antiderivatives.push_back(integrate_coeffs(*c, var));
    }
    return add_terms(std::move(antiderivatives));
}

}  // namespace qn
