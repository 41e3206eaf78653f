// Symbolic values driven through the runtime as a procedure drives them: operators, minus,
// ==, ordering, truth, texts, JSON, float() and int().
#include "qn/py/symbolic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/engine_values.h"
#include "qn/py/power.h"
#include "result_text.h"

namespace qn {
namespace {

using test::frac;
using test::result_text;

// Wraps an Expr built directly, for numbers and constants whose exact form the test wants to fix
// without going through a module function.
PyValue E(const Expr& e) { return expr_to_value(e); }
PyValue X(const char* name) { return expr_to_value(Expr::symbol(name)); }
PyValue I(std::int64_t v) { return py_int(v); }
PyValue S(const char* s) { return new_str(s); }
// Names the function in the failure text, because a refusal here would otherwise show up only in
// the value built from it.
PyValue call(std::string_view f, std::initializer_list<PyValue> args) {
    auto r = sym_function(f, ValueVec(args));
    EXPECT_TRUE(r.ok()) << f << ": " << (r.ok() ? "" : py_error_debug(r.error()));
    return r.value();
}
// Values built as a procedure would: x, y, a and Polys through the module functions.
PyValue P(const PyValue& e, const char* gen) { return call("Poly", {e, S(gen)}); }
// Unwraps without an expectation of its own, unlike call(), so it belongs around operations that
// are known to succeed.
PyValue ok(const PyResult& r) { return r.value(); }

const PyValue x = X("x"), y = X("y"), a = X("a");
// Each constant from here on is built from the ones above it. They are initialised in the order
// they are written, so that order has to be kept.
const PyValue x1 = ok(py_add(x, I(1)));                 // x + 1
const PyValue px = P(x, "x");                            // Poly(x, x)
const PyValue px1 = P(x1, "x");                          // Poly(x + 1, x)
const PyValue py = P(y, "y");                            // Poly(y, y)
// The coefficient of x is the symbol a, not a rational number. Many rows below pair it with px1 to
// show where such a Poly is treated differently.
const PyValue pax1 = P(ok(py_add(ok(py_mul(a, x)), I(1))), "x");  // Poly(a*x + 1, x), symbolic

using BinOp = std::function<PyResult(const PyValue&, const PyValue&)>;

TEST(SymbolicValues, Operators) {
    // The operator and its operands are stored, and the call is made in the loop below. The
    // function type lets +, -, *, / and ** share one table.
    struct Case {
        const char* what;
        BinOp op;
        PyValue l, r;
        const char* want;
    };
    // A result stays a Poly only while the operands share a generator, the coefficients are
    // rational and the operation is +, -, * or a whole power from 0 to 512; 2.0 counts as whole.
    // Everything else falls back to an Expr: division even by 2, the power 513, different
    // generators and symbolic coefficients. A str is refused with two wordings, since an Expr
    // operand reports the operator and a Poly operand the type that could not be converted.
    const Case cases[] = {
        {"x + x", py_add, x, x, "Expr 2*x"},
        {"x - x", py_sub, x, x, "Expr 0"},
        {"0.5 * x: the float's exact value", py_mul, py_float(0.5), x, "Expr x/2"},
        {"x / y", py_truediv, x, y, "Expr x/y"},
        {"x ** 2", py_pow, x, I(2), "Expr x**2"},
        {"2 ** x", py_pow, I(2), x, "Expr 2**x"},
        {"Fraction over an expression", py_add, frac(1, 3), x, "Expr x + 1/3"},
        {"x / 0 is complex infinity", py_truediv, x, I(0), "Expr zoo"},
        {"x / 0.0 as well", py_truediv, x, py_float(0.0), "Expr zoo"},
        {"x + a str", py_add, x, S("a"), "Type(\"unsupported operand for +\")"},
        {"x ** None", py_pow, x, py_none(), "Type(\"unsupported operand for **\")"},
        {"x * nan float", py_mul, x, py_float(test::kNan), "Type(\"unsupported operand for *\")"},
        {"a number plus a Poly", py_add, x, P(ok(py_pow(x, I(2))), "x"), "Poly Poly(x**2 + x, x, domain='QQ')"},
        {"a Poly minus a Poly", py_sub, P(ok(py_add(ok(py_pow(x, I(2))), I(1))), "x"), px,
         "Poly Poly(x**2 - x + 1, x, domain='QQ')"},
        {"a number minus a Poly", py_sub, I(3), px, "Poly Poly(-x + 3, x, domain='QQ')"},
        {"a Poly times a symbol of another name", py_mul, px, y, "Expr x*y"},
        {"a Poly squared", py_pow, px1, I(2), "Poly Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {"a Poly to the power 512", py_pow, px, I(512), "Poly Poly(x**512, x, domain='QQ')"},
        {"a Poly to the power 0 is the polynomial 1", py_pow, px1, I(0), "Poly Poly(1, x, domain='QQ')"},
        {"a Poly to the power 513", py_pow, px1, I(513), "Expr (x + 1)**513"},
        {"a Poly to the power -1", py_pow, px1, I(-1), "Expr 1/(x + 1)"},
        {"a Poly to the power 1/2", py_pow, px1, frac(1, 2), "Expr sqrt(x + 1)"},
        {"a Poly to the power 2.0", py_pow, px1, py_float(2.0), "Poly Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {"a number to a Poly's power", py_pow, I(2), px, "Expr 2**x"},
        {"a Poly divided by 2", py_truediv, px, I(2), "Expr x/2"},
        {"a Poly divided by 0", py_truediv, px, I(0), "Expr zoo"},
        {"a Poly plus a str names the type", py_add, px, S("s"), "Type(\"cannot use str as an expression\")"},
        {"a list plus a Poly", py_add, new_list({}), px, "Type(\"cannot use list as an expression\")"},
        // Polys in different generators are not combined degree by degree.
        {"Polys in x and y: sum", py_add, px, py, "Expr x + y"},
        {"Polys in x and y: difference", py_sub, px, py, "Expr x - y"},
        {"Polys in x and y: product", py_mul, px, py, "Expr x*y"},
        // A Poly with symbolic coefficients counts with its value, not as zero.
        {"a symbolic Poly plus 1", py_add, pax1, I(1), "Expr a*x + 2"},
        {"a symbolic Poly times a Poly", py_mul, pax1, px, "Expr x*(a*x + 1)"},
        {"a symbolic Poly squared", py_pow, pax1, I(2), "Expr (a*x + 1)**2"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_text(c.op(c.l, c.r)), c.want) << c.what;
}

// Calls the three conversions behind the operators directly: to an expression, to a polynomial in
// a given generator, and to the name of a variable. The first and last explain a refusal with an
// error, while the polynomial one only returns nothing.
TEST(SymbolicValues, Conversions) {
    // Puts a success and a refusal into one text, so that both kinds of outcome can be compared
    // with a plain string.
    auto text = [](const Result<Expr>& r) { return r.ok() ? repr(expr_to_value(r.value())) : py_error_debug(r.error()); };
    EXPECT_EQ(text(value_to_expr(P(ok(py_add(ok(py_pow(x, I(2))), I(1))), "x"))), "x**2 + 1");
    // A float is taken at its exact value, and a bool counts as a number. Infinity has no such
    // value and is refused with the same message as an unsuitable type.
    EXPECT_EQ(text(value_to_expr(py_float(0.5))), "1/2");
    EXPECT_EQ(text(value_to_expr(py_bool(true))), "1");
    EXPECT_EQ(text(value_to_expr(pax1)), "a*x + 1");
    EXPECT_EQ(text(value_to_expr(S("x"))), "Type(\"cannot use str as an expression\")");
    EXPECT_EQ(text(value_to_expr(py_float(INFINITY))), "Type(\"cannot use float as an expression\")");
    EXPECT_EQ(text(value_to_expr(py_complex(1, 0))), "Type(\"cannot use complex as an expression\")");
    EXPECT_EQ(text(value_to_expr(py_none())), "Type(\"cannot use NoneType as an expression\")");

    auto poly = [](std::string_view g, const PyValue& v) {
        auto p = value_to_poly(g, v);
        return p ? repr(poly_to_value(*p)) : std::string("none");
    };
    // A rational coefficient such as 1/2 is fine, and a bare number becomes a constant polynomial
    // in the generator asked for.
    EXPECT_EQ(poly("x", ok(py_truediv(ok(py_pow(x, I(2))), I(2)))), "Poly(x**2/2, x, domain='QQ')");
    EXPECT_EQ(poly("x", I(3)), "Poly(3, x, domain='QQ')");
    EXPECT_EQ(poly("x", px1), "Poly(x + 1, x, domain='QQ')");
    // What cannot be a rational polynomial in the generator gives nothing: a Poly in another
    // generator, a symbolic coefficient, y as a coefficient of x, and a negative power. A str is
    // not taken for the generator's name here.
    EXPECT_EQ(poly("y", px1), "none");
    EXPECT_EQ(poly("x", pax1), "none");
    EXPECT_EQ(poly("x", ok(py_mul(x, y))), "none");
    EXPECT_EQ(poly("x", ok(py_truediv(I(1), x))), "none");
    EXPECT_EQ(poly("x", S("x")), "none");

    auto var = [](const PyValue& v) {
        auto r = value_to_variable(v);
        return r.ok() ? r.value() : py_error_debug(r.error());
    };
    // A str is passed on as it stands, without a check that it could be an identifier.
    EXPECT_EQ(var(S("not an identifier")), "not an identifier");
    EXPECT_EQ(var(y), "y");
    EXPECT_EQ(var(x1), "Type(\"a variable is expected\")");
    // Poly(x, x) has the value x but is still not accepted as a variable, only a bare symbol or a
    // str is.
    EXPECT_EQ(var(px), "Type(\"a variable is expected\")");
}

TEST(SymbolicValues, FloorDivisionAndModuloAreNotSymbolic) {
    // Both an expression and a Poly are refused with the message any unsuitable operand gets, so
    // nothing symbolic is built for // and %.
    EXPECT_EQ(result_text(py_floordiv(x, I(2))), "Type(\"unsupported operand for //\")");
    EXPECT_EQ(result_text(py_mod(px, I(2))), "Type(\"unsupported operand for %\")");
}

// Minus keeps the kind of its operand. That holds even for the symbolic Poly, which turns into an
// Expr as soon as 1 is added to it.
TEST(SymbolicValues, Negation) {
    EXPECT_EQ(result_text(py_neg(x1)), "Expr -x - 1");
    EXPECT_EQ(result_text(py_neg(px1)), "Poly Poly(-x - 1, x, domain='QQ')");
    EXPECT_EQ(result_text(py_neg(pax1)), "Poly Poly(-a*x - 1, x, domain='QQ')");
}

// Numbers are compared by exact value across kinds, so 0.5 equals 1/2, but the double nearest to
// 0.1 is not 1/10. Sums and products compare equal whatever the order of their operands. A Poly
// equals only another Poly with the same generator and coefficients, and the mixed comparison with
// its own expression is false from both sides.
TEST(SymbolicValues, Equality) {
    struct Case {
        const char* what;
        PyValue l, r;
        bool want;
    };
    const Case cases[] = {
        {"a symbol and itself", x, X("x"), true},
        {"two symbols", x, y, false},
        {"the expression 1 and the int 1", E(Expr::integer(1)), I(1), true},
        {"the float 0.5 and the expression 1/2", py_float(0.5), E(Expr::number(Rational(1, 2))), true},
        {"the Fraction 1/3 and the expression 1/3", frac(1, 3), E(Expr::number(Rational(1, 3))), true},
        {"the float 0.1 is not the expression 1/10", py_float(0.1), E(Expr::number(Rational(1, 10))), false},
        {"a symbol and its name", x, S("x"), false},
        {"x + 1 built twice", x1, ok(py_add(I(1), x)), true},
        {"equal Polys", px1, P(x1, "x"), true},
        {"Polys in different generators", px, py, false},
        {"a Poly and its expression", px, x, false},
        {"an expression and a Poly", x, px, false},
        {"equal symbolic Polys", pax1, P(ok(py_add(I(1), ok(py_mul(x, a)))), "x"), true},
        {"a symbolic Poly and a rational one", pax1, px1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(value_eq(c.l, c.r), c.want) << c.what;
}

// Order needs a real numeric value on both sides. A symbol has none and is refused with the
// message of the float conversion; a Poly is refused even against itself.
TEST(SymbolicValues, OrderingByNumericValue) {
    PyValue pi = call("S", {E(Expr::pi())});
    EXPECT_TRUE(py_lt(I(3), pi).value());
    EXPECT_FALSE(py_lt(pi, py_float(3.14)).value());
    EXPECT_EQ(value_cmp(E(Expr::number(Rational(1, 2))), py_float(0.5)).value(), Ordering::Equal);
    EXPECT_EQ(value_cmp(x, I(1)).error(), type_error("Cannot convert expression to float"));
    EXPECT_EQ(value_cmp(px, px).error(), type_error("'<' not supported"));
    // Sorting compares the values 3.14, 3 and 2.72 but returns the original elements, so E and pi
    // are still symbolic in the result.
    EXPECT_EQ(result_text(py_sorted(new_list({pi, I(3), E(Expr::e())}), false)), "list [E, 3, pi]");
}

TEST(SymbolicValues, TruthTextsJsonAndConversions) {
    PyValue zero = E(Expr::integer(0));
    // Negative on purpose: cutting -3.5 toward zero gives -3, where rounding down would give -4.
    PyValue half = E(Expr::number(Rational(-7, 2)));
    PyValue pi = E(Expr::pi());
    // The difference of equal Polys is still a Poly in x, with no terms left. It serves as the
    // zero Poly for truth, texts and JSON.
    PyValue p0 = ok(py_sub(px, px));
    // Only a value that is zero counts as false. A symbol is true although it might stand for
    // zero, and so is a Poly that is not the zero polynomial.
    EXPECT_FALSE(truthy(zero));
    EXPECT_TRUE(truthy(half));
    EXPECT_TRUE(truthy(x));
    EXPECT_FALSE(truthy(p0));
    EXPECT_TRUE(truthy(px));
    EXPECT_TRUE(truthy(pax1));

    struct Case {
        const char* what;
        PyValue v;
        const char* repr, *str, *json;
    };
    // repr and str agree throughout, but JSON differs. An expression with a real value is written
    // as a number, so pi becomes 3.141592653589793, and one without, such as log(-1), as its text.
    // A Poly loses its wrapper and leaves only the text of its expression. Elements of a list
    // follow the same rules.
    const Case cases[] = {
        {"a symbol", x, "x", "x", R"J("x")J"},
        {"a number", half, "-7/2", "-7/2", "-3.5"},
        {"pi", pi, "pi", "pi", "3.141592653589793"},
        {"no real value", call("log", {I(-1)}), "log(-1)", "log(-1)", R"J("log(-1)")J"},
        {"a sum", x1, "x + 1", "x + 1", R"J("x + 1")J"},
        {"a Poly", px1, "Poly(x + 1, x, domain='QQ')", "Poly(x + 1, x, domain='QQ')", R"J("x + 1")J"},
        {"the zero Poly", p0, "Poly(0, x, domain='QQ')", "Poly(0, x, domain='QQ')", R"J("0")J"},
        {"a symbolic Poly", pax1, "Poly(a*x + 1, x, domain='QQ')", "Poly(a*x + 1, x, domain='QQ')", R"J("a*x + 1")J"},
        {"inside a list", new_list({x, px}), "[x, Poly(x, x, domain='QQ')]", "[x, Poly(x, x, domain='QQ')]",
         R"J(["x","x"])J"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repr(c.v), c.repr) << c.what;
        EXPECT_EQ(value_to_string(c.v), c.str) << c.what;
        EXPECT_EQ(value_to_json(c.v).to_string(), c.json) << c.what;
    }

    // The outcomes of float() and int() for one value; either may be an error text.
    struct Conv {
        const char* what;
        PyValue v;
        const char* as_float, *as_int;
    };
    // An exact number goes to int() without passing through a double. 100000000000000000000001
    // needs 77 bits, more than the 53 of a double, so the float is rounded while the integer keeps
    // its last digit. Constants such as pi and -E are cut toward zero from their numeric value. A
    // Poly is refused by both, each with its own message.
    const Conv convs[] = {
        {"a negative number: toward zero", half, "float -3.5", "int -3"},
        {"a big number stays exact", E(Expr::number(Rational(mpz_class("100000000000000000000001")))),
         "float 1.0000000000000001e+23", "bigint 100000000000000000000001"},
        {"pi", pi, "float 3.141592653589793", "int 3"},
        {"-E", ok(py_neg(E(Expr::e()))), "float -2.718281828459045", "int -2"},
        {"a symbol", x, "Type(\"Cannot convert expression to float\")", "Type(\"Cannot convert expression to float\")"},
        {"no real value", call("sqrt", {I(-2)}), "Type(\"Cannot convert expression to float\")",
         "Type(\"Cannot convert expression to float\")"},
        {"a Poly", px, "Type(\"a number is required\")", "Type(\"unsupported operand for int\")"},
    };
    for (const Conv& c : convs) {
        // Given a PyValue, py_float and py_int are the runtime's conversions and can fail. Given a
        // plain C++ number, as elsewhere in these tests, they only build a value.
        EXPECT_EQ(result_text(py_float(c.v)), c.as_float) << c.what;
        EXPECT_EQ(result_text(py_int(c.v)), c.as_int) << c.what;
    }
    // A real expression gives the pair of its value and an imaginary part of 0. A symbol and a
    // Poly give nothing, without an error to explain it.
    EXPECT_EQ(to_complex(pi), (std::pair{3.141592653589793, 0.0}));
    EXPECT_FALSE(to_complex(x));
    EXPECT_FALSE(to_complex(px));
}

}  // namespace
}  // namespace qn
