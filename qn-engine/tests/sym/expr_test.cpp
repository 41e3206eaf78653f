/*
 * Pins down the basic behaviour of symbolic expressions: canonical order, structural equality,
 * cloning, exact fractions built from integers, and the search for symbols. Most inputs go through
 * the canonical constructors first, so equality and order are judged on the stored form and not on
 * the way an expression was written. The order and free-symbol tests run over tables whose row
 * name is printed on failure. The tests share only the constant symbols below, which they read and
 * do not change, so they can run in any order.
 */
#include "qn/sym/expr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "qn/sym/compare.h"
#include "qn/sym/free_symbols.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;

const Expr x = sym("x"), y = sym("y"), z = sym("z");

// Rows near the top compare different kinds, later ones mostly compare two of the same kind. For
// two powers the base decides before the exponent, so x**5 sorts before y**2. Names compare as
// unsigned bytes: 0xc3 is 195 and follows 'z' (122), whereas as a signed char it would be -61 and
// come first.
TEST(SymExpr, CanonicalOrder) {
    struct Case {
        const char* name;
        Expr a, b;
        int want;  // -1 less, 0 equal, 1 greater
    } cases[] = {
        {"number before pi", num(1000), Expr::pi(), -1},
        {"pi before E", Expr::pi(), Expr::e(), -1},
        {"zoo before nan", Expr::zoo(), Expr::nan(), -1},
        {"E before a symbol", Expr::e(), x, -1},
        {"x before xy", x, sym("xy"), -1},
        {"xy before y", sym("xy"), y, -1},
        {"x equals x", x, sym("x"), 0},
        {"capitals first", sym("Y"), x, -1},
        {"unsigned bytes", sym("z"), sym("\xc3\xa9"), -1},
        {"prefix sum first", 1 + x, add_terms({num(1), x, y}), -1},
        {"sin before cos", fn(FuncKind::Sin, x), fn(FuncKind::Cos, x), -1},
        {"cos(x) before cos(y)", fn(FuncKind::Cos, x), fn(FuncKind::Cos, y), -1},
        {"exp before log", fn(FuncKind::Exp, y), fn(FuncKind::Log, x), -1},
        {"x**2 before x**3", pw(x, num(2)), pw(x, num(3)), -1},
        {"-3 before 1/2", num(-3), num(1, 2), -1},
        {"-1 before 1/2", num(-1), num(1, 2), -1},
        {"sum before product", x + y, x * y, -1},
        {"power bases first", pw(x, num(5)), pw(y, num(2)), -1},
        {"nan last", Expr::nan(), fn(FuncKind::Abs, x), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order_sign(expr_cmp(c.a, c.b)), c.want) << c.name;
        // Swapping the operands must flip the sign, which catches a comparison that looks at one
        // side only; a want of 0 stays 0.
        EXPECT_EQ(order_sign(expr_cmp(c.b, c.a)), -c.want) << c.name << " (swapped)";
        EXPECT_EQ(expr_eq(c.a, c.b), c.want == 0) << c.name;
    }
}

TEST(SymExpr, StructuralEquality) {
    // The constructor sorts its terms, so both lists end up stored as 2, x, y.
    EXPECT_TRUE(expr_eq(add_terms({x, y, num(2)}), add_terms({num(2), y, x})));
    Expr sum = x + y;
    EXPECT_FALSE(expr_eq(sum, x * y));  // same items, another kind
    EXPECT_TRUE(expr_eq(sum, sum));
    EXPECT_FALSE(expr_eq(num(1, 2), num(1, 3)));
    EXPECT_TRUE(expr_eq(fn(FuncKind::Sin, x + 1), fn(FuncKind::Sin, 1 + x)));
    EXPECT_FALSE(expr_eq(fn(FuncKind::Sin, x), fn(FuncKind::Cos, x)));
}

TEST(SymExpr, CloneCopiesNumbersAndSharesNodes) {
    Expr a = num(7, 3);
    Expr b = expr_clone(a);
    EXPECT_TRUE(expr_eq(a, b));
    // The addresses differ because a number is held by value; the symbol below shares one node
    // instead.
    EXPECT_NE(&a.num(), &b.num());
    a = num(1);
    EXPECT_EQ(b.num(), rational_from_ints(7, 3));  // independent of the original

    Expr s = sym("abc");
    Expr t = expr_clone(s);
    EXPECT_TRUE(t.same_node(s));
    // This compares pointers, not characters: the clone must refer to the very same name storage.
    EXPECT_EQ(t.name().data(), s.name().data());
}

TEST(SymExpr, RationalFromInts) {
    EXPECT_EQ(rational_from_ints(-1, 2), mpq_class(-1, 2));
    EXPECT_EQ(rational_from_ints(6, 4), mpq_class(3, 2));
    EXPECT_EQ(rational_from_ints(0, 7).get_den(), 1);
    // The extreme ends of both parameter types. 2**63 and 2**64 - 1 have no common factor, so
    // nothing cancels and a sign or width error would show in the digits.
    Rational lowest = rational_from_ints(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(lowest.get_num().get_str() + "/" + lowest.get_den().get_str(), "-9223372036854775808/18446744073709551615");
    EXPECT_TRUE(expr_is_one(num(1)));
    EXPECT_FALSE(expr_is_one(num(-1)));
    EXPECT_TRUE(expr_eq(abs_number(rational_from_ints(-3, 2)), num(3, 2)));
}

TEST(SymExpr, FreeSymbols) {
    struct Case {
        const char* name;
        Expr e;
        std::vector<const char*> want;
    } cases[] = {
        {"a number", num(3), {}},
        {"constants", Expr::pi() + Expr::e(), {}},
        // Mul[x, y, Pow(sin(z), x)]: factors in canonical order, base before exponent.
        {"product and power", y * x + pw(fn(FuncKind::Sin, z), x), {"x", "y", "z"}},
        {"exponent after base", pw(z, y), {"z", "y"}},
        {"each once, y first (a symbol sorts before products and powers)", x * x + x * y + y, {"y", "x"}},
    };
    // The list keeps symbols in the order they are first met, so the comparison is on sequence as
    // well as content.
    for (const Case& c : cases) {
        FreeSymbols list;
        free_symbols(c.e, list);
        std::vector<std::string> got;
        for (const Expr& s : list) got.emplace_back(s.name());
        EXPECT_EQ(got, std::vector<std::string>(c.want.begin(), c.want.end())) << c.name;
        EXPECT_EQ(is_symbol_free(c.e), c.want.empty()) << c.name;
    }
    // One list collects over several expressions.
    FreeSymbols list;
    free_symbols(x + y, list);
    free_symbols(z * x, list);
    // x + y contributes x and y; z * x then adds only z, because x is already listed. That puts z
    // at index 2.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].name(), "z");
}

TEST(SymExpr, ContainsSymbol) {
    EXPECT_FALSE(contains_symbol(num(3), "x"));
    EXPECT_TRUE(contains_symbol(pw(x, num(2)), "x"));
    // Names must match as a whole, so neither a longer name nor the empty one is found in x**2.
    EXPECT_FALSE(contains_symbol(pw(x, num(2)), "xx"));
    EXPECT_FALSE(contains_symbol(pw(x, num(2)), ""));
}

TEST(SymExpr, SharedNodesOutliveTheirBuilders) {
    Expr kept;
    {
        Expr s = sym("w");
        Expr p = pw(s + 1, num(3));
        // Takes the inner sum out of the power. Both s and p are gone after this block, so kept
        // alone must hold the sum and its symbol alive for the check below.
        kept = p.base();
    }
    EXPECT_EQ(tree(kept), "Add[1, w]");
}

}  // namespace
}  // namespace qn
