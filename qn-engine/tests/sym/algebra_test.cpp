/*
 * Tests reading expressions as polynomials in one symbol, multiplying them out, and integrating
 * them. Results are mostly compared as printed text, which also fixes the canonical order of
 * terms. Expansion underlies the other two: coefficients and several antiderivatives appear only
 * once products are multiplied out. Input outside the supported forms must yield an empty or
 * alternative result, never a wrong answer.
 */
#include "qn/sym/algebra.h"

#include <gtest/gtest.h>

#include "qn/sym/text.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;
using F = FuncKind;

const Expr x = sym("x"), y = sym("y"), a = sym("a");

// Coefficients are listed from the constant term upward, so x itself reads "[0, 1]". An empty
// optional becomes "none", which lets refusals sit in the same table.
std::string coeffs_text(const std::optional<std::vector<Expr>>& c) {
    if (!c) return "none";
    std::string out;
    for (const Expr& e : *c) out += (out.empty() ? "" : ", ") + expr_to_text(e);
    return "[" + out + "]";
}

// The list's length follows the degree before cancellation: (x + 1)(x - 1) - x^2 keeps two
// trailing zeros. Other symbols may appear in coefficients, even inside a function, but the
// generator may not appear inside one.
TEST(SymAlgebra, PolynomialCoefficients) {
    struct Case {
        const char* what;
        Expr e;
        const char* want;
    };
    const Case cases[] = {
        {"a number", num(3), "[3]"},
        {"the generator", x, "[0, 1]"},
        {"a square of a sum", pw(x + 1, num(2)), "[1, 2, 1]"},
        {"a symbolic coefficient", x * y + x, "[0, y + 1]"},
        {"a power above 512", pw(x, num(513)), "none"},
        {"a negative power", pw(x, num(-1)), "none"},
        {"a function of the generator", fn(F::Sin, x), "none"},
        {"a function of another symbol", fn(F::Sin, y), "[sin(y)]"},
        {"terms cancel after multiplying out", (x + 1) * (x - 1) - pw(x, num(2)), "[-1, 0, 0]"},
    };
    for (const Case& c : cases) EXPECT_EQ(coeffs_text(expr_poly_coeffs(c.e, "x")), c.want) << c.what;
}

// Reading has three outcomes: rational coefficients give a `Poly`, coefficients holding other
// symbols are reported as such, and anything else isn't a polynomial. Unlike the raw coefficient
// list above, a `Poly` has no trailing zeros.
TEST(SymAlgebra, ReadingAsPoly) {
    EXPECT_TRUE(std::holds_alternative<SymbolicCoefficients>(expr_to_poly(x * y, "x")));
    EXPECT_TRUE(std::holds_alternative<NotPolynomial>(expr_to_poly(num(1) / x, "x")));
    const PolyReading half = expr_to_poly(pw(x, num(2)) / 2, "x");
    ASSERT_TRUE(std::holds_alternative<Poly>(half));
    const Poly& p = std::get<Poly>(half);
    ASSERT_EQ(p.coeffs.size(), 3u);
    EXPECT_EQ(p.coeffs[2], Rational(1, 2));
    EXPECT_EQ(p.coeffs[0], 0);
    EXPECT_EQ(p.generator, "x");
    // Trailing zeros that appear only after multiplying out are trimmed.
    EXPECT_EQ(std::get<Poly>(expr_to_poly((x + 1) * (x - 1) - pw(x, num(2)), "x")).coeffs.size(), 1u);
}

// The tables show whole positive powers multiplied out, with power 65 left alone, as are
// fractional and negative powers. Function arguments are expanded as well.
TEST(SymAlgebra, Expansion) {
    struct Case {
        const char* what;
        Expr e;
        const char* want;
    };
    const Case cases[] = {
        {"square of a sum", pw(x + 1, num(2)), "x**2 + 2*x + 1"},
        {"power 65 stays", pw(x + 1, num(65)), "(x + 1)**65"},
        {"half power stays", pw(x + 1, num(1, 2)), "sqrt(x + 1)"},
        {"negative power stays", pw(x + 1, num(-2)), "(x + 1)**(-2)"},
        {"inside a function", fn(F::Sin, (x + 1) * (x - 1)), "sin(x**2 - 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(expr_to_text(sym_expand(c.e)), c.want) << c.what;
    // Like terms cancel: the same canonical sum as written directly.
    EXPECT_EQ(expr_to_text(sym_expand((x + y) * (x - y))), expr_to_text(pw(x, num(2)) - pw(y, num(2))));
}

// No constant of integration is added, and a linear argument divides by its slope: sin(2x + 1)
// gives -cos(2x + 1)/2. Because (x + 1)^2 is expanded first, its result is x^3/3 + x^2 + x and not
// (x + 1)^3/3, which differs by 1/3.
TEST(SymAlgebra, Antiderivatives) {
    struct Case {
        const char* what;
        Expr e;
        const char* want;  // "fails" when the integrator refuses
    };
    const Case cases[] = {
        {"a square", pw(x, num(2)), "x**3/3"},
        {"a number", num(5), "5*x"},
        {"another symbol", y, "x*y"},
        {"sin of a linear argument", fn(F::Sin, 2 * x + 1), "-cos(2*x + 1)/2"},
        {"exp with a constant", 3 * fn(F::Exp, 2 * x), "3*exp(2*x)/2"},
        {"cos with a symbolic factor", y * fn(F::Cos, x), "y*sin(x)"},
        {"exp with a symbolic slope", fn(F::Exp, a * x), "exp(a*x)/a"},
        {"expanded first", pw(x + 1, num(2)), "x**3/3 + x**2 + x"},
        {"mixed forms", 2 * x + fn(F::Cos, x), "x**2 + sin(x)"},
        {"x sin x", x * fn(F::Sin, x), "fails"},
        {"1/x", num(1) / x, "fails"},
        {"sin squared", pw(fn(F::Sin, x), num(2)), "fails"},
        {"exp of a square", fn(F::Exp, pw(x, num(2))), "fails"},
        {"tan", fn(F::Tan, x), "fails"},
    };
    for (const Case& c : cases) {
        // An empty optional means the integrator refused, and it is turned into "fails" for the
        // comparison.
        const auto got = integrate_expr(c.e, "x");
        EXPECT_EQ(got ? expr_to_text(*got) : "fails", c.want) << c.what;
    }
    // In x, then the result in y.
    EXPECT_EQ(expr_to_text(*integrate_expr(*integrate_expr(x * y, "x"), "y")), "x**2*y**2/4");
}

}  // namespace
}  // namespace qn
