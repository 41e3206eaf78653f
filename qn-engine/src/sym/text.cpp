/*
 * Renders a symbolic expression tree as one line of text. expr_to_text switches on the kind of the
 * root and hands sums, products and powers to their helpers, which call it again for their
 * operands, so the recursion goes as deep as the tree. Parentheses come from the helper that
 * prints the enclosing operator, not from the operand. Sums are reordered for display only, and
 * the expression is left unchanged.
 */
#include "qn/sym/text.h"

#include <algorithm>
#include <vector>

#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn {

namespace {

std::string rational_text(const Rational& r) {
    if (r.get_den() == 1) return r.get_num().get_str();
    return r.get_num().get_str() + "/" + r.get_den().get_str();
}

// Degree of a term for the print order of sums.
Rational print_degree(const Expr& t) {
    // Numeric factors add nothing: 3*x**2*y counts 2 + 1 = 3. Functions, constants and powers of
    // anything but a symbol count 0.
    switch (t.kind()) {
        case ExprKind::Symbol: return 1;
        case ExprKind::Pow:
            // The exponent may be negative or a fraction, which is why degrees are Rational.
            if (t.base().is(ExprKind::Symbol) && t.exponent().is(ExprKind::Num)) return t.exponent().num();
            return 0;
        case ExprKind::Mul: {
            Rational d = 0;
            for (const Expr& f : t.items())
                if (!f.is(ExprKind::Num)) d += print_degree(f);
            return d;
        }
        default: return 0;
    }
}

std::string sum_text(const Expr& e) {
    struct Term {
        // Points into the items of e, so the sort moves pointers, not expressions.
        const Expr* expr;
        Rational degree;
    };
    std::vector<Term> terms;
    terms.reserve(e.items().size());
    for (const Expr& t : e.items()) terms.push_back({&t, print_degree(t)});
    // Higher degree first; a number closes its degree; otherwise the stored order stays.
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) {
        // sin(x) and 5 both have degree 0 and print as sin(x) + 5. A negative degree comes after
        // the number: 5 + 1/x.
        if (a.degree != b.degree) return a.degree > b.degree;
        return !a.expr->is(ExprKind::Num) && b.expr->is(ExprKind::Num);
    });
    std::string out;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        // A later term's leading minus becomes the operator: x and -3 give "x - 3", the copy
        // starting at index 1.
        std::string t = expr_to_text(*terms[i].expr);
        if (i == 0) out = std::move(t);
        else if (!t.empty() && t[0] == '-') out.append(" - ").append(t, 1);
        else out.append(" + ").append(t);
    }
    return out;
}

std::string factor_text(const Expr& f) {
    if (f.is(ExprKind::Add)) return "(" + expr_to_text(f) + ")";
    return expr_to_text(f);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '*';
        out += parts[i];
    }
    return out;
}

// Splits off the numeric coefficient, then sorts the factors by the sign of their exponent. For
// -3/2*x*y**(-2) the top is 3, x and the bottom 2, y**2, giving -3*x/(2*y**2).
std::string product_text(const Expr& e) {
    auto [c, rest] = split_coefficient(e);
    // A lone factor is viewed as a span of one over the local rest, which must outlive the loop.
    std::span<const Expr> factors = rest.is(ExprKind::Mul) ? rest.items() : std::span<const Expr>(&rest, 1);
    std::vector<Expr> numer, denom;
    for (const Expr& f : factors) {
        if (f.is(ExprKind::Pow) && f.exponent().is(ExprKind::Num) && sgn(f.exponent().num()) < 0)
            denom.push_back(make_pow(f.base(), Expr::number(-f.exponent().num())));
        else numer.push_back(f);
    }
    mpz_class p = abs(c.get_num());
    std::vector<std::string> top, bottom;
    // A 1 is written only when nothing else stands on top: 1/x, but x/2.
    if (p != 1 || numer.empty()) top.push_back(p.get_str());
    for (const Expr& f : numer) top.push_back(factor_text(f));
    if (c.get_den() != 1) bottom.push_back(c.get_den().get_str());
    for (const Expr& f : denom) bottom.push_back(factor_text(f));
    std::string out = sgn(c) < 0 ? "-" : "";
    out += joined(top);
    // Several factors need parentheses, as a/b*c would read as (a/b)*c.
    if (bottom.size() == 1) out += "/" + bottom[0];
    else if (bottom.size() > 1) out += "/(" + joined(bottom) + ")";
    return out;
}

bool bare_base(const Expr& b) {
    switch (b.kind()) {
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::Symbol:
        case ExprKind::Func:
        case ExprKind::Zoo:
        case ExprKind::Nan: return true;
        // Negative numbers and fractions need parentheses before **, as in (-2)**3.
        case ExprKind::Num: return b.num().get_den() == 1 && sgn(b.num()) >= 0;
        default: return false;
    }
}

std::string power_text(const Expr& e) {
    const Expr& b = e.base();
    const Expr& x = e.exponent();
    // The base is written once: writing it again for each form would double the work with
    // every nested root.
    const std::string bare = expr_to_text(b);
    std::string base = bare_base(b) ? bare : "(" + bare + ")";
    if (x.is(ExprKind::Num)) {
        const Rational& n = x.num();
        // sqrt brings its own parentheses, so it takes the unwrapped text.
        if (n == Rational(1, 2)) return "sqrt(" + bare + ")";
        if (n == -1) return "1/" + base;
        if (n == Rational(-1, 2)) return "1/sqrt(" + bare + ")";
        // x**3 stays bare, while x**(-2) and x**(2/3) are wrapped.
        if (n.get_den() == 1 && sgn(n) >= 0) return base + "**" + rational_text(n);
        return base + "**(" + rational_text(n) + ")";
    }
    if (x.is(ExprKind::Pi) || x.is(ExprKind::E) || x.is(ExprKind::Symbol)) return base + "**" + expr_to_text(x);
    return base + "**(" + expr_to_text(x) + ")";
}

}  // namespace

std::string expr_to_text(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Num: return rational_text(e.num());
        case ExprKind::Pi: return "pi";
        case ExprKind::E: return "E";
        case ExprKind::Zoo: return "zoo";
        case ExprKind::Nan: return "nan";
        case ExprKind::Symbol: return std::string(e.name());
        case ExprKind::Func: return std::string(func_name(e.func())) + "(" + expr_to_text(e.arg()) + ")";
        case ExprKind::Add: return sum_text(e);
        case ExprKind::Mul: return product_text(e);
        case ExprKind::Pow: return power_text(e);
    }
    return {};
}

}  // namespace qn
