/*
 * Checks symbolic derivatives in x by comparing their printed form with the wanted text. Since the
 * text is matched exactly, the cases fix the simplified shape and term order as well as the
 * mathematics.
 */
#include "qn/sym/diff.h"

#include <gtest/gtest.h>

#include "qn/sym/text.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;
using F = FuncKind;

// Symbols other than x count as constants, so x*y gives y and sin(y) gives 0. Nested cases
// exercise the chain rule: sin(2x) picks up the inner factor 2. When x stands in both base and
// exponent, both parts contribute, giving (log(x) + 1)*x**x. The derivative of zoo is nan, not 0.
TEST(SymDiff, DerivativesInX) {
    const Expr x = sym("x"), y = sym("y");
    struct Case {
        const char* what;
        Expr e;
        const char* want;
    };
    const Case cases[] = {
        {"number", num(7), "0"},
        {"pi", Expr::pi(), "0"},
        {"another symbol", y, "0"},
        {"the variable", x, "1"},
        {"zoo", Expr::zoo(), "nan"},
        {"square", pw(x, num(2)), "2*x"},
        {"linear", 3 * x, "3"},
        {"product with a constant symbol", x * y, "y"},
        {"x to the x", pw(x, x), "(log(x) + 1)*x**x"},
        {"exponential of 2", pw(num(2), x), "2**x*log(2)"},
        {"sin(2x)", fn(F::Sin, 2 * x), "2*cos(2*x)"},
        {"cos", fn(F::Cos, x), "-sin(x)"},
        {"log", fn(F::Log, x), "1/x"},
        {"Abs", fn(F::Abs, x), "x/Abs(x)"},
        {"asin", fn(F::Asin, x), "1/sqrt(-x**2 + 1)"},
        {"atan", fn(F::Atan, x), "1/(x**2 + 1)"},
        {"exp of a square", fn(F::Exp, pw(x, num(2))), "2*x*exp(x**2)"},
        {"a function of another symbol", fn(F::Sin, y), "0"},
        {"sum", pw(x, num(3)) + 5 * x + 1, "3*x**2 + 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(expr_to_text(sym_diff(c.e, "x")), c.want) << c.what;
}

}  // namespace
}  // namespace qn
