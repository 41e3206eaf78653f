/*
 * Checks the constructors that bring sums and products into canonical form, and the total order
 * this form rests on. Fixed tables show the single rules, such as folding numbers, merging like
 * items and flattening nested ones. The tests at the end look at the form as a whole: the same
 * operands in any order must store the same expression, and the comparison that sorts them must be
 * consistent. Equality is structural, so a fault in sorting or merging would make equal sums
 * compare as different.
 */
#include "qn/sym/sums_products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "qn/sym/compare.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;

const Expr x = sym("x"), y = sym("y");
const Expr zoo = Expr::zoo(), nan = Expr::nan();

// Terms merge when they agree apart from their numeric coefficient: 2*x*y + x*y shares x*y and
// adds 2 + 1 to get 3*x*y. No terms give 0 and a single one is returned without a sum around it.
// One zoo absorbs the finite terms, but two of them give nan, because their difference in
// direction is unknown.
TEST(SymSums, AddTerms) {
    check_trees({
        {"empty", add_terms({}), "0"},
        {"one term", add_terms({x}), "x"},
        {"zero dropped", add_terms({x, num(0)}), "x"},
        {"numbers folded", add_terms({num(2), x, num(3)}), "Add[5, x]"},
        {"cancelled", add_terms({x, -1 * x}), "0"},
        {"like terms", add_terms({2 * x, 3 * x}), "Mul[5, x]"},
        {"like products", add_terms({2 * x * y, x * y}), "Mul[3, x, y]"},
        {"symbol before product", add_terms({y, 2 * x}), "Add[y, Mul[2, x]]"},
        {"canonical order", add_terms({pw(x, num(2)), x, num(1)}), "Add[1, x, Pow(x, 2)]"},
        {"zoo decides", add_terms({x, zoo}), "zoo"},
        {"two zoos", add_terms({zoo, zoo}), "nan"},
        {"zoo and nan", add_terms({zoo, nan}), "nan"},
        {"nan decides", add_terms({x, nan}), "nan"},
        {"nested sum", add_terms({x, add_terms({num(1), y})}), "Add[1, x, y]"},
        {"fractions", add_terms({num(1, 2), num(1, 3), x}), "Add[5/6, x]"},
        {"constant cancels", add_terms({num(1, 2), x, num(-1, 2)}), "x"},
    });
}

// Equal bases add their exponents, so x * x**-1 is x**0, which is 1, and exp calls add their
// arguments, with E counting as exp(1). A number times a lone sum is distributed, but a symbol
// times a sum is not. Zero times zoo is nan, so zero may not simply end the product early.
TEST(SymProducts, MulFactors) {
    // This power stays a node, so multiplying it by itself adds zoo + zoo in the exponent; that is
    // nan, and so is the power.
    Expr xz = pw(x, zoo);
    check_trees({
        {"empty", mul_factors({}), "1"},
        {"numbers", mul_factors({num(2), num(3)}), "6"},
        {"square", mul_factors({x, x}), "Pow(x, 2)"},
        {"inverse", mul_factors({x, pw(x, num(-1))}), "1"},
        {"zero", mul_factors({num(0), x}), "0"},
        {"zero times zoo", mul_factors({num(0), zoo}), "nan"},
        {"zoo times 2", mul_factors({zoo, num(2)}), "zoo"},
        {"distributed", mul_factors({num(2), num(1) + x}), "Add[2, Mul[2, x]]"},
        {"negated sum", mul_factors({num(-1), num(1) + x}), "Add[-1, Mul[-1, x]]"},
        {"symbol times sum", mul_factors({x, num(1) + x}), "Mul[x, Add[1, x]]"},
        {"exp merge", mul_factors({fn(FuncKind::Exp, x), fn(FuncKind::Exp, y)}), "exp(Add[x, y])"},
        {"exp cancels", mul_factors({fn(FuncKind::Exp, x), fn(FuncKind::Exp, -1 * x)}), "1"},
        {"E times exp", mul_factors({Expr::e(), fn(FuncKind::Exp, x)}), "exp(Add[1, x])"},
        {"zoo exponents sum to nan", mul_factors({xz, xz}), "nan"},
        {"nan kept as a factor", mul_factors({num(2), xz, xz}), "Mul[2, nan]"},
        {"x**zoo times x", mul_factors({xz, x}), "Pow(x, zoo)"},
        {"sqrt(2)*sqrt(2)", mul_factors({make_sqrt(num(2)), make_sqrt(num(2))}), "2"},
        {"coefficient first", mul_factors({y, num(3), x}), "Mul[3, x, y]"},
        {"coefficient 1 dropped", mul_factors({num(2), x, num(1, 2), y}), "Mul[x, y]"},
        {"nested product", mul_factors({x, 2 * y}), "Mul[2, x, y]"},
    });
}

// Division agrees with multiplying by the power -1: since 0**-1 is zoo, 1/0 gives zoo and 0/0
// becomes 0 * zoo, which is nan.
TEST(SymProducts, TwoOperandForms) {
    check_trees({
        {"x/2", expr_div(x, num(2)), "Mul[1/2, x]"},
        {"1/0", expr_div(num(1), num(0)), "zoo"},
        {"0/0", expr_div(num(0), num(0)), "nan"},
        {"x/x", expr_div(x, x), "1"},
        {"neg", expr_neg(x + 1), "Add[-1, Mul[-1, x]]"},
        {"neg neg", expr_neg(expr_neg(x)), "x"},
        {"mul", expr_mul(x, y), "Mul[x, y]"},
    });
}

// The split must satisfy term = coefficient * rest. A plain number leaves the rest 1, and a term
// without a number in front gets the coefficient 1, so callers need no special case for either.
TEST(SymProducts, SplitCoefficientAndCoeffTimesTerm) {
    auto show = [](const Expr& t) {
        auto [c, rest] = split_coefficient(t);
        return c.get_str() + " | " + tree(rest);
    };
    EXPECT_EQ(show(num(3, 4)), "3/4 | 1");
    EXPECT_EQ(show(3 * x), "3 | x");
    EXPECT_EQ(show(-3 * x * y), "-3 | Mul[x, y]");
    EXPECT_EQ(show(x * y), "1 | Mul[x, y]");
    EXPECT_EQ(show(x), "1 | x");

    // The rows below go the other way and put a coefficient back. Zero removes the term, 1 returns
    // it unchanged, and a sum takes the factor into every term, as the product constructor does.
    Rational two = 2;
    check_trees({
        {"zero", coeff_times_term(0, x), "0"},
        {"times 1", coeff_times_term(two, num(1)), "2"},
        {"one times", coeff_times_term(1, x * y), "Mul[x, y]"},
        {"over a sum", coeff_times_term(two, x + 1), "Add[2, Mul[2, x]]"},
        {"into a product, not re-sorted", coeff_times_term(two, x * y), "Mul[2, x, y]"},
        {"a single factor", coeff_times_term(two, x), "Mul[2, x]"},
    });
}

TEST(SymProducts, PolyTerm) {
    // A zero coefficient gives no term at all, so a caller can skip it; degree 0 gives the bare
    // number and degree 1 the bare symbol.
    EXPECT_FALSE(poly_term(0, x, 3).has_value());
    EXPECT_EQ(tree(*poly_term(5, x, 0)), "5");
    EXPECT_EQ(tree(*poly_term(1, x, 1)), "x");
    EXPECT_EQ(tree(*poly_term(rational_from_ints(-2, 3), x, 2)), "Mul[-2/3, Pow(x, 2)]");
}

// Any order of the same items gives the same stored expression, for lists sorted by insertion
// (up to 20 items) and by merge sort (21 and more) alike.
TEST(SymCanonicalForm, OrderOfOperandsDoesNotMatter) {
    // Holds exactly 25 items, the largest size used below; a greater n would run past its end.
    // Some of them merge, so merging is tested along with sorting: 3 and -1/2 fold into one
    // number, and in a product x, x**2 and x*y combine their powers of x into x**4.
    std::vector<Expr> pool = {x, y, sym("z"), sym("t"), Expr::pi(), Expr::e(), num(3), num(-1, 2),
                              pw(x, num(2)), pw(y, num(-1)), fn(FuncKind::Sin, x), fn(FuncKind::Cos, y),
                              fn(FuncKind::Log, x + 1), x * y, make_sqrt(num(2)), pw(x + y, num(3)),
                              fn(FuncKind::Abs, sym("z")), pw(Expr::pi(), x), sym("a"), sym("b"), sym("c"),
                              sym("d"), sym("xy"), fn(FuncKind::Exp, y), fn(FuncKind::Tan, num(2))};
    // A fixed seed makes a failing order come up again on the next run with the same standard
    // library.
    std::mt19937 rng(12345);
    for (std::size_t n : {2u, 3u, 7u, 20u, 21u, 22u, 25u}) {
        std::vector<Expr> items(pool.begin(), pool.begin() + long(n));
        // The pool's own order provides the reference; each shuffle below must reproduce it.
        Expr sum = add_terms(items), product = mul_factors(items);
        for (int round = 0; round < 20; ++round) {
            std::shuffle(items.begin(), items.end(), rng);
            EXPECT_TRUE(expr_eq(add_terms(items), sum)) << n << " terms";
            EXPECT_TRUE(expr_eq(mul_factors(items), product)) << n << " factors";
        }
    }
}

TEST(SymCanonicalForm, LongListsSortLikeShortOnes) {
    // 25 symbols, given backwards: the stored order is the byte order of their names.
    std::vector<Expr> items;
    std::string want = "Add[";
    // Counting down gives the exact reverse of the wanted order, so no two neighbours start out in
    // place.
    for (char c = 'y'; c >= 'a'; --c) items.push_back(Expr::symbol(std::string(1, c)));
    // The separator goes before every name but the first; the closing bracket is added only in the
    // comparisons.
    for (char c = 'a'; c <= 'y'; ++c) want += std::string(c == 'a' ? "" : ", ") + c;
    EXPECT_EQ(tree(add_terms(items)), want + "]");
    // Dropping the first four characters removes "Add[", so the same list of names serves for the
    // product.
    EXPECT_EQ(tree(mul_factors(items)), "Mul[" + want.substr(4) + "]");
}

// Canonical sorting relies on these properties. If two different expressions compared as equal, or
// the order ran in a circle, the stored form would depend on the order of the input.
TEST(SymCanonicalForm, OrderIsTotalAndMatchesEquality) {
    std::vector<Expr> all = {num(-2), num(0), num(1, 2), Expr::pi(), Expr::e(), x, y, sym("xy"), x + 1, x + y,
                             x * y, 2 * x, pw(x, num(2)), pw(x, y), fn(FuncKind::Sin, x), fn(FuncKind::Log, x),
                             zoo, nan, add_terms({num(1), x, y}), mul_factors({x, y, sym("z")})};
    // Each pair is visited in both orders and each item also meets itself, which covers the equal
    // case.
    for (const Expr& a : all)
        for (const Expr& b : all) {
            auto ab = expr_cmp(a, b);
            EXPECT_EQ(ab == 0, expr_eq(a, b)) << tree(a) << " vs " << tree(b);
            EXPECT_EQ(order_sign(ab), -order_sign(expr_cmp(b, a))) << tree(a) << " vs " << tree(b);
            // Transitivity needs checking only where a < b and b < c both hold; then a < c must
            // follow.
            for (const Expr& c : all)
                if (ab < 0 && expr_cmp(b, c) < 0) {
                    EXPECT_EQ(order_sign(expr_cmp(a, c)), -1) << "transitivity";
                }
        }
}

}  // namespace
}  // namespace qn
