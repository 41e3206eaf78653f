/*
 * Checks the text that expr_to_text gives for sums, products, powers and atoms. Each row builds an
 * expression with the sym_build.h helpers, so what gets printed is the canonical form, which can
 * differ from the way the row spells it. The check function compares the text and adds the stored
 * tree to a failure message, which tells a printing error from a changed canonical form. The last
 * test makes sure that printing leaves the expression as it was.
 */
#include "qn/sym/text.h"

#include <gtest/gtest.h>

#include "qn/sym/compare.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;

// Built during static initialization, before any test runs, and shared by all tests here; const
// keeps one test from changing them for the next.
const Expr x = sym("x"), y = sym("y");
const Expr pi = Expr::pi();
using F = FuncKind;

struct Case {
    const char* name;
    Expr e;
    const char* want;
};

void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(expr_to_text(c.e), c.want) << c.name << ": " << tree(c.e);
}

// Terms print by falling degree, with a constant at degree 0: sqrt(x) at 1/2 goes between x and 3,
// and 1/x at -1 goes after the 1. Terms of equal degree, such as x*y, x**2 and y**2, keep their
// stored order.
TEST(SymText, Sums) {
    check({
        {"falling degree", add_terms({num(1), 2 * x, pw(x, num(2))}), "x**2 + 2*x + 1"},
        {"x - 1", x - 1, "x - 1"},
        {"1 - x", 1 - x, "-x + 1"},
        {"function then constant", fn(F::Sin, x) + 1, "sin(x) + 1"},
        {"negative degree after the constant", add_terms({x, num(1), pw(x, num(-1))}), "x + 1 + 1/x"},
        {"x + y", x + y, "x + y"},
        {"y + x", y + x, "x + y"},
        {"equal degrees keep the stored order", add_terms({x * y, pw(x, num(2)), pw(y, num(2))}),
         "x*y + x**2 + y**2"},
        {"half degree", add_terms({make_sqrt(x), x, num(3)}), "x + sqrt(x) + 3"},
        {"pi and a symbol", pi + x, "x + pi"},
        {"negative leading term", -x - y, "-x - y"},
        {"fraction constant", x + num(-1, 2), "x - 1/2"},
    });
}

// All 25 terms have degree 1, so the printer's ordering must leave ties alone. A sort that is not
// stable may still keep a short list in order, which is why a long one is needed.
TEST(SymText, ManyTermsOfEqualDegree) {
    std::vector<Expr> terms;
    std::string want;
    for (char c = 'y'; c >= 'a'; --c) terms.push_back(Expr::symbol(std::string(1, c)));
    for (char c = 'a'; c <= 'y'; ++c) want += std::string(c == 'a' ? "" : " + ") + c;
    EXPECT_EQ(expr_to_text(add_terms(terms)), want);
    EXPECT_EQ(expr_to_text(add_terms({sym("c"), sym("a"), sym("b")})), "a + b + c");
}

// A rational coefficient is split: its numerator leads and its denominator joins the divisor, so
// -2/3 times x gives -2*x/3. A divisor of several factors gets parentheses, as in x/(2*y).
TEST(SymText, Products) {
    check({
        {"-x", -x, "-x"},
        {"-2/3 x", num(-2, 3) * x, "-2*x/3"},
        {"x/(2y)", num(1, 2) * x * pw(y, num(-1)), "x/(2*y)"},
        {"2/sqrt(x)", 2 * pw(x, num(-1, 2)), "2/sqrt(x)"},
        {"-1/(x + 1)", -pw(x + 1, num(-1)), "-1/(x + 1)"},
        {"1/(x*y)", pw(x, num(-1)) * pw(y, num(-1)), "1/(x*y)"},
        {"(1/8)**(1/2)", make_sqrt(num(1, 8)), "1/(2*sqrt(2))"},
        {"(3/2)**(1/2)", make_sqrt(num(3, 2)), "sqrt(3)/sqrt(2)"},
        {"x*(y + 1)", x * (y + 1), "x*(y + 1)"},
        {"2*(x + 1)**2", 2 * pw(x + 1, num(2)), "2*(x + 1)**2"},
        {"x*y", x * y, "x*y"},
        {"3*pi", 3 * pi, "3*pi"},
        {"pi/4", pi / 4, "pi/4"},
        {"x**2/y**3", pw(x, num(2)) / pw(y, num(3)), "x**2/y**3"},
        {"-x**(-1/3)", -pw(x, num(-1, 3)), "-1/x**(1/3)"},
        {"sin(x)*cos(x)", fn(F::Sin, x) * fn(F::Cos, x), "sin(x)*cos(x)"},
    });
}

// Standing alone, the exponents -1 and -1/2 become a quotient, but x**(-2) stays a power. A
// negative or fractional base needs parentheses, since -2**x would read as -(2**x).
TEST(SymText, Powers) {
    check({
        {"1/(x + 1)", pw(x + 1, num(-1)), "1/(x + 1)"},
        {"sqrt(x + 1)", make_sqrt(x + 1), "sqrt(x + 1)"},
        {"1/sqrt(x)", pw(x, num(-1, 2)), "1/sqrt(x)"},
        {"x**(-2)", pw(x, num(-2)), "x**(-2)"},
        {"x**(3/2)", pw(x, num(3, 2)), "x**(3/2)"},
        {"(-2)**x", pw(num(-2), x), "(-2)**x"},
        {"(1/2)**x", pw(num(1, 2), x), "(1/2)**x"},
        {"2**x", pw(num(2), x), "2**x"},
        {"x**(y + 1)", pw(x, y + 1), "x**(y + 1)"},
        {"x**(2*y)", pw(x, 2 * y), "x**(2*y)"},
        {"x**(sin(y))", pw(x, fn(F::Sin, y)), "x**(sin(y))"},
        {"x**pi", pw(x, pi), "x**pi"},
        {"x**E", pw(x, Expr::e()), "x**E"},
        {"x**zoo", pw(x, Expr::zoo()), "x**(zoo)"},
        {"(x*y)**(1/3)", pw(x * y, num(1, 3)), "(x*y)**(1/3)"},
        {"(x**y)**(1/2)", make_sqrt(pw(x, y)), "sqrt(x**y)"},
        {"(sin(x))**2", pw(fn(F::Sin, x), num(2)), "sin(x)**2"},
        {"pi**pi", pw(pi, pi), "pi**pi"},
        {"(-1)**(1/2)", make_sqrt(num(-1)), "sqrt(-1)"},
    });
}

TEST(SymText, Atoms) {
    check({
        {"3/4", num(3, 4), "3/4"},
        {"-5", num(-5), "-5"},
        {"0", num(0), "0"},
        {"-7/2", num(-7, 2), "-7/2"},
        {"pi", pi, "pi"},
        {"E", Expr::e(), "E"},
        {"zoo", Expr::zoo(), "zoo"},
        {"nan", Expr::nan(), "nan"},
        {"a name as it is", sym("\xce\xb1_1"), "\xce\xb1_1"},
        {"functions", fn(F::Abs, x + 1), "Abs(x + 1)"},
        {"exp", fn(F::Exp, x), "exp(x)"},
    });
}

// The stored order puts 1 first while the text puts it last, so a printer that sorted the terms in
// place would be caught.
TEST(SymText, PrintingLeavesTheExpression) {
    Expr e = add_terms({num(1), x, pw(x, num(2))});
    Expr before = e;
    (void)expr_to_text(e);
    EXPECT_TRUE(expr_eq(e, before));
    // This does not rely on the copy: if before shared its nodes with e, a change in place would
    // alter both and the comparison above would still hold.
    EXPECT_EQ(tree(e), "Add[1, x, Pow(x, 2)]");
}

}  // namespace
}  // namespace qn
