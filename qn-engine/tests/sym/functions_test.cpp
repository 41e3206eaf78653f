/*
 * Checks which function calls fold to an exact value, which are rewritten, and which stay as
 * nodes. The table tests build a call through the canonical constructors and compare its printed
 * tree, so a change in the stored form fails even when the mathematical value is the same. The
 * last two tests go beneath that level, to the exact sine lookup and the sign test, whose results
 * match the folding and the sign moves seen in the earlier tables.
 */
#include "qn/sym/functions.h"

#include <gtest/gtest.h>

#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;

const Expr x = sym("x"), y = sym("y");
const Expr pi = Expr::pi(), zoo = Expr::zoo(), nan = Expr::nan();
using F = FuncKind;

// Builds n/d * pi; the denominator is unsigned, so a negative angle carries its sign in n.
Expr times_pi(long n, unsigned long d) { return num(n, d) * pi; }

// Angles reduce by whole turns and half turns before a value is chosen: 5/4 is 1 + 1/4, so
// sin(5*pi/4) is -sin(pi/4), and cos(-7*pi/3) equals cos(pi/3), which is 1/2. Poles give zoo. An
// angle with no listed value, such as pi/5, stays a call, yet its minus sign still moves out. With
// x*pi the factor of pi is not a number, so nothing folds.
TEST(SymFunctions, TrigonometryAtMultiplesOfPi) {
    check_trees({
        {"sin(pi)", fn(F::Sin, pi), "0"},
        {"sin(0)", fn(F::Sin, num(0)), "0"},
        {"sin(2*pi)", fn(F::Sin, times_pi(2, 1)), "0"},
        {"cos(pi)", fn(F::Cos, pi), "-1"},
        {"cos(0)", fn(F::Cos, num(0)), "1"},
        {"sin(pi/6)", fn(F::Sin, times_pi(1, 6)), "1/2"},
        {"sin(-pi/6)", fn(F::Sin, times_pi(-1, 6)), "-1/2"},
        {"sin(7*pi/6)", fn(F::Sin, times_pi(7, 6)), "-1/2"},
        {"cos(pi/3)", fn(F::Cos, times_pi(1, 3)), "1/2"},
        {"sin(pi/4)", fn(F::Sin, times_pi(1, 4)), "Mul[1/2, Pow(2, 1/2)]"},
        {"sin(pi/3)", fn(F::Sin, times_pi(1, 3)), "Mul[1/2, Pow(3, 1/2)]"},
        {"sin(5*pi/4)", fn(F::Sin, times_pi(5, 4)), "Mul[-1/2, Pow(2, 1/2)]"},
        {"sin(5*pi/3)", fn(F::Sin, times_pi(5, 3)), "Mul[-1/2, Pow(3, 1/2)]"},
        {"sin(5*pi/2)", fn(F::Sin, times_pi(5, 2)), "1"},
        {"sin(3*pi/2)", fn(F::Sin, times_pi(3, 2)), "-1"},
        {"cos(-7*pi/3)", fn(F::Cos, times_pi(-7, 3)), "1/2"},
        {"tan(pi/4)", fn(F::Tan, times_pi(1, 4)), "1"},
        {"tan(pi/3)", fn(F::Tan, times_pi(1, 3)), "Pow(3, 1/2)"},
        {"tan(pi/6)", fn(F::Tan, times_pi(1, 6)), "Mul[1/3, Pow(3, 1/2)]"},
        {"tan(pi/2)", fn(F::Tan, times_pi(1, 2)), "zoo"},
        {"sec(pi/2)", fn(F::Sec, times_pi(1, 2)), "zoo"},
        {"csc(0)", fn(F::Csc, num(0)), "zoo"},
        {"csc(pi)", fn(F::Csc, pi), "zoo"},
        {"cot(0)", fn(F::Cot, num(0)), "zoo"},
        {"cot(pi/2)", fn(F::Cot, times_pi(1, 2)), "0"},
        {"sec(pi/4)", fn(F::Sec, times_pi(1, 4)), "Pow(2, 1/2)"},
        {"csc(pi/6)", fn(F::Csc, times_pi(1, 6)), "2"},
        {"sin(pi/5)", fn(F::Sin, times_pi(1, 5)), "sin(Mul[1/5, pi])"},
        {"sin(-pi/5)", fn(F::Sin, times_pi(-1, 5)), "Mul[-1, sin(Mul[1/5, pi])]"},
        {"sin(pi + 1)", fn(F::Sin, pi + 1), "sin(Add[1, pi])"},
        {"sin(x*pi) has no coefficient", fn(F::Sin, x * pi), "sin(Mul[pi, x])"},
    });
}

// Even functions drop a leading minus and odd ones hand it out as a factor -1, so f(-x) and f(x)
// share one stored call. Acos and exp have neither symmetry and must keep it. For 2 - x the first
// non-number term is -x, so sin(2 - x) becomes -sin(x - 2), while sin(x - 2) is left alone; if
// both were rewritten, the form would flip back and forth.
TEST(SymFunctions, MinusSignsMoveOut) {
    check_trees({
        {"cos(-x)", fn(F::Cos, -x), "cos(x)"},
        {"sec(-x)", fn(F::Sec, -x), "sec(x)"},
        {"sin(-x)", fn(F::Sin, -x), "Mul[-1, sin(x)]"},
        {"tan(-2*x)", fn(F::Tan, -2 * x), "Mul[-1, tan(Mul[2, x])]"},
        {"sin(2 - x)", fn(F::Sin, 2 - x), "Mul[-1, sin(Add[-2, x])]"},
        {"sin(x - 2) stays", fn(F::Sin, x - 2), "sin(Add[-2, x])"},
        {"cot(-3)", fn(F::Cot, num(-3)), "Mul[-1, cot(3)]"},
        {"sinh(-x)", fn(F::Sinh, -x), "Mul[-1, sinh(x)]"},
        {"cosh(-x)", fn(F::Cosh, -x), "cosh(x)"},
        {"tanh(-x)", fn(F::Tanh, -x), "Mul[-1, tanh(x)]"},
        {"atan(-2)", fn(F::Atan, num(-2)), "Mul[-1, atan(2)]"},
        {"asin(-x)", fn(F::Asin, -x), "Mul[-1, asin(x)]"},
        {"acos(-x) keeps its sign", fn(F::Acos, -x), "acos(Mul[-1, x])"},
        {"exp(-x) keeps its sign", fn(F::Exp, -x), "exp(Mul[-1, x])"},
        {"Abs(-x)", fn(F::Abs, -x), "Abs(x)"},
        // -x - y and x + y: only the sum that sorts first is written inside.
        {"cos(-x - y)", fn(F::Cos, -x - y), "cos(Add[x, y])"},
        {"sin(-x - y)", fn(F::Sin, -x - y), "Mul[-1, sin(Add[x, y])]"},
        // Only the first non-number term counts: neither x - y nor y - x looks negative.
        {"sin(y - x)", fn(F::Sin, y - x), "sin(Add[y, Mul[-1, x]])"},
        {"sin(x - y)", fn(F::Sin, x - y), "sin(Add[x, Mul[-1, y]])"},
    });
}

// Only some arguments fold: acos(-1/2) stays a call although it equals 2*pi/3, and sinh(1) stays
// because it has no simpler form. Inverse functions at negative arguments combine the sign with
// the value, so atan(-1) is -1/4 * pi.
TEST(SymFunctions, InverseAndHyperbolicValues) {
    check_trees({
        {"atan(1)", fn(F::Atan, num(1)), "Mul[1/4, pi]"},
        {"atan(-1)", fn(F::Atan, num(-1)), "Mul[-1/4, pi]"},
        {"atan(0)", fn(F::Atan, num(0)), "0"},
        {"asin(1)", fn(F::Asin, num(1)), "Mul[1/2, pi]"},
        {"asin(-1)", fn(F::Asin, num(-1)), "Mul[-1/2, pi]"},
        {"asin(0)", fn(F::Asin, num(0)), "0"},
        {"acos(0)", fn(F::Acos, num(0)), "Mul[1/2, pi]"},
        {"acos(1)", fn(F::Acos, num(1)), "0"},
        {"acos(-1)", fn(F::Acos, num(-1)), "pi"},
        {"acos(-1/2)", fn(F::Acos, num(-1, 2)), "acos(-1/2)"},
        {"sinh(0)", fn(F::Sinh, num(0)), "0"},
        {"sinh(1)", fn(F::Sinh, num(1)), "sinh(1)"},
        {"tanh(0)", fn(F::Tanh, num(0)), "0"},
        {"cosh(0)", fn(F::Cosh, num(0)), "1"},
    });
}

// These rules treat symbols as real. That is why log(exp(x)) may become x, and why Abs drops off
// x**2 and x**-2, whose even exponents rule out a negative value; x**3 takes the sign of x, so its
// Abs remains. Logarithms of numbers other than 0 and 1 stay calls.
TEST(SymFunctions, ExpLogAbs) {
    check_trees({
        {"exp(0)", fn(F::Exp, num(0)), "1"},
        {"exp(1)", fn(F::Exp, num(1)), "E"},
        {"exp(log(x))", fn(F::Exp, fn(F::Log, x)), "x"},
        {"log(exp(x))", fn(F::Log, fn(F::Exp, x)), "x"},
        {"log(E)", fn(F::Log, Expr::e()), "1"},
        {"log(1)", fn(F::Log, num(1)), "0"},
        {"log(0)", fn(F::Log, num(0)), "zoo"},
        {"log(2)", fn(F::Log, num(2)), "log(2)"},
        {"log(1/2)", fn(F::Log, num(1, 2)), "log(1/2)"},
        {"log(-1)", fn(F::Log, num(-1)), "log(-1)"},
        {"Abs(-3/2)", fn(F::Abs, num(-3, 2)), "3/2"},
        {"Abs(x**2)", fn(F::Abs, pw(x, num(2))), "Pow(x, 2)"},
        {"Abs(x**-2)", fn(F::Abs, pw(x, num(-2))), "Pow(x, -2)"},
        {"Abs(Abs(x))", fn(F::Abs, fn(F::Abs, x)), "Abs(x)"},
        {"Abs(x**3)", fn(F::Abs, pw(x, num(3))), "Abs(Pow(x, 3))"},
    });
}

TEST(SymFunctions, UndefinedArguments) {
    // Walks the whole enumeration, so a newly added kind is tested too and is expected to turn zoo
    // into nan unless it is named in the condition below.
    for (int k = 0; k < kFuncKindCount; ++k) {
        F kind = F(k);
        // The size of log and Abs grows without bound at complex infinity, so the result is still
        // zoo; nan passes through every kind unchanged.
        bool stays_infinite = kind == F::Log || kind == F::Abs;
        EXPECT_EQ(tree(fn(kind, zoo)), stays_infinite ? "zoo" : "nan") << func_name(kind);
        EXPECT_EQ(tree(fn(kind, nan)), "nan") << func_name(kind);
    }
}

// Arguments are n/d in units of pi. Angles outside one turn are included: 13/6 less 2 is 1/6,
// giving 1/2, and -13/6 gives -1/2. A fraction such as 1/12 must report no value, although nested
// roots could express its sine.
TEST(SymFunctions, ExactSineTable) {
    struct Case {
        long n;
        unsigned long d;
        const char* want;  // nullptr: no exact value
    } cases[] = {
        {0, 1, "0"}, {1, 1, "0"}, {1, 6, "1/2"}, {5, 6, "1/2"}, {1, 4, "Mul[1/2, Pow(2, 1/2)]"},
        {3, 4, "Mul[1/2, Pow(2, 1/2)]"}, {1, 3, "Mul[1/2, Pow(3, 1/2)]"}, {2, 3, "Mul[1/2, Pow(3, 1/2)]"},
        {1, 2, "1"}, {7, 6, "-1/2"}, {11, 6, "-1/2"}, {5, 4, "Mul[-1/2, Pow(2, 1/2)]"},
        {7, 4, "Mul[-1/2, Pow(2, 1/2)]"}, {4, 3, "Mul[-1/2, Pow(3, 1/2)]"}, {5, 3, "Mul[-1/2, Pow(3, 1/2)]"},
        {3, 2, "-1"}, {-1, 2, "-1"}, {13, 6, "1/2"}, {-13, 6, "-1/2"}, {1, 5, nullptr}, {1, 12, nullptr},
        {7, 5, nullptr},
    };
    for (const auto& c : cases) {
        auto v = exact_sin_of_pi_multiple(rational_from_ints(c.n, c.d));
        // A missing value is turned into the text "none" on both sides, so the optional is
        // dereferenced only when it holds something.
        EXPECT_EQ(v ? tree(*v) : "none", c.want ? c.want : "none") << c.n << "/" << c.d;
    }
}

TEST(SymFunctions, LooksNegative) {
    struct Case {
        const char* name;
        Expr e;
        bool negative;
    } cases[] = {
        {"negative number", num(-2), true},     {"positive number", num(2), false},
        {"-x", -x, true},                       {"x", x, false},
        {"2 - x", 2 - x, true},                 {"x - 2", x - 2, false},
        {"-x - y", -x - y, true},               {"y - x", y - x, false},
        {"-x*y", -(x * y), true},               {"pi", pi, false},
    };
    for (const Case& c : cases) EXPECT_EQ(looks_negative(c.e), c.negative) << c.name;
    // An expression that does not look negative yields nothing, which tells the caller to leave
    // the argument as it is.
    EXPECT_FALSE(extract_minus_sign(x).has_value());
    // The result is the negated argument, ready to go inside the function: -(2 - x) is x - 2,
    // stored with its number first.
    EXPECT_EQ(tree(*extract_minus_sign(2 - x)), "Add[-2, x]");
}

}  // namespace
}  // namespace qn
