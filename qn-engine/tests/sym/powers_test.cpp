/*
 * Checks how powers are simplified: the special values, the merging of nested powers, exact roots
 * of rationals, and the size limit beyond which a power is left as a node. The first tests compare
 * printed trees of complete powers. Others call the helpers for exact rational powers and for
 * splitting off a perfect power directly, to reach limits and return values that a tree would
 * hide. The bounds test takes its exponents from kMaxIntBits, so it follows that constant if it
 * changes.
 */
#include "qn/sym/powers.h"

#include <gtest/gtest.h>

#include "qn/base/int_limits.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;

const Expr x = sym("x");
const Expr zoo = Expr::zoo(), nan = Expr::nan();

// The order of the rules matters: nan wins over the exponent 0, yet zoo**0 and 0**0 are 1. Symbols
// count as real, so sqrt(x**2) is Abs(x); sqrt(x**4) is x**2 and needs no Abs, while sqrt(x**6)
// needs it because 6/2 is odd. An integer outer exponent multiplies into the inner one, as in
// (x**2)**3. A numeric factor leaves the base for an integer exponent, but (2*x)**(1/2) stays
// whole.
TEST(SymPowers, MakePow) {
    Expr x2 = pw(x, num(2));
    check_trees({
        {"x**0", pw(x, num(0)), "1"},
        {"0**0", pw(num(0), num(0)), "1"},
        {"zoo**0", pw(zoo, num(0)), "1"},
        {"nan**0", pw(nan, num(0)), "nan"},
        {"x**nan", pw(x, nan), "nan"},
        {"x**1", pw(x, num(1)), "x"},
        {"1**x", pw(num(1), x), "1"},
        {"1**zoo", pw(num(1), zoo), "1"},
        {"E**x", pw(Expr::e(), x), "exp(x)"},
        {"E**2", pw(Expr::e(), num(2)), "exp(2)"},
        {"zoo**2", pw(zoo, num(2)), "zoo"},
        {"zoo**-1", pw(zoo, num(-1)), "0"},
        {"zoo**x", pw(zoo, x), "nan"},
        {"0**-1", pw(num(0), num(-1)), "zoo"},
        {"0**(-1/2)", pw(num(0), num(-1, 2)), "zoo"},
        {"0**2", pw(num(0), num(2)), "0"},
        {"0**(1/2)", pw(num(0), num(1, 2)), "0"},
        {"0**x", pw(num(0), x), "Pow(0, x)"},
        {"x**zoo", pw(x, zoo), "Pow(x, zoo)"},
        {"2**x", pw(num(2), x), "Pow(2, x)"},
        {"2**3", pw(num(2), num(3)), "8"},
        {"2**-2", pw(num(2), num(-2)), "1/4"},
        {"(-1)**(1/2)", pw(num(-1), num(1, 2)), "Pow(-1, 1/2)"},
        {"(-8)**(1/3)", pw(num(-8), num(1, 3)), "Pow(-8, 1/3)"},
        {"(-2)**3", pw(num(-2), num(3)), "-8"},
        {"sqrt(x**2)", pw(x2, num(1, 2)), "Abs(x)"},
        {"sqrt(x**4)", pw(pw(x, num(4)), num(1, 2)), "Pow(x, 2)"},
        {"sqrt(x**6)", pw(pw(x, num(6)), num(1, 2)), "Pow(Abs(x), 3)"},
        {"sqrt(pi**2)", pw(pw(Expr::pi(), num(2)), num(1, 2)), "Pow(Pow(pi, 2), 1/2)"},
        {"sqrt(x**-2)", pw(pw(x, num(-2)), num(1, 2)), "Pow(Pow(x, -2), 1/2)"},
        {"Abs(x)**2", pw(fn(FuncKind::Abs, x), num(2)), "Pow(x, 2)"},
        {"Abs(x)**3", pw(fn(FuncKind::Abs, x), num(3)), "Pow(Abs(x), 3)"},
        {"sqrt(x)**2", pw(pw(x, num(1, 2)), num(2)), "x"},
        {"(x**2)**3", pw(x2, num(3)), "Pow(x, 6)"},
        {"(2*x)**2", pw(2 * x, num(2)), "Mul[4, Pow(x, 2)]"},
        {"(2*x)**(1/2)", pw(2 * x, num(1, 2)), "Pow(Mul[2, x], 1/2)"},
        {"exp(x)**2", pw(fn(FuncKind::Exp, x), num(2)), "exp(Mul[2, x])"},
        {"(1+x)**2", pw(1 + x, num(2)), "Pow(Add[1, x], 2)"},
        {"pi**2", pw(Expr::pi(), num(2)), "Pow(pi, 2)"},
        {"(x*y)**-1", pw(x * sym("y"), num(-1)), "Mul[Pow(x, -1), Pow(y, -1)]"},
    });
}

// The exponent splits into a whole part and a fraction between 0 and 1: 2**(-1/2) is 2**-1 *
// 2**(1/2), and 2**(7/2) is 8 * 2**(1/2). Perfect powers then come out of the root, so 8**(1/2) is
// 2 * 2**(1/2). What remains of a denominator keeps a negative exponent: (1/8)**(1/2) becomes 1/2
// * 2**(-1/2).
TEST(SymPowers, ExactRationalPowers) {
    check_trees({
        {"4**(1/2)", pw(num(4), num(1, 2)), "2"},
        {"8**(1/2)", pw(num(8), num(1, 2)), "Mul[2, Pow(2, 1/2)]"},
        {"12**(1/2)", pw(num(12), num(1, 2)), "Mul[2, Pow(3, 1/2)]"},
        {"8**(2/3)", pw(num(8), num(2, 3)), "4"},
        {"2**(3/2)", pw(num(2), num(3, 2)), "Mul[2, Pow(2, 1/2)]"},
        {"2**(-1/2)", pw(num(2), num(-1, 2)), "Mul[1/2, Pow(2, 1/2)]"},
        {"(1/8)**(1/2)", pw(num(1, 8), num(1, 2)), "Mul[1/2, Pow(2, -1/2)]"},
        {"(3/2)**(1/2)", pw(num(3, 2), num(1, 2)), "Mul[Pow(3, 1/2), Pow(2, -1/2)]"},
        {"4**(-1/2)", pw(num(4), num(-1, 2)), "1/2"},
        {"(2/3)**-2", pw(num(2, 3), num(-2)), "9/4"},
        {"2**(1/3)", pw(num(2), num(1, 3)), "Pow(2, 1/3)"},
        {"16**(3/4)", pw(num(16), num(3, 4)), "8"},
        {"(9/4)**(-3/2)", pw(num(9, 4), num(-3, 2)), "8/27"},
        {"2**(7/2)", pw(num(2), num(7, 2)), "Mul[8, Pow(2, 1/2)]"},
    });
    // The exponent's denominator at 2**32 or beyond leaves the power alone.
    Rational big_q(mpz_class(1), mpz_class(1) << 32);
    // 2**32 is the first root degree that needs more than 32 bits; the table in the next test uses
    // the largest that does not, 4294967295.
    EXPECT_FALSE(rational_pow_exact(2, big_q).has_value());
    // An integer exponent beyond 64 bits too.
    EXPECT_FALSE(rational_pow_exact(1, Rational(mpz_class(1) << 64)).has_value());
}

// Each row states x = a**q * b with the q-th power taken out: 72 is 6**2 * 2 and 48 is 4**2 * 3.
// When nothing can be taken out, a is 1 and b is x itself.
TEST(SymPowers, SplitPerfectPower) {
    struct Case {
        const char* x;
        unsigned long q;
        const char *a, *b;
    } cases[] = {
        {"72", 2, "6", "2"},
        {"1", 3, "1", "1"},
        {"1024", 10, "2", "1"},
        {"1000", 3, "10", "1"},
        {"48", 2, "4", "3"},
        {"7", 4294967295ul, "1", "7"},
        {"10000019", 2, "1", "10000019"},  // a prime
        // A prime above 99999, squared: the trial divisions miss it, the final root finds it.
        {"10000600009", 2, "100003", "1"},
        {"20001200018", 2, "1", "20001200018"},  // 2 * 100003**2: past the trial divisors, not a square
    };
    for (const Case& c : cases) {
        // The numbers are parsed from text, so their size does not depend on the width of long.
        auto [a, b] = split_perfect_power(mpz_class(c.x), c.q);
        EXPECT_EQ(a.get_str(), c.a) << c.x;
        EXPECT_EQ(b.get_str(), c.b) << c.x;
    }
}

// Exact integer powers stop where the runtime's integers stop: beyond it the power stays a node.
TEST(SymPowers, ExactPowersAreBounded) {
    const long limit = long(kMaxIntBits);
    // 2**k: (bits of 2 - 1) * k is k.
    EXPECT_EQ(tree(pw(num(2), num(limit))).size() > 1000, true);
    // One past the limit. With the check above, this fixes the boundary exactly and not just
    // roughly.
    EXPECT_EQ(tree(pw(num(2), num(limit + 1))), "Pow(2, " + std::to_string(limit + 1) + ")");
    // A negative exponent swaps numerator and denominator, so (1/2)**-limit is the integer
    // 2**limit and falls under the same bound.
    EXPECT_TRUE(pw(num(1, 2), num(-limit)).is(ExprKind::Num));
    EXPECT_EQ(tree(pw(num(1, 2), num(-limit - 1))), "Pow(1/2, " + std::to_string(-limit - 1) + ")");
    // A fraction is bounded by its numerator and its denominator alike.
    EXPECT_EQ(tree(pw(num(3, 2), num(limit + 1))), "Pow(3/2, " + std::to_string(limit + 1) + ")");
    // The mirror image of the row above: here the denominator 3 is the larger part, so checking
    // the numerator alone would not be enough in general.
    EXPECT_EQ(tree(pw(num(2, 3), num(limit + 1))), "Pow(2/3, " + std::to_string(limit + 1) + ")");
    // 10**(10**7) would need about 33 million bits.
    EXPECT_EQ(tree(pw(num(10), num(10000000))), "Pow(10, 10000000)");
    // 10**400 is small enough to fold.
    EXPECT_TRUE(pw(num(10), num(400)).is(ExprKind::Num));
    // The whole part of a fractional exponent is bounded too: 2**(limit + 1/2) stays.
    EXPECT_EQ(tree(pw(num(2), Expr::number(Rational(2 * limit + 3, 2)))),
              "Pow(2, " + std::to_string(2 * limit + 3) + "/2)");
    // The exponent is limit - 1/2, that is limit - 1 plus 1/2, so the whole part still folds. The
    // odd numerator means the fraction is already in lowest terms. Only the start of the text is
    // compared, because the folded number is very long.
    EXPECT_EQ(tree(pw(num(2), Expr::number(Rational(2 * limit - 1, 2)))).substr(0, 4), "Mul[");
    // Powers of 0, 1 and -1 never grow.
    EXPECT_EQ(tree(pw(num(-1), num(1000000000000000001))), "-1");
    EXPECT_EQ(tree(pw(num(0), num(1000000000000000000))), "0");
    // A nested power hands its exponent on: (2**(10**18))**(10**18) stays a node too.
    Expr nested = pw(pw(num(2), num(1000000000000000000)), num(1000000000000000000));
    // The exponents multiply to 10**36, which no 64-bit integer holds, so they have to be combined
    // in arbitrary precision.
    EXPECT_EQ(tree(nested), "Pow(2, 1000000000000000000000000000000000000)");
}

// A square root takes the same form as the power 1/2: squares fold, a symbol becomes a Pow node,
// and 1/8 splits exactly as in the table of rational powers.
TEST(SymPowers, MakeSqrt) {
    EXPECT_EQ(tree(make_sqrt(num(9))), "3");
    EXPECT_EQ(tree(make_sqrt(x)), "Pow(x, 1/2)");
    EXPECT_EQ(tree(make_sqrt(num(1, 8))), "Mul[1/2, Pow(2, -1/2)]");
}

}  // namespace
}  // namespace qn
