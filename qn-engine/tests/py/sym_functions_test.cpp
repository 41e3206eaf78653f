// The symbolic module functions, the methods of expressions and Polys, substitution and
// integration, called as the runtime calls them; their refusals in tables of their own.
#include <gtest/gtest.h>

#include <cmath>

#include "qn/py/arith.h"
#include "qn/py/methods.h"
#include "qn/py/power.h"
#include "qn/py/symbolic.h"
#include "result_text.h"

namespace qn {
namespace {

using test::frac;
using test::result_text;

// A symbol and the str of its name are different values here. X("x") can stand as an expression,
// while S("x") is only accepted where a variable or generator is named, so the tables use both on
// purpose.
PyValue X(const char* name) { return expr_to_value(Expr::symbol(name)); }
PyValue I(std::int64_t v) { return py_int(v); }
PyValue D(double v) { return py_float(v); }
PyValue S(const char* s) { return new_str(s); }
// Tuples and lists have separate builders because the runtime tells them apart: integrate() reads
// a tuple (x, 0, 1) as bounds and refuses the same list, while prod() takes either.
PyValue T(std::initializer_list<PyValue> xs) { return new_tuple(ValueVec(xs)); }
PyValue L(std::initializer_list<PyValue> xs) { return new_list(ValueVec(xs)); }
// Unwraps a result so that it can serve as an operand of a further call. gtest evaluates the
// streamed text only when the expectation fails, so error() is not asked of a successful result.
PyValue ok(const PyResult& r) {
    EXPECT_TRUE(r.ok()) << py_error_debug(r.error());
    return r.value();
}
// The lower-case helpers build inputs and expect success. F and M below hand back the raw PyResult
// instead, so that a refusal can be a row of a table.
PyValue f(std::string_view name, std::initializer_list<PyValue> args) { return ok(sym_function(name, ValueVec(args))); }
PyValue add(const PyValue& l, const PyValue& r) { return ok(py_add(l, r)); }
PyValue mul(const PyValue& l, const PyValue& r) { return ok(py_mul(l, r)); }
// The operators go through the runtime's own arithmetic rather than through Expr directly, so the
// operands of the tables have the form a running procedure would give them.
PyValue pw(const PyValue& l, const PyValue& r) { return ok(py_pow(l, r)); }

// These constants are initialised from top to bottom before main runs, and the tests share them. A
// constant built from another has to stand below it.
const PyValue x = X("x"), y = X("y"), a = X("a"), b = X("b");
// S returns an expression as it is, so this is the symbolic pi and not a float. That is why
// sin(pi) can be exactly 0 in the table below.
const PyValue pi = f("S", {expr_to_value(Expr::pi())});

// One row of a table. The call has already run when the row is built, so got holds its outcome,
// either a value or an error. The text in want starts with the kind, which keeps "Expr 3" and "int
// 3" apart, or spells out the error with its kind and full message.
struct Case {
    const char* what;
    PyResult got;
    const char* want;
};
void check(std::initializer_list<Case> cases) {
    // A failed EXPECT_EQ does not leave the loop, so every wrong row is reported. The reported
    // source line is this one for all tables, and only the label in what tells which row it was.
    for (const Case& c : cases) EXPECT_EQ(result_text(c.got), c.want) << c.what;
}
// Calls a module function by the name a procedure would use after "sympy.", and keeps the error if
// there is one.
PyResult F(std::string_view name, std::initializer_list<PyValue> args) { return sym_function(name, ValueVec(args)); }
// The same for a method: self is the receiver and is not repeated in args.
PyResult M(const PyValue& self, std::string_view name, std::initializer_list<PyValue> args) {
    return call_method(self, name, ValueVec(args));
}

// Results stay exact until N asks for a number. The float 0.1 becomes the fraction its double
// really holds, with the denominator 2**55, and prod of the ints 2 and 3 is an Expr, not an int. N
// reports a missing value inside its result instead of failing: nan for a free symbol or zoo, and
// inf for exp(400)**2, which is about e**800 and beyond the largest double, near e**709.8.
TEST(SymFunctions, ModuleFunctions) {
    // The root of a negative number is accepted and stays an expression. Only N shows that it has
    // no real value, and it does so with a complex nan where a free symbol gives a float nan.
    PyValue sqrt_neg = f("sqrt", {I(-2)});
    check({
        {"S of an int", F("S", {I(3)}), "Expr 3"},
        {"S of a float, exactly", F("S", {D(0.1)}), "Expr 3602879701896397/36028797018963968"},
        {"S of a Poly returns it", F("S", {f("Poly", {x, S("x")})}), "Poly Poly(x, x, domain='QQ')"},
        {"N of an int", F("N", {I(2)}), "float 2.0"},
        {"N of pi", F("N", {pi}), "float 3.141592653589793"},
        {"N of a Fraction", F("N", {frac(1, 3)}), "float 0.3333333333333333"},
        {"N with a free symbol", F("N", {x}), "float nan"},
        {"N of a negative square root", F("N", {sqrt_neg}), "complex (nan+nanj)"},
        {"N of csc(0): the constructor's zoo has no value", F("N", {f("csc", {I(0)})}), "float nan"},
        {"N of an overflowing power is a value", F("N", {pw(f("exp", {I(400)}), I(2))}), "float inf"},
        {"sqrt of 4", F("sqrt", {I(4)}), "Expr 2"},
        {"sqrt of x", F("sqrt", {x}), "Expr sqrt(x)"},
        {"sin of pi", F("sin", {pi}), "Expr 0"},
        {"cos of 0", F("cos", {I(0)}), "Expr 1"},
        {"exp of x", F("exp", {x}), "Expr exp(x)"},
        {"log ignores a base", F("log", {x, I(2)}), "Expr log(x)"},
        {"Abs of -3/4", F("Abs", {frac(-3, 4)}), "Expr 3/4"},
        {"sign of the int 0", F("sign", {I(0)}), "Expr 0"},
        {"sign of -3/4", F("sign", {frac(-3, 4)}), "Expr -1"},
        {"sign of pi", F("sign", {pi}), "Expr 1"},
        {"sign of 3 - pi", F("sign", {ok(py_sub(I(3), pi))}), "Expr -1"},
        {"prod of nothing", F("prod", {L({})}), "Expr 1"},
        {"prod of 2 and 3", F("prod", {L({I(2), I(3)})}), "Expr 6"},
        {"prod of x and x", F("prod", {T({x, x, I(2)})}), "Expr 2*x**2"},
        {"Poly with rational coefficients", F("Poly", {add(pw(x, I(2)), I(1)), S("x")}),
         "Poly Poly(x**2 + 1, x, domain='QQ')"},
        {"Poly with symbolic coefficients", F("Poly", {add(mul(a, x), I(1)), x}), "Poly Poly(a*x + 1, x, domain='QQ')"},
        {"Poly of a number", F("Poly", {I(0), S("x")}), "Poly Poly(0, x, domain='QQ')"},
        {"Poly of a Poly in another generator", F("Poly", {f("Poly", {add(x, I(1)), S("x")}), y}),
         "Poly Poly(y + 1, y, domain='QQ')"},
        // The symbolic coefficients move to the new generator with their degrees.
        {"Poly of a symbolic Poly in another generator", F("Poly", {f("Poly", {add(mul(a, x), I(1)), S("x")}), S("t")}),
         "Poly Poly(a*t + 1, t, domain='QQ')"},
    });
}

// A number after a variable says how often to differentiate in it, and a variable without one
// counts once. For x**3*y the rounds in x give 3*x**2*y, 6*x*y, 6*y and then 0. A count of 2.7 is
// cut to 2, and zero, negative and nan counts leave the expression as it was.
TEST(SymFunctions, Diff) {
    // The derivatives of sin repeat after four rounds, and 1000 is a multiple of 4, so the largest
    // allowed count has to bring sin(x) back.
    PyValue sinx = f("sin", {x});
    PyValue x3y = mul(pw(x, I(3)), y);
    // The limit of 1000 holds for each count on its own: the row with 1000 rounds in x and 1000 in
    // y asks for 2000 together and is still accepted.
    check({
        {"once", F("diff", {x3y, x}), "Expr 3*y*x**2"},
        {"twice by count", F("diff", {x3y, x, I(2)}), "Expr 6*x*y"},
        {"a float count truncates", F("diff", {x3y, x, D(2.7)}), "Expr 6*x*y"},
        {"a zero count", F("diff", {x3y, x, I(0)}), "Expr y*x**3"},
        {"a negative count", F("diff", {x3y, x, I(-1)}), "Expr y*x**3"},
        {"a nan count", F("diff", {x3y, x, D(NAN)}), "Expr y*x**3"},
        {"x then y", F("diff", {x3y, x, y}), "Expr 3*x**2"},
        {"twice in x then y", F("diff", {x3y, S("x"), I(2), S("y")}), "Expr 6*x"},
        {"of a number", F("diff", {I(5), x}), "Expr 0"},
        {"a count of 1000 is allowed", F("diff", {sinx, x, I(1000)}), "Expr sin(x)"},
        // The derivative reaches 0 after four rounds; the rest are not computed.
        {"a polynomial differentiated to zero", F("diff", {x3y, x, I(1000), y, I(1000)}), "Expr 0"},
        {"the method", M(x3y, "diff", {x, I(3)}), "Expr 6*y"},
    });
}

// The rows fix the kind of the error as well as its wording. Unsupported stands for a name or a
// case the engine does not handle, such as ln or the sign of a free symbol, and Type for an
// argument of the wrong sort. A changed message therefore fails here even if the call is still
// refused.
TEST(SymFunctions, Refusals) {
    // x + 1 reaches 0 after two derivatives, yet the count 1001 is refused for it too. The limit
    // looks at the count asked for, not at the rounds that would really be computed.
    PyValue e = add(x, I(1));
    // A str names a variable in the second place of diff or Poly but is never parsed as an
    // expression in the first. The str inside prod fails with the message of the multiplication,
    // not with that of the conversion to an expression.
    check({
        {"an unknown name", F("Sin", {x}), "Unsupported(\"sympy.Sin\")"},
        {"ln is no name here", F("ln", {x}), "Unsupported(\"sympy.ln\")"},
        {"an empty name", F("", {x}), "Unsupported(\"sympy.\")"},
        {"diff without arguments", F("diff", {}), "Type(\"sympy.diff() missing an argument\")"},
        {"Poly without arguments", F("Poly", {}), "Type(\"sympy.Poly() missing an argument\")"},
        {"prod without arguments", F("prod", {}), "Type(\"sympy.prod() missing an argument\")"},
        {"S without arguments", F("S", {}), "Type(\"sympy.S() missing an argument\")"},
        {"N without arguments", F("N", {}), "Type(\"sympy.N() missing an argument\")"},
        {"sqrt without arguments", F("sqrt", {}), "Type(\"sympy.sqrt() missing an argument\")"},
        {"Abs without arguments", F("Abs", {}), "Type(\"sympy.Abs() missing an argument\")"},
        {"tanh without arguments", F("tanh", {}), "Type(\"sympy.tanh() missing an argument\")"},
        {"sign without arguments", F("sign", {}), "Type(\"sympy.sign() missing an argument\")"},
        {"diff of the expression alone", F("diff", {e}), "Type(\"diff() needs a variable\")"},
        {"diff in a number", F("diff", {e, I(3)}), "Type(\"a variable is expected\")"},
        {"diff in a sum", F("diff", {e, e}), "Type(\"a variable is expected\")"},
        {"diff of a str", F("diff", {S("x"), x}), "Type(\"cannot use str as an expression\")"},
        {"a diff count above 1000", F("diff", {f("sin", {x}), x, D(1e9)}), "Value(\"diff() count is limited to 1000\")"},
        {"a count of 1001", F("diff", {e, x, I(1001)}), "Value(\"diff() count is limited to 1000\")"},
        {"Poly without a generator", F("Poly", {e}), "Unsupported(\"Poly without a generator\")"},
        {"Poly in a number", F("Poly", {e, I(1)}), "Type(\"a variable is expected\")"},
        {"Poly of sin(x)", F("Poly", {f("sin", {x}), x}), "Other(\"PolynomialError\")"},
        {"Poly of 1/x", F("Poly", {ok(py_truediv(I(1), x)), x}), "Other(\"PolynomialError\")"},
        {"Poly of a str", F("Poly", {S("x"), x}), "Type(\"cannot use str as an expression\")"},
        {"sign of a str", F("sign", {S("x")}), "Type(\"sign() of this value\")"},
        {"sign of a Poly", F("sign", {f("Poly", {x, x})}), "Type(\"sign() of this value\")"},
        {"sign with a free symbol", F("sign", {x}), "Unsupported(\"sign\")"},
        {"sign without a real value", F("sign", {f("sqrt", {I(-2)})}), "Unsupported(\"sign\")"},
        {"prod of an int", F("prod", {I(3)}), "Type(\"object is not iterable\")"},
        {"prod meets a str", F("prod", {L({x, S("s")})}), "Type(\"unsupported operand for *\")"},
        {"N of a str is not parsed", F("N", {S("1")}), "Type(\"cannot use str as an expression\")"},
        {"sin of None", F("sin", {py_none()}), "Type(\"cannot use NoneType as an expression\")"},
    });
}

// The receiver is an Expr throughout. has() compares whole subexpressions, so 3*y is found in 2*x
// + 3*y, and a str argument is passed over without an error. evalf(5) still gives the full double,
// so its argument does not shorten the result.
TEST(SymMethods, ExpressionMethods) {
    // With x = 2 and y = 3 this gives 4 + 9 = 13. It also shows that subs replaces all names at
    // once: swapping x and y must give 2*y + 3*x, whereas one replacement after the other would
    // turn it into 5*y and then 5*x.
    PyValue e = add(mul(I(2), x), mul(I(3), y));  // 2*x + 3*y
    PyValue sq = pw(add(x, I(1)), I(2));
    // In the row where the first pair wins, the symbol x and the str "x" are two keys of the dict
    // but name one variable. The first pair turns x*y into y**2; the second would have given 3*y.
    check({
        {"has a symbol", M(e, "has", {x}), "bool True"},
        {"has another symbol", M(e, "has", {a}), "bool False"},
        {"has a str is skipped", M(e, "has", {S("x")}), "bool False"},
        {"has a term", M(e, "has", {mul(I(3), y)}), "bool True"},
        {"has any of several", M(e, "has", {a, I(7), y}), "bool True"},
        {"has nothing", M(e, "has", {}), "bool False"},
        {"has the whole", M(sq, "has", {add(x, I(1))}), "bool True"},
        {"subs from a dict", M(e, "subs", {new_dict({{x, I(2)}, {S("y"), I(3)}})}), "Expr 13"},
        {"subs one pair, a third argument ignored", M(e, "subs", {x, I(2), I(99)}), "Expr 3*y + 4"},
        {"subs is simultaneous", M(e, "subs", {new_dict({{x, y}, {y, x}})}), "Expr 2*y + 3*x"},
        {"subs the first pair of a name wins", M(mul(x, y), "subs", {new_dict({{x, y}, {S("x"), I(3)}})}), "Expr y**2"},
        {"subs a Poly value", M(e, "subs", {x, f("Poly", {y, y})}), "Expr 5*y"},
        {"subs rebuilds: cos(pi)", M(f("cos", {x}), "subs", {x, pi}), "Expr -1"},
        {"evalf", M(pi, "evalf", {I(5)}), "float 3.141592653589793"},
        {"evalf with a symbol", M(e, "evalf", {}), "float nan"},
        {"expand", M(sq, "expand", {}), "Expr x**2 + 2*x + 1"},
        {"expand inside a function", M(f("sin", {mul(add(x, I(1)), add(x, I(-1)))}), "expand", {}), "Expr sin(x**2 - 1)"},
        {"expand leaves the power 65", M(pw(add(x, I(1)), I(65)), "expand", {}), "Expr (x + 1)**65"},
        {"as_expr", M(e, "as_expr", {}), "Expr 2*x + 3*y"},
    });
    // Module functions and Poly methods do not become expression methods by sharing a name, as N
    // and degree show. For subs, one bad key refuses the whole call although the pair before it is
    // valid, so no half-substituted expression comes back.
    check({
        {"N is no method", M(e, "N", {}), "Unsupported(\"expression method .N\")"},
        {"eval is no method", M(e, "eval", {I(1)}), "Unsupported(\"expression method .eval\")"},
        {"degree is no method", M(e, "degree", {}), "Unsupported(\"expression method .degree\")"},
        {"all_coeffs is no method", M(e, "all_coeffs", {}), "Unsupported(\"expression method .all_coeffs\")"},
        {"subs without arguments", M(e, "subs", {}), "Type(\".subs() missing an argument\")"},
        {"subs with a list", M(e, "subs", {L({x, I(2)})}), "Type(\"subs() arguments\")"},
        {"subs with an int key", M(e, "subs", {new_dict({{x, I(2)}, {I(1), I(3)}})}), "Type(\"a variable is expected\")"},
        {"subs by a str value", M(e, "subs", {x, S("2")}), "Type(\"cannot use str as an expression\")"},
        {"subs of a sum", M(e, "subs", {add(x, y), I(2)}), "Type(\"a variable is expected\")"},
    });
}

// Exact points give exact results: 3*x + 1 at 1/6 is the Expr 3/2. A float or pi as the point
// gives a float, so eval at 2 is the Expr 7 but at 2.0 the float 7.0.
TEST(SymMethods, PolyMethods) {
    PyValue p = f("Poly", {add(mul(I(3), x), I(1)), x});  // 3x + 1
    // The zero polynomial is the edge case of several methods: its degree is the float -inf and
    // not an int, its coefficient list is [0] and not empty, and its square-free list has the
    // content 0 and no factors.
    PyValue zero = f("Poly", {I(0), x});
    // This is 2*(x - 1)**2*(x + 2)**3. sqf_part keeps each factor once and drops the leading 2,
    // giving (x - 1)*(x + 2) = x**2 + x - 2, while sqf_list returns the 2 separately and pairs
    // each factor with its power.
    PyValue sq = f("Poly", {mul(I(2), mul(pw(add(x, I(-1)), I(2)), pw(add(x, I(2)), I(3)))), x});
    // The coefficient a is a symbol, so only part of the methods apply: degree, all_coeffs and
    // as_expr work, while monic and eval are refused in the last table.
    PyValue sym = f("Poly", {add(mul(a, x), I(1)), x});
    check({
        {"diff", M(p, "diff", {}), "Poly Poly(3, x, domain='QQ')"},
        {"eval at an int is exact", M(p, "eval", {I(2)}), "Expr 7"},
        {"eval at a Fraction", M(p, "eval", {frac(1, 3)}), "Expr 2"},
        {"eval at an exact expression", M(p, "eval", {f("S", {frac(1, 6)})}), "Expr 3/2"},
        {"eval at a float", M(p, "eval", {D(2.0)}), "float 7.0"},
        {"eval at pi", M(p, "eval", {pi}), "float 10.42477796076938"},
        {"eval of the zero Poly", M(zero, "eval", {I(5)}), "Expr 0"},
        {"monic", M(p, "monic", {}), "Poly Poly(x + 1/3, x, domain='QQ')"},
        {"degree", M(p, "degree", {}), "int 1"},
        {"degree of zero", M(zero, "degree", {}), "float -inf"},
        {"as_expr", M(p, "as_expr", {}), "Expr 3*x + 1"},
        {"sqf_part", M(sq, "sqf_part", {}), "Poly Poly(x**2 + x - 2, x, domain='QQ')"},
        {"sqf_list", M(sq, "sqf_list", {}),
         "tuple (2, [(Poly(x - 1, x, domain='QQ'), 2), (Poly(x + 2, x, domain='QQ'), 3)])"},
        {"sqf_list of zero", M(zero, "sqf_list", {}), "tuple (0, [])"},
        {"integrate", M(p, "integrate", {}), "Poly Poly(3*x**2/2 + x, x, domain='QQ')"},
        {"all_coeffs", M(p, "all_coeffs", {}), "list [3, 1]"},
        {"all_coeffs of zero", M(zero, "all_coeffs", {}), "list [0]"},
        {"symbolic degree", M(sym, "degree", {}), "int 1"},
        {"symbolic all_coeffs", M(sym, "all_coeffs", {}), "list [a, 1]"},
        {"symbolic as_expr", M(sym, "as_expr", {}), "Expr a*x + 1"},
    });
    // The text "list [3, 1]" would look the same for ints, so the kind of the first coefficient is
    // checked separately.
    EXPECT_TRUE(ok(M(p, "all_coeffs", {})).list().items[0].is(Kind::Expr));
    // expand works on expressions but not on a Poly. A str point is not parsed, and a symbol as
    // the point is refused because it has no numeric value.
    check({
        {"eval without a point", M(p, "eval", {}), "Type(\"eval() needs a point\")"},
        {"eval at a str", M(p, "eval", {S("2")}), "Type(\"a number is required\")"},
        {"eval at a symbol", M(p, "eval", {x}), "Type(\"Cannot convert expression to float\")"},
        {"an unknown method", M(p, "expand", {}), "Unsupported(\"polynomial method .expand\")"},
        {"symbolic monic", M(sym, "monic", {}), "Unsupported(\"method .monic of a polynomial with irrational coefficients\")"},
        {"symbolic eval", M(sym, "eval", {I(1)}), "Unsupported(\"method .eval of a polynomial with irrational coefficients\")"},
    });
}

// Arguments are worked through from left to right, each on the result of the one before. x*y over
// x from 0 to 1 is y/2, and the antiderivative of that in y is y**2/4. The square is expanded
// first, so (x + 1)**2 gives x**3/3 + x**2 + x and not (x + 1)**3/3, which differs by the constant
// 1/3.
TEST(SymMethods, Integrate) {
    PyValue x2 = pw(x, I(2));
    check({
        {"x**2", M(x2, "integrate", {x}), "Expr x**3/3"},
        {"a number", M(f("S", {I(5)}), "integrate", {x}), "Expr 5*x"},
        {"another symbol", M(y, "integrate", {S("x")}), "Expr x*y"},
        {"definite", M(add(mul(I(2), x), I(1)), "integrate", {T({x, I(0), I(1)})}), "Expr 2"},
        {"symbolic bounds", M(x, "integrate", {T({x, a, b})}), "Expr -a**2/2 + b**2/2"},
        {"a Poly bound", M(x, "integrate", {T({x, I(0), f("Poly", {y, y})})}), "Expr y**2/2"},
        {"sin of a linear argument", M(f("sin", {add(mul(I(2), x), I(1))}), "integrate", {x}), "Expr -cos(2*x + 1)/2"},
        {"3 exp(2x)", M(mul(I(3), f("exp", {mul(I(2), x)})), "integrate", {x}), "Expr 3*exp(2*x)/2"},
        {"y cos(x)", M(mul(y, f("cos", {x})), "integrate", {x}), "Expr y*sin(x)"},
        {"exp(a x)", M(f("exp", {mul(a, x)}), "integrate", {x}), "Expr exp(a*x)/a"},
        {"a square expands first", M(pw(add(x, I(1)), I(2)), "integrate", {x}), "Expr x**3/3 + x**2 + x"},
        {"twice", M(mul(x, y), "integrate", {x, y}), "Expr x**2*y**2/4"},
        {"definite then antiderivative", M(mul(x, y), "integrate", {T({x, I(0), I(1)}), y}), "Expr y**2/4"},
        {"both forms", M(add(mul(I(2), x), f("cos", {x})), "integrate", {x}), "Expr x**2 + sin(x)"},
    });
    // An integrand outside the handled forms is Unsupported, even a familiar one such as 1/x,
    // while a malformed variable or bound is a Type error. Bounds must be a tuple of three. In the
    // last row the first integration is possible, but the bad second variable still fails the
    // whole call.
    check({
        {"x sin(x)", M(mul(x, f("sin", {x})), "integrate", {x}), "Unsupported(\"integrate of a non-polynomial\")"},
        {"1/x", M(ok(py_truediv(I(1), x)), "integrate", {x}), "Unsupported(\"integrate of a non-polynomial\")"},
        {"sin(x)**2", M(pw(f("sin", {x}), I(2)), "integrate", {x}), "Unsupported(\"integrate of a non-polynomial\")"},
        {"exp(x**2)", M(f("exp", {x2}), "integrate", {x}), "Unsupported(\"integrate of a non-polynomial\")"},
        {"tan(x)", M(f("tan", {x}), "integrate", {x}), "Unsupported(\"integrate of a non-polynomial\")"},
        {"no variable", M(x, "integrate", {}), "Unsupported(\"integrate without a variable\")"},
        {"a list of bounds", M(x, "integrate", {L({x, I(0), I(1)})}), "Type(\"a variable is expected\")"},
        {"a pair", M(x, "integrate", {T({x, I(0)})}), "Type(\"a variable is expected\")"},
        {"a str bound", M(x, "integrate", {T({x, I(0), S("1")})}), "Type(\"cannot use str as an expression\")"},
        {"fails in the second variable", M(x, "integrate", {x, f("sin", {x})}), "Type(\"a variable is expected\")"},
    });
}

}  // namespace
}  // namespace qn
