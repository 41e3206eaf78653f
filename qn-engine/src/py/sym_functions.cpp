// The symbolic module's functions, called by name, and the integration method.
#include <algorithm>
#include <cmath>
#include <utility>

#include "qn/py/arith.h"
#include "qn/py/sym_formula.h"
#include "qn/py/symbolic.h"
#include "qn/sym/algebra.h"
#include "qn/sym/diff.h"
#include "qn/sym/evalf.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/subs.h"
#include "qn/sym/sums_products.h"

namespace qn {

namespace {

// A repeated derivative stops here: every further derivative of a polynomial is zero well
// before, and a billion rounds of the chain rule would only burn time.
constexpr double kMaxDiffCount = 1000;

PyResult first_argument(std::span<const PyValue> args, std::string_view name) {
    if (args.empty()) return type_error("sympy." + std::string(name) + "() missing an argument");
    return args[0];
}

// Passed to expr_numeric by fn_n and fn_sign, which evaluate without giving any symbol a value.
const SymbolLookup kNoSymbols;

struct NamedFunc {
    std::string_view name;
    FuncKind kind;
};
// One-argument functions that sym_function maps straight to make_func. It searches this table
// twice, first to recognise the name and then to build the result, so a new row is enough to add a
// function of this shape.
constexpr NamedFunc kFuncs[] = {
    {"sin", FuncKind::Sin},   {"cos", FuncKind::Cos},   {"tan", FuncKind::Tan},   {"sec", FuncKind::Sec},
    {"csc", FuncKind::Csc},   {"cot", FuncKind::Cot},   {"asin", FuncKind::Asin}, {"acos", FuncKind::Acos},
    {"atan", FuncKind::Atan}, {"sinh", FuncKind::Sinh}, {"cosh", FuncKind::Cosh}, {"tanh", FuncKind::Tanh},
    {"exp", FuncKind::Exp},   {"log", FuncKind::Log},   {"Abs", FuncKind::Abs},
};

// A string is parsed as a formula, and a parse failure becomes a ValueError. A Poly is returned as
// it is, keeping its generator, instead of going through value_to_expr.
PyResult fn_s(const PyValue& v) {
    if (v.is(Kind::Str)) {
        auto e = parse_formula(v.text());
        if (!e.ok()) return value_error(std::move(e).error());
        return expr_to_value(std::move(e).value());
    }
    if (v.is(Kind::Poly)) return v;
    return expr_to_value(TRY(value_to_expr(v)));
}

// Plain numbers skip the expression layer, and a big int beyond the double range fails with the
// overflow error of to_f64. For the rest a failed evaluation is not an error: a complex result
// gives a complex NaN, and other failures give a float NaN.
PyResult fn_n(const PyValue& v) {
    if (v.is(Kind::Int) || v.is(Kind::BigInt) || v.is(Kind::Float)) return py_float(TRY(to_f64(v)));
    Expr e = TRY(value_to_expr(v));
    auto d = expr_numeric(e, kNoSymbols);
    if (d.ok()) return py_float(d.value());
    if (d.error() == NumericFailure::ComplexResult) return py_complex(NAN, NAN);
    return py_float(NAN);
}

// The count after a variable: truncated toward zero, nothing below 0, at most kMaxDiffCount.
Result<long> diff_count(const PyValue& v) {
    double d = TRY(to_f64(v));
    // Written as a negated test so that NaN also lands here and never reaches the cast to long.
    if (!(d > 0)) return 0L;
    // Truncation comes before the limit, so 1000.9 counts as 1000 and passes while 1001 is
    // refused. An infinity is refused too, which keeps the cast below in range.
    d = std::trunc(d);
    if (d > kMaxDiffCount) return value_error("diff() count is limited to 1000");
    return long(d);
}

// Reads the arguments after the expression as variables, each with an optional count: diff(e, x,
// 2, y) differentiates twice by x and then once by y. A count of 0 leaves the expression
// unchanged.
PyResult fn_diff(std::span<const PyValue> args) {
    Expr e = TRY(value_to_expr(TRY(first_argument(args, "diff"))));
    if (args.size() < 2) return type_error("diff() needs a variable");
    for (std::size_t i = 1; i < args.size();) {
        std::string var = TRY(value_to_variable(args[i]));
        long count = 1;
        if (i + 1 < args.size() && (args[i + 1].is(Kind::Int) || args[i + 1].is(Kind::BigInt) || args[i + 1].is(Kind::Float))) {
            count = TRY(diff_count(args[i + 1]));
            i += 2;
        } else {
            i += 1;
        }
        // Once the derivative is the number 0 every further one is too.
        for (long k = 0; k < count && !e.is_num(0); ++k) e = sym_diff(e, var);
    }
    return expr_to_value(std::move(e));
}

// Builds one of two kinds of Poly: with rational coefficients when they are all plain numbers,
// otherwise with expression coefficients held in the symbolic member.
PyResult fn_poly(std::span<const PyValue> args) {
    PyValue first = TRY(first_argument(args, "Poly"));
    if (args.size() < 2) return unsupported("Poly without a generator");
    std::string gen = TRY(value_to_variable(args[1]));
    if (first.is(Kind::Poly)) {
        // The coefficients keep their degrees, symbolic ones included; only the name changes.
        Poly p = poly_of(first);
        p.generator = std::move(gen);
        return poly_to_value(std::move(p));
    }
    Expr e = TRY(value_to_expr(first));
    PolyReading r = expr_to_poly(e, gen);
    if (Poly* p = std::get_if<Poly>(&r)) return poly_to_value(std::move(*p));
    if (std::holds_alternative<NotPolynomial>(r)) return other_error("PolynomialError");
    // Only the symbolic case is left here, and expr_to_poly reports it after this same coefficient
    // reading has succeeded. Zero coefficients at the high end are dropped because the degree is
    // later taken from the list's length.
    std::vector<Expr> coeffs = expr_poly_coeffs(e, gen).value_or(std::vector<Expr>{});
    while (!coeffs.empty() && coeffs.back().is_num(0)) coeffs.pop_back();
    // The numeric list stays empty, and the non-null symbolic pointer is what tells poly_method
    // which kind it has.
    Poly p{{}, std::move(gen), std::make_shared<const std::vector<Expr>>(std::move(coeffs))};
    return poly_to_value(std::move(p));
}

// An exact number gives its sign without rounding. Other expressions are judged by their double
// value, and one that cannot be evaluated is refused, not kept as a symbolic sign.
PyResult fn_sign(const PyValue& v) {
    auto e = try_value_to_expr(v);
    if (!e) return type_error("sign() of this value");
    if (e->is(ExprKind::Num)) return expr_to_value(Expr::integer(sgn(e->num())));
    auto d = expr_numeric(*e, kNoSymbols);
    if (!d.ok()) return unsupported("sign");
    return expr_to_value(Expr::integer(d.value() > 0 ? 1 : d.value() < 0 ? -1 : 0));
}

// The product starts from the expression 1, so an empty iterable gives 1. For a dict the keys are
// multiplied, since iterate yields keys.
PyResult fn_prod(std::span<const PyValue> args) {
    PyValue items = TRY(first_argument(args, "prod"));
    PyValue acc = expr_to_value(Expr::integer(1));
    for (const PyValue& x : TRY(iterate(items))) acc = TRY(py_mul(acc, x));
    return acc;
}

}  // namespace

// The name is checked before the argument, so an unknown name is reported as unsupported even when
// the call has no arguments. The three functions that read their own argument lists branch off
// first.
PyResult sym_function(std::string_view name, std::span<const PyValue> args) {
    if (name == "diff") return fn_diff(args);
    if (name == "Poly") return fn_poly(args);
    if (name == "prod") return fn_prod(args);
    const bool known = name == "S" || name == "N" || name == "sqrt" || name == "sign" ||
                       std::any_of(std::begin(kFuncs), std::end(kFuncs), [&](const NamedFunc& f) { return f.name == name; });
    if (!known) return unsupported("sympy." + std::string(name));
    PyValue x = TRY(first_argument(args, name));
    if (name == "S") return fn_s(x);
    if (name == "N") return fn_n(x);
    if (name == "sign") return fn_sign(x);
    // S, N and sign have their own conversion rules, so they must return before this shared
    // conversion.
    Expr e = TRY(value_to_expr(x));
    if (name == "sqrt") return expr_to_value(make_sqrt(std::move(e)));
    for (const NamedFunc& f : kFuncs)
        if (f.name == name) return expr_to_value(make_func(f.kind, std::move(e)));
    return unsupported("sympy." + std::string(name));
}

// Handles the arguments from left to right, each one integrating the result of the one before. A
// three-item tuple (variable, low, high) gives a definite integral, and any other argument must be
// a variable and gives an antiderivative without a constant.
PyResult sym_integrate(const Expr& e, std::span<const PyValue> args) {
    if (args.empty()) return unsupported("integrate without a variable");
    Expr cur = e;
    for (const PyValue& arg : args) {
        if (arg.is(Kind::Tuple) && arg.tuple().items.size() == 3) {
            const ValueVec& t = arg.tuple().items;
            std::string var = TRY(value_to_variable(t[0]));
            Expr lo = TRY(value_to_expr(t[1]));
            Expr hi = TRY(value_to_expr(t[2]));
            auto f = integrate_expr(cur, var);
            if (!f) return unsupported("integrate of a non-polynomial");
            // Antiderivative at the upper limit minus the one at the lower: x from 0 to 2 has
            // x**2/2, so the result is 2 - 0 = 2. A limit may itself contain symbols, which a
            // later argument can then integrate over.
            Expr at_hi = sym_subs(*f, {{var, std::move(hi)}});
            Expr at_lo = sym_subs(*f, {{var, std::move(lo)}});
            cur = add_terms({std::move(at_hi), expr_neg(std::move(at_lo))});
        } else {
            std::string var = TRY(value_to_variable(arg));
            auto f = integrate_expr(cur, var);
            if (!f) return unsupported("integrate of a non-polynomial");
            cur = std::move(*f);
        }
    }
    return expr_to_value(sym_expand(cur));
}

}  // namespace qn
