// Symbolic values of the runtime: the expression (kind Expr) and Poly (kind Poly) payloads,
// the conversions between values and expressions, and the symbolic module functions and
// methods that the method dispatcher hands them to.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qn/py/value.h"
#include "qn/sym/expr.h"
#include "qn/sym/poly.h"

namespace qn {

struct ExprObj final : Object {
    Expr e;
    explicit ExprObj(Expr x) : e(std::move(x)) {}
    std::string repr_text() const override;
};

struct PolyObj final : Object {
    Poly p;
    explicit PolyObj(Poly x) : p(std::move(x)) {}
    std::string repr_text() const override;
};

inline const Expr& expr_of(const PyValue& v) { return v.as<ExprObj>().e; }
inline const Poly& poly_of(const PyValue& v) { return v.as<PolyObj>().p; }

PyValue expr_to_value(Expr e);
PyValue poly_to_value(Poly p);

// bool, int, big int, finite float (its exact binary value), Fraction or expression as an
// expression; nothing for any other value.
std::optional<Expr> try_value_to_expr(const PyValue& v);
// As try_value_to_expr, and a Poly through its expression; else Type "cannot use {} as an expression".
Result<Expr> value_to_expr(const PyValue& v);
// A Poly in the generator g: a Poly value in g itself, or a value whose expression is a
// polynomial in g with rational coefficients; nothing otherwise.
std::optional<Poly> value_to_poly(std::string_view g, const PyValue& v);
// A str's text or a single symbol's name; else Type "a variable is expected".
Result<std::string> value_to_variable(const PyValue& v);

// The symbolic module's function of that name.
PyResult sym_function(std::string_view name, std::span<const PyValue> args);
// The method integrate of an expression: antiderivatives and definite integrals.
PyResult sym_integrate(const Expr& e, std::span<const PyValue> args);

}  // namespace qn
