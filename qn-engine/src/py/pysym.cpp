// The symbolic values of the runtime: payloads, conversions, and the operator, minus and ==
// hooks through which the runtime hands them to the symbolic layer.
#include <utility>

#include "qn/py/symbolic.h"
#include "qn/py/symbolic_hooks.h"
#include "qn/sym/algebra.h"
#include "qn/sym/compare.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"
#include "qn/sym/text.h"

namespace qn {

namespace {

// The largest power of a Poly the hook multiplies out.
constexpr long kMaxPolyPower = 512;

// The hook's expression rules for an operator text.
Expr expr_operation(std::string_view op, Expr a, Expr b) {
    // The last line takes whatever is not one of these four texts as a power, so a caller must not
    // pass any further operator.
    if (op == "+") return expr_add(std::move(a), std::move(b));
    if (op == "-") return expr_sub(std::move(a), std::move(b));
    if (op == "*") return expr_mul(std::move(a), std::move(b));
    // Division by an exact zero is a value here, the zoo expression, and not an error.
    if (op == "/") return b.is_num(0) ? Expr::zoo() : expr_div(std::move(a), std::move(b));
    return make_pow(std::move(a), std::move(b));
}

// Tries to stay a Poly and falls back to expressions. Sums, differences and products need both
// sides readable as a Poly in the same generator; division has no Poly form here. At least one
// operand must be a Poly, and the left one's generator wins.
PyResult poly_operation(std::string_view op, const PyValue& a, const PyValue& b) {
    const std::string& g = poly_of(a.is(Kind::Poly) ? a : b).generator;
    if (op == "+" || op == "-" || op == "*") {
        auto pa = value_to_poly(g, a), pb = value_to_poly(g, b);
        if (pa && pb) {
            if (op == "+") return poly_to_value(poly_add(*pa, *pb));
            if (op == "-") return poly_to_value(poly_add(*pa, poly_neg(*pb)));
            return poly_to_value(poly_mul(*pa, *pb));
        }
    } else if (op == "**" && a.is(Kind::Poly) && !poly_of(a).symbolic) {
        // The exponent is judged by value, not by kind: the float 2.0 converts to the ratio 2 and
        // counts as whole. A fraction, a negative number or one above kMaxPolyPower stays an
        // unexpanded case for the expression path.
        auto n = try_value_to_expr(b);
        if (n && n->is(ExprKind::Num) && n->num().get_den() == 1 && n->num() >= 0 && n->num() <= kMaxPolyPower)
            return poly_to_value(poly_pow(poly_of(a), std::uint32_t(n->num().get_num().get_ui())));
    }
    // Unlike the attempts above, a failed conversion here is the caller's error.
    Expr x = TRY(value_to_expr(a));
    Expr y = TRY(value_to_expr(b));
    return expr_to_value(expr_operation(op, std::move(x), std::move(y)));
}

}  // namespace

std::string ExprObj::repr_text() const { return expr_to_text(e); }

std::string PolyObj::repr_text() const {
    return "Poly(" + expr_to_text(poly_as_expr(p)) + ", " + p.generator + ", domain='QQ')";
}

PyValue expr_to_value(Expr e) { return PyValue::adopt(Kind::Expr, new ExprObj(std::move(e))); }

PyValue poly_to_value(Poly p) { return PyValue::adopt(Kind::Poly, new PolyObj(std::move(p))); }

// Gives none instead of an error, so callers can try another path. A Poly also gives none:
// value_to_expr handles that kind itself, and symbolic_eq relies on none to answer false.
std::optional<Expr> try_value_to_expr(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return Expr::number(Rational(mpz_class(static_cast<long>(v.int_value()))));
        case Kind::BigInt: return Expr::number(Rational(v.big()));
        case Kind::Float: {
            // A float enters as a ratio, so 0.5 becomes 1/2; one for which no ratio can be made
            // has no expression.
            auto r = float_as_ratio(v.float_value());
            if (!r.ok()) return std::nullopt;
            return Expr::number(std::move(r).value());
        }
        case Kind::Fraction: return Expr::number(v.frac());
        case Kind::Expr: return expr_of(v);
        default: return std::nullopt;
    }
}

Result<Expr> value_to_expr(const PyValue& v) {
    if (v.is(Kind::Poly)) return poly_as_expr(poly_of(v));
    if (auto e = try_value_to_expr(v)) return std::move(*e);
    return type_error(std::string("cannot use ") + type_name(v) + " as an expression");
}

std::optional<Poly> value_to_poly(std::string_view g, const PyValue& v) {
    // A Poly in another generator, or one whose coefficients are not all numbers, cannot be
    // combined degree by degree: the operator then takes the expression path.
    if (v.is(Kind::Poly)) {
        const Poly& p = poly_of(v);
        if (p.generator != g || p.symbolic) return std::nullopt;
        return p;
    }
    auto e = try_value_to_expr(v);
    if (!e) return std::nullopt;
    // expr_to_poly may answer with something other than a Poly; that means the expression cannot
    // be read as one in g.
    PolyReading r = expr_to_poly(*e, g);
    if (Poly* p = std::get_if<Poly>(&r)) return std::move(*p);
    return std::nullopt;
}

// Only a bare symbol counts as a variable among expressions: x is accepted, x + 1 is a type error.
// A str is taken as the name without further checks.
Result<std::string> value_to_variable(const PyValue& v) {
    if (v.is(Kind::Str)) return v.text();
    if (v.is(Kind::Expr) && expr_of(v).is(ExprKind::Symbol)) return std::string(expr_of(v).name());
    return type_error("a variable is expected");
}

// A Poly on either side must be sent off first, because try_value_to_expr gives none for it and
// the operator would be reported as unsupported.
PyResult symbolic_binary_op(std::string_view op, const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Poly) || b.is(Kind::Poly)) return poly_operation(op, a, b);
    auto x = try_value_to_expr(a), y = try_value_to_expr(b);
    if (!x || !y) return unsupported_operand(op);
    return expr_to_value(expr_operation(op, std::move(*x), std::move(*y)));
}

PyResult symbolic_neg(const PyValue& a) {
    if (a.is(Kind::Poly)) {
        const Poly& p = poly_of(a);
        // poly_neg reads only the rational coefficients: a symbolic Poly negates its own list.
        if (!p.symbolic) return poly_to_value(poly_neg(p));
        // The list is shared through a pointer to const, so the negated coefficients go into a new
        // list and the operand stays as it was.
        Poly r{{}, p.generator, nullptr};
        std::vector<Expr> negated;
        for (const Expr& c : *p.symbolic) negated.push_back(expr_neg(c));
        r.symbolic = std::make_shared<const std::vector<Expr>>(std::move(negated));
        return poly_to_value(std::move(r));
    }
    // Whatever is not a Poly must be an Expr here, since expr_of is called without a test.
    return expr_to_value(expr_neg(expr_of(a)));
}

// Both values must be Polys. Coefficients are compared place by place, so the same polynomial in
// another generator is unequal.
bool poly_eq(const PyValue& a, const PyValue& b) {
    const Poly& p = poly_of(a);
    const Poly& q = poly_of(b);
    if (p.generator != q.generator || p.coeffs != q.coeffs) return false;
    // When at least one has no symbolic list, they are equal only if both have none; past this
    // line both pointers can be followed.
    if (!p.symbolic || !q.symbolic) return !p.symbolic && !q.symbolic;
    if (p.symbolic->size() != q.symbolic->size()) return false;
    for (std::size_t i = 0; i < p.symbolic->size(); ++i)
        if (!expr_eq((*p.symbolic)[i], (*q.symbolic)[i])) return false;
    return true;
}

// Operands are compared as expressions, so an int can equal an Expr; a value with no expression
// form is simply unequal, never an error.
bool symbolic_eq(const PyValue& a, const PyValue& b) {
    auto x = try_value_to_expr(a), y = try_value_to_expr(b);
    return x && y && expr_eq(*x, *y);
}

}  // namespace qn
