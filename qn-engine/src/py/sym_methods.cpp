// Methods of expression values and of the two kinds of Poly value.
#include <cmath>
#include <utility>

#include "qn/base/rational_double.h"
#include "qn/py/fraction.h"
#include "qn/py/symbolic.h"
#include "qn/sym/algebra.h"
#include "qn/sym/subs.h"
#include "type_methods.h"

namespace qn {

namespace {

// Keeps the pairs in the dict's item order and stops at the first key that is no variable or value
// that has no expression form.
Result<SubsPairs> collect_subs_pairs(const PairVec& items) {
    SubsPairs pairs;
    for (const auto& [key, value] : items) {
        std::string name = TRY(value_to_variable(key));
        pairs.emplace_back(std::move(name), TRY(value_to_expr(value)));
    }
    return pairs;
}

// Accepts either one dict of replacements or a variable followed by its new value.
Result<SubsPairs> subs_pairs(std::span<const PyValue> args) {
    if (args.empty()) return type_error(".subs() missing an argument");
    if (args.size() == 1) {
        if (!args[0].is(Kind::Dict)) return type_error("subs() arguments");
        // Held while the items are converted, because the loop reads the dict's own storage. A
        // write in that time would fault instead of moving the items under the loop.
        ReadBorrow b(args[0].dict().borrow);
        return collect_subs_pairs(args[0].dict().items);
    }
    std::string name = TRY(value_to_variable(args[0]));
    return SubsPairs{{std::move(name), TRY(value_to_expr(args[1]))}};
}

// Puts the receiver in front of the arguments so that a method shares the code of the function:
// e.diff(x, 2) runs as diff(e, x, 2).
PyResult with_receiver(const char* function, const PyValue& receiver, std::span<const PyValue> args) {
    ValueVec all{receiver};
    all.insert(all.end(), args.begin(), args.end());
    return sym_function(function, all);
}

PyValue number_list(const std::vector<Rational>& coeffs) {
    ValueVec items;
    for (const Rational& c : coeffs) items.push_back(expr_to_value(Expr::number(c)));
    return new_list(std::move(items));
}

// An exact numeric point gives an exact result. A float, or an expression that is not a plain
// number, is evaluated in doubles by Horner's rule from the highest coefficient down: coefficients
// {1, 2, 3} at 2.0 give 3, then 3*2+2 = 8, then 8*2+1 = 17.
PyResult poly_eval(const Poly& p, std::span<const PyValue> args) {
    if (args.empty()) return type_error("eval() needs a point");
    const PyValue& at = args[0];
    auto exact = try_value_to_expr(at);
    if (exact && exact->is(ExprKind::Num) && !at.is(Kind::Float))
        return expr_to_value(Expr::number(poly_eval_exact(p.coeffs, exact->num())));
    double x = TRY(to_f64(at));
    double v = 0.0;
    for (auto c = p.coeffs.rbegin(); c != p.coeffs.rend(); ++c) {
        double d = rational_to_double(c->get_num(), c->get_den());
        // A coefficient whose double is not finite is taken as NaN, which then carries through to
        // the result.
        v = v * x + (std::isfinite(d) ? d : NAN);
    }
    return py_float(v);
}

// Needs p.symbolic to be non-null, which poly_method checks before calling.
PyResult symbolic_poly_method(const Poly& p, std::string_view name) {
    const std::vector<Expr>& c = *p.symbolic;
    // Relies on fn_poly having dropped zero coefficients at the high end: three stored
    // coefficients mean degree 2.
    if (name == "degree") return py_int(std::int64_t(c.size()) - 1);
    if (name == "all_coeffs") {
        ValueVec items;
        // Coefficients are stored from the constant term up but listed from the highest degree
        // down.
        for (auto it = c.rbegin(); it != c.rend(); ++it) items.push_back(expr_to_value(*it));
        return new_list(std::move(items));
    }
    if (name == "as_expr") return expr_to_value(poly_as_expr(p));
    return unknown_method("method .", std::string(name) + " of a polynomial with irrational coefficients");
}

}  // namespace

PyResult expr_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    const Expr& e = expr_of(self);
    // True as soon as one argument occurs in the expression. Arguments that are not expressions
    // are skipped, so a call without arguments gives False.
    if (name == "has") {
        for (const PyValue& a : args)
            if (a.is(Kind::Expr) && sym_has(e, expr_of(a))) return py_bool(true);
        return py_bool(false);
    }
    if (name == "subs") return expr_to_value(sym_subs(e, TRY(subs_pairs(args))));
    if (name == "diff") return with_receiver("diff", self, args);
    if (name == "evalf") return with_receiver("N", self, {});
    if (name == "expand") return expr_to_value(sym_expand(e));
    if (name == "as_expr") return self;
    if (name == "integrate") return sym_integrate(e, args);
    return unknown_method("expression method .", name);
}

PyResult poly_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    const Poly& p = poly_of(self);
    // Must come before the numeric methods: a symbolic Poly built by fn_poly has an empty coeffs
    // list, which they would read as no coefficients at all.
    if (p.symbolic) return symbolic_poly_method(p, name);
    if (name == "diff") return poly_to_value(poly_diff(p));
    if (name == "eval") return poly_eval(p, args);
    if (name == "monic") return poly_to_value(poly_monic(p));
    // The zero polynomial has degree minus infinity, and as no int can hold that the result is a
    // float in this one case.
    if (name == "degree") return p.is_zero() ? py_float(-HUGE_VAL) : py_int(std::int64_t(p.length()) - 1);
    if (name == "as_expr") return expr_to_value(poly_as_expr(p));
    if (name == "sqf_part") return poly_to_value(poly_sqf_part(p));
    // The result has the shape (coefficient, [(factor, multiplicity), ...]), with each factor as a
    // Poly.
    if (name == "sqf_list") {
        SquareFree s = poly_sqf_list(p);
        ValueVec factors;
        for (auto& [f, m] : s.factors) factors.push_back(new_tuple({poly_to_value(std::move(f)), py_int(std::int64_t(m))}));
        return new_tuple({expr_to_value(Expr::number(s.coefficient)), new_list(std::move(factors))});
    }
    if (name == "integrate") return poly_to_value(poly_integrate(p));
    if (name == "all_coeffs") return number_list(poly_all_coeffs(p));
    return unknown_method("polynomial method .", name);
}

}  // namespace qn
