/*
 * Tests polynomials with rational coefficients by writing inputs and results as short coefficient
 * texts. P parses a text into a polynomial, and T and sqf_text print results back, so comparisons
 * are exact and failures are readable. Small hand-written cases cover the edges, such as zero,
 * constants and short dividends; a generated table then runs the main operations on many more
 * inputs. Two further tests cover what the texts leave out: the generator's name and the symbolic
 * coefficients.
 */
#include "qn/sym/poly.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "qn/sym/text.h"

namespace qn {
namespace {

// Ascending coefficients written "1,-1/2,3"; the zero polynomial is the empty text.
Poly P(const std::string& text, const char* gen = "x") {
    std::vector<Rational> c;
    std::stringstream in(text);
    // An empty text yields no items at all, which is how the zero polynomial arises.
    for (std::string item; std::getline(in, item, ',');) c.emplace_back(item);
    // Parsing a fraction from text does not reduce it, and GMP's rational arithmetic and
    // comparison expect lowest terms: "2/4" has to become 1/2 first.
    for (Rational& r : c) r.canonicalize();
    return make_poly(gen, std::move(c));
}

// The reverse of P: coefficients from the constant term upwards, so 2x + 1 prints as "1,2" and
// zero as the empty text.
std::string T(const Poly& p) {
    std::string out;
    for (std::size_t i = 0; i < p.coeffs.size(); ++i) out += (i ? "," : "") + p.coeffs[i].get_str();
    return out;
}

std::string sqf_text(const SquareFree& s) {
    std::string out;
    // The exponent belongs to the whole factor, not to its last coefficient: "-1,1^2;2,1^3" means
    // (x - 1)**2 * (x + 2)**3.
    for (const auto& [f, m] : s.factors) out += (out.empty() ? "" : ";") + T(f) + "^" + std::to_string(m);
    return out;
}

TEST(Poly, TheOperationsOnSmallCases) {
    struct Case {
        const char* what;
        std::string got, want;
    };
    const Poly zero = P("");
    // Every result is computed while this array is built, so an exception in one row ends the test
    // before any row is compared. Some rows worked out: x**3 divided by 2x is x**2/2, written
    // "0,0,1/2"; (x - 1)**2 * (x + 2) has the square-free part x**2 + x - 2; and 2x**2 - 4x + 2 is
    // 2 * (x - 1)**2, where the factor list leaves the 2 to the separate coefficient. A gcd comes
    // back monic, so 2x + 2 with zero gives x + 1.
    const Case cases[] = {
        {"trailing zeros removed", T(P("1,2,0,0")), "1,2"},
        {"all coeffs, highest first", [] {
             std::string s;
             // Prints in the order returned, highest power first, the opposite of T; each item is
             // followed by a space.
             for (const Rational& r : poly_all_coeffs(P("1,0,3"))) s += r.get_str() + " ";
             return s;
         }(), "3 0 1 "},
        {"all coeffs of zero", poly_all_coeffs(zero).at(0).get_str(), "0"},
        {"as expression", expr_to_text(poly_as_expr(P("1,2"))), "2*x + 1"},
        {"zero as expression", expr_to_text(poly_as_expr(zero)), "0"},
        {"sum drops the cancelled top", T(poly_add(P("0,1,1"), P("0,0,-1"))), "0,1"},
        {"sum with the negation", T(poly_add(P("0,1"), poly_neg(P("0,1")))), ""},
        {"product", T(poly_mul(P("1,1"), P("-1,1"))), "-1,0,1"},
        {"product with zero", T(poly_mul(P("1,1"), zero)), ""},
        {"power 0", T(poly_pow(P("1,1"), 0)), "1"},
        {"power 3", T(poly_pow(P("1,1"), 3)), "1,3,3,1"},
        {"zero to the 0", T(poly_pow(zero, 0)), "1"},
        {"monic", T(poly_monic(P("4,2"))), "2,1"},
        {"monic constant", T(poly_monic(P("1/3"))), "1"},
        {"derivative of a constant", T(poly_diff(P("5"))), ""},
        {"antiderivative", T(poly_integrate(P("2,0,3"))), "0,2,0,1"},
        {"antiderivative of zero", T(poly_integrate(zero)), ""},
        {"division exact", T(poly_divmod(P("-1,0,1"), P("-1,1")).first), "1,1"},
        {"division exact, remainder", T(poly_divmod(P("-1,0,1"), P("-1,1")).second), ""},
        {"division of a shorter dividend", T(poly_divmod(P("0,1"), P("0,0,1")).first), ""},
        {"its remainder is the dividend", T(poly_divmod(P("0,1"), P("0,0,1")).second), "0,1"},
        {"division by 2x", T(poly_divmod(P("0,0,0,1"), P("0,2")).first), "0,0,1/2"},
        {"gcd", T(poly_gcd(P("-1,0,1"), P("1,-2,1"))), "-1,1"},
        {"gcd with zero", T(poly_gcd(P("2,2"), zero)), "1,1"},
        {"gcd of zeros", T(poly_gcd(zero, zero)), ""},
        {"square-free part", T(poly_sqf_part(poly_mul(poly_pow(P("-1,1"), 2), P("2,1")))), "-2,1,1"},
        {"square-free part of 4", T(poly_sqf_part(P("4"))), "1"},
        {"square-free part of zero", T(poly_sqf_part(zero)), ""},
        {"square-free list",
         sqf_text(poly_sqf_list(poly_mul(P("2"), poly_mul(poly_pow(P("-1,1"), 2), poly_pow(P("2,1"), 3))))),
         "-1,1^2;2,1^3"},
        {"square-free list coefficient",
         poly_sqf_list(poly_mul(P("2"), poly_mul(poly_pow(P("-1,1"), 2), poly_pow(P("2,1"), 3)))).coefficient.get_str(),
         "2"},
        {"square-free list of 2x^2 - 4x + 2", sqf_text(poly_sqf_list(P("2,-4,2"))), "-1,1^2"},
        {"square-free list of 7", poly_sqf_list(P("7")).coefficient.get_str() + "|" + sqf_text(poly_sqf_list(P("7"))), "7|"},
        {"square-free list of 0", poly_sqf_list(zero).coefficient.get_str() + "|" + sqf_text(poly_sqf_list(zero)), "0|"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Operands with different generators are accepted and the first one names the result, even when it
// is the zero polynomial, as in the product below.
TEST(Poly, ResultsTakeTheFirstGenerator) {
    EXPECT_EQ(poly_add(P("1", "y"), P("0,1", "x")).generator, "y");
    EXPECT_EQ(poly_mul(P("", "t"), P("0,1", "x")).generator, "t");
    EXPECT_EQ(poly_divmod(P("0,1", "t"), P("1,1", "x")).second.generator, "t");
}

TEST(Poly, KeepsSymbolicCoefficientsOnlyWhereItReturnsItsInput) {
    Poly p = P("", "x");
    // Set by hand on a polynomial with no rational coefficients, so that the operations below take
    // their early exits for zero.
    p.symbolic = std::make_shared<const std::vector<Expr>>(std::vector<Expr>{Expr::symbol("a"), Expr::integer(1)});
    EXPECT_EQ(poly_monic(p).symbolic, p.symbolic);
    // A zero dividend is shorter than the divisor, so it is returned as the remainder. The check
    // compares pointers: the same vector must be shared, not an equal copy.
    EXPECT_EQ(poly_divmod(p, P("0,1")).second.symbolic, p.symbolic);
    // A sum is a newly built polynomial, so it must not carry over symbolic coefficients that
    // describe only one operand.
    EXPECT_EQ(poly_add(p, P("1")).symbolic, nullptr);
}

// Rows are filled by position, so the field order must match the included table. The columns from
// sum to gcd belong to a and b, while s is a third input used only by the square-free columns
// after it.
struct OracleRow {
    const char *a, *b, *sum, *product, *quotient, *remainder, *gcd, *s, *sqf_part, *sqf_coefficient, *sqf_factors;
};
const OracleRow kOracle[] = {
#include "poly_oracle.inc"
};

TEST(Poly, AgreesWithTheReferenceOverQQ) {
    for (const OracleRow& r : kOracle) {
        // Adds both operands to every failure message of this row, since the checks below do not
        // name them.
        SCOPED_TRACE(std::string(r.a) + " | " + r.b);
        const Poly a = P(r.a), b = P(r.b), s = P(r.s);
        EXPECT_EQ(T(poly_add(a, b)), r.sum);
        EXPECT_EQ(T(poly_mul(a, b)), r.product);
        const auto [q, rem] = poly_divmod(a, b);
        EXPECT_EQ(T(q), r.quotient);
        EXPECT_EQ(T(rem), r.remainder);
        // Comparing texts works because a gcd is normalised to leading coefficient 1; otherwise it
        // would be fixed only up to a constant factor.
        EXPECT_EQ(T(poly_gcd(a, b)), r.gcd);
        EXPECT_EQ(T(poly_sqf_part(s)), r.sqf_part);
        const SquareFree sq = poly_sqf_list(s);
        EXPECT_EQ(sq.coefficient.get_str(), r.sqf_coefficient);
        EXPECT_EQ(sqf_text(sq), r.sqf_factors);
    }
}

}  // namespace
}  // namespace qn
