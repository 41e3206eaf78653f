/*
 * Checks the formula engine in stages, from JSON text to numbers: reading a tree, evaluating it as
 * a complex value, evaluating it again with an error bound, the real Lambert W function, and the
 * walks that find magnitude and sign where a double would overflow. Cases are mainly tables that
 * pair a JSON text with its expected result. The text goes through json and then tree, and the
 * resulting node is passed to the function under test together with Bindings that give its symbols
 * their values. Reading needs no bindings, so an unbound symbol shows up first in evaluation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qn/engine/formula_eval.h"
#include "qn/engine/formula_node.h"
#include "qn/engine/formula_walks.h"
#include "qn/engine/lambert_w.h"
#include "qn/json/json.h"
#include "qn/py/num.h"

namespace qn {
namespace {

// A compact text of a tree, so that reading cases compare whole shapes.
std::string describe(const FormulaNode& n) {
    // Joins the children with commas by calling describe on each; the separator is left out while
    // the text is still empty, so an empty list gives nothing between the brackets, as in Sum().
    auto list = [](const std::vector<FormulaNode>& xs) {
        std::string s;
        for (const auto& x : xs) s += (s.empty() ? "" : ",") + describe(x);
        return s;
    };
    switch (n.kind()) {
    case FormulaNode::Kind::Num: return float_repr(n.value());
    case FormulaNode::Kind::Rational: return "Q(" + float_repr(n.numerator()) + "/" + float_repr(n.denominator()) + ")";
    case FormulaNode::Kind::Complex: return "C(" + float_repr(n.re()) + "," + float_repr(n.im()) + ")";
    case FormulaNode::Kind::Symbol: return n.name();
    case FormulaNode::Kind::Sum: return "Sum(" + list(n.children()) + ")";
    case FormulaNode::Kind::Product: return "Mul(" + list(n.children()) + ")";
    case FormulaNode::Kind::Power: return "Pow(" + list(n.children()) + ")";
    case FormulaNode::Kind::Function:
        // The enum number is printed beside the name because two functions share the name
        // LambertW: 14 is the plain call and 15 the one with branch -1. The name alone would hide
        // a wrong choice between them.
        return std::string(formula_func_name(n.func())) + "#" + std::to_string(int(n.func())) + "(" +
               list(n.children()) + ")";
    }
    // Reached just for a kind that has no case above. Leaving out a default label lets compilers
    // warn when a new kind is added to the enum and not handled here.
    return "?";
}

// Uses EXPECT rather than ASSERT because an ASSERT macro returns without a value, which a function
// returning Json can't do. After a failed parse the caller gets a default Json, and the failure
// stands recorded with its text.
Json json(std::string_view text) {
    auto j = parse_json(text);
    EXPECT_TRUE(j.ok()) << text;
    return j.ok() ? j.value() : Json();
}

// Does the same for the node reader: a refused text is recorded with its message and a NaN number
// node is returned, so the calling test fails but can go on. Texts meant to be refused must call
// read_formula_node directly, as the refusal test does.
FormulaNode tree(std::string_view text) {
    auto n = read_formula_node(json(text));
    EXPECT_TRUE(n.ok()) << text << ": " << (n.ok() ? "" : n.error().message);
    return n.ok() ? n.value() : FormulaNode::num(NAN);
}

// The order of keys in the text doesn't matter: n wins over k even when k is written first. A k
// that is no string, or a q that is no list, is passed over in favour of a later key. Unusable
// parts of a q pair fall back to 0/1, a bad imaginary part to 0, and a power written with three
// operands keeps its last two, so [7, x, 2] reads as x^2.
TEST(ReadFormulaNode, FirstKnownKeyDecidesTheNode) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"n": 2, "s": "x"})", "2.0"},
        {R"({"n": -1.5e-3})", "-0.0015"},
        {R"({"k": "e"})", "2.718281828459045"},
        {R"({"k": "pi", "n": 1})", "1.0"},
        {R"({"k": 5, "q": [1, 2]})", "Q(1.0/2.0)"},
        {R"({"q": ["a", "b"]})", "Q(0.0/1.0)"},
        {R"({"q": [1e999, 1e999]})", "Q(0.0/1.0)"},
        {R"({"q": {}, "c": [1, 2]})", "C(1.0,2.0)"},
        {R"({"c": [1, "x"]})", "C(1.0,0.0)"},
        {R"({"s": "x", "+": 3})", "x"},
        {R"({"+": []})", "Sum()"},
        {R"({"*": [{"n": 2}, {"s": "y"}]})", "Mul(2.0,y)"},
        {R"({"^": [{"n": 7}, {"s": "x"}, {"n": 2}]})", "Pow(x,2.0)"},
        {R"({"f": "sin", "a": [{"s": "x"}, {"s": "ignored"}]})", "sin#0(x,ignored)"},
        {R"({"f": "Abs", "a": [{"c": [3, 4]}]})", "Abs#10(C(3.0,4.0))"},
        {R"({"f": "LambertW", "a": [{"s": "x"}]})", "LambertW#14(x)"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", "LambertW#15(x,-1.0)"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})", "LambertW#14(x,0.0)"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1.0, "s": "k"}]})", "LambertW#15(x,-1.0)"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        // Calls the reader itself, since tree would hide the error message. The ASSERT below ends
        // the whole test at the first refused text, so value() is not reached on an error.
        auto n = read_formula_node(json(text));
        ASSERT_TRUE(n.ok()) << n.error().message;
        EXPECT_EQ(describe(n.value()), want);
    }
}

// Here the reader must stop instead of passing on to another key. A q list of the wrong length is
// an error although a q that is no list is skipped, while c is an error in both cases. A function
// needs both f and a to be recognized at all. Errors inside a child come out unchanged, so a sum
// holding {"s": 3} reports "bad symbol" and not something about the sum.
TEST(ReadFormulaNode, RefusalsCarryTheirMessages) {
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "an expression node must be an object"},
        {"null", "an expression node must be an object"},
        {R"({"n": "2"})", "bad number"},
        {R"({"n": 1e999})", "bad number"},
        {R"({"k": "tau"})", "unknown constant tau"},
        {R"({"q": [1]})", "bad rational"},
        {R"({"c": 3})", "bad complex"},
        {R"({"c": [1]})", "bad complex"},
        {R"({"s": 3})", "bad symbol"},
        {R"({"+": 3})", "bad list"},
        {R"({"*": {"n": 1}})", "bad list"},
        {R"({"^": {"n": 1}})", "bad list"},
        {R"({"^": [{"n": 2}]})", "bad power"},
        {R"({"+": [{"n": 1}, {"s": 3}]})", "bad symbol"},
        {R"({"^": [{"n": 1}, [2]]})", "an expression node must be an object"},
        {R"({})", "unknown expression node"},
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"a": []})", "unknown expression node"},
        {R"({"f": "Sin", "a": [{"s": "x"}]})", "unsupported function Sin"},
        {R"({"f": 3, "a": []})", "unsupported function "},
        {R"({"f": "sin", "a": 3})", "bad list"},
        {R"({"f": "sin", "a": []})", "a function needs an argument"},
        {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": {"s": "x"}})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, -1]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": 1}, {"n": -1}]})", "bad symbol"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto n = read_formula_node(json(text));
        ASSERT_FALSE(n.ok());
        EXPECT_EQ(n.error().message, message);
    }
    // The list reader takes only an array: a single node object is refused, not treated as a list
    // of one.
    auto list = read_formula_list(json(R"({"n": 1})"));
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().message, "bad list");
    EXPECT_EQ(read_formula_list(json(R"([{"n": 1}, {"s": "x"}])")).value().size(), 2u);
}

struct ComplexCase {
    const char* text;
    double re, im;
};

// Values as the port computes them; tolerance of a few units in the last place.
TEST(EvalFormulaComplex, RealAndComplexValues) {
    // With x = 10, the logarithm of x^1000 must be 1000·ln 10 = 2302.585, although 10^1000 lies
    // far beyond the largest double, so it can't come from the evaluated power. Roots are
    // principal ones: (-8)^(1/3) has modulus 2 and angle 60 degrees, giving 1 + 1.732i and not -2.
    // The last row shows that an imaginary part as small as 1e-14 doesn't stop the real Lambert W.
    const Bindings b{{"x", 10.0}, {"y", -2.0}};
    const double pi = 3.141592653589793;
    const ComplexCase cases[] = {
        {R"({"^": [{"n": -8}, {"q": [1, 3]}]})", 1.0000000000000002, 1.7320508075688772},
        {R"({"^": [{"n": 8}, {"q": [1, 3]}]})", 2.0, 0.0},
        {R"({"^": [{"n": 8}, {"q": [-1, 3]}]})", 0.5, 0.0},
        {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 1000}]}]})", 2302.5850929940457, 0.0},
        {R"({"f": "log", "a": [{"^": [{"n": -1}, {"n": 0.5}]}]})", 0.0, pi / 2},
        {R"({"f": "sinh", "a": [{"c": [0, 1]}]})", 0.0, 0.0},
        {R"({"+": []})", 0.0, 0.0},
        {R"({"*": []})", 1.0, 0.0},
        {R"({"+": [{"s": "x"}, {"s": "y"}, {"c": [0, 1]}]})", 8.0, 1.0},
        {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", -1.0, 0.0},
        {R"({"*": [{"s": "y"}, {"n": 3}]})", -6.0, 0.0},
        {R"({"^": [{"s": "y"}, {"n": 2}]})", 4.0, 0.0},
        {R"({"^": [{"n": 0}, {"n": -1}]})", INFINITY, 0.0},
        {R"({"^": [{"n": 0}, {"n": 0.5}]})", 0.0, 0.0},
        {R"({"^": [{"n": 0}, {"c": [1, 1]}]})", 0.0, 0.0},
        {R"({"q": [1, 0]})", INFINITY, 0.0},
        {R"({"f": "tan", "a": [{"n": 1}]})", 1.557407724654902, 0.0},
        // -2·z.re·z.im is -0 here, so the square root takes the lower side of the cut, as CPython's cmath.
        {R"({"f": "asin", "a": [{"n": 2}]})", 1.5707963267948961, 1.3169578969248172},
        {R"({"f": "acos", "a": [{"n": 2}]})", 4.440892098500626e-16, -1.3169578969248172},
        {R"({"f": "asin", "a": [{"n": 0.5}]})", 0.5235987755982989, 0.0},
        {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", -1.0, 1.2246467991473532e-16},
        {R"({"f": "expm1", "a": [{"n": 1e-10}]})", 1.00000000005e-10, 0.0},
        {R"({"f": "log1p", "a": [{"n": -2}]})", 0.0, pi},
        {R"({"f": "log", "a": [{"n": -1}]})", 0.0, pi},
        {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", 5.0, 0.0},
        {R"({"f": "atan", "a": [{"n": 1}]})", pi / 4, 0.0},
        {R"({"f": "cos", "a": [{"c": [0, 1]}]})", 1.5430806348152437, -0.0},
        {R"({"f": "LambertW", "a": [{"n": 1}]})", 0.5671432904097838, 0.0},
        {R"({"f": "LambertW", "a": [{"c": [-0.1, 1e-14]}, {"n": -1}]})", -3.577152063957297, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = eval_formula_complex(tree(c.text), b);
        ASSERT_TRUE(v.ok()) << v.error().message;
        // Infinity needs exact equality. The tolerance below grows with the expected value and
        // would become infinite too, so even a finite result would pass.
        if (std::isinf(c.re)) {
            EXPECT_EQ(v.value().re, c.re);
        } else {
            // The tolerance is relative above 1 and absolute below it: 2302.585 is allowed about
            // 9.2e-13, while an expected 0.5 or 0 is allowed 4e-16. A purely relative one would
            // demand an exact match wherever 0 is expected.
            EXPECT_NEAR(v.value().re, c.re, 4e-16 * std::max(1.0, std::fabs(c.re)));
        }
        EXPECT_NEAR(v.value().im, c.im, 4e-16 * std::max(1.0, std::fabs(c.im)));
    }
}

// These results are compared without a tolerance, unlike the table above. The trees hold no
// symbols, so empty bindings are enough.
TEST(EvalFormulaComplex, ExactShortcutsAndSpecialValues) {
    const Bindings none;
    // The real cube root is exact where pow(x, 1/3) is not.
    EXPECT_EQ(eval_formula_complex(tree(R"({"^": [{"n": 27}, {"q": [1, 3]}]})"), none).value().re, 3.0);
    // 0^w with a complex exponent whose real part is not positive has no value.
    EXPECT_TRUE(std::isnan(eval_formula_complex(tree(R"({"^": [{"n": 0}, {"c": [-1, 1]}]})"), none).value().re));
    // 10^1000 overflows, yet its logarithm stays finite.
    EXPECT_EQ(eval_formula_complex(tree(R"({"^": [{"n": 10}, {"n": 1000}]})"), none).value().re, INFINITY);
}

// Neither z nor w is bound, and the row with w puts it inside a product inside a sum to show that
// the message rises through both unchanged. The Lambert W rows leave the real domain: -0.5 lies
// below -1/e, about -0.368, and x = 0.5 is positive, where the lower branch has no real value.
TEST(EvalFormulaComplex, ErrorsCarryTheirMessages) {
    const Bindings b{{"x", 0.5}};
    const std::pair<const char*, const char*> cases[] = {
        {R"({"s": "z"})", "no value for z"},
        {R"({"+": [{"n": 1}, {"*": [{"s": "x"}, {"s": "w"}]}]})", "no value for w"},
        {R"({"f": "atan", "a": [{"c": [1, 1]}]})", "complex atan"},
        {R"({"f": "LambertW", "a": [{"c": [0, 1]}]})", "LambertW of a complex number"},
        {R"({"f": "LambertW", "a": [{"n": -0.5}]})", "LambertW below -1/e has no real value"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
         "the lower branch of LambertW is real only for -1/e <= x < 0"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        FormulaNode n = tree(text);
        auto v = eval_formula_complex(n, b);
        ASSERT_FALSE(v.ok());
        EXPECT_EQ(v.error().message, message);
        // The bounded evaluation meets the same error.
        auto bv = eval_formula(n, b);
        ASSERT_FALSE(bv.ok());
        EXPECT_EQ(bv.error().message, message);
    }
    // A hand-built call without arguments is refused, not read past its end.
    auto empty = eval_formula_complex(FormulaNode::function(FormulaFunc::Sin, {}), b);
    ASSERT_FALSE(empty.ok());
}

// The unit u is 2^-52, the gap between 1 and the next double, about 2.2e-16. Where a bound is
// compared exactly, the expected value is the error formula of that node written out, so a change
// to how a node adds up its error must be matched here.
TEST(EvalFormula, BoundsFollowTheRoundingOfEachNode) {
    const double u = 0x1p-52;
    const Bindings b{{"x", 1e16}};
    auto eval = [&](const char* text) { return eval_formula(tree(text), b).value(); };

    // An empty sum is 0 with no error at all, while the 1 of an empty product is already charged
    // one u.
    BoundedValue empty_sum = eval(R"({"+": []})");
    EXPECT_EQ(empty_sum.re, 0.0);
    EXPECT_EQ(empty_sum.err, 0.0);
    BoundedValue empty_product = eval(R"({"*": []})");
    EXPECT_EQ(empty_product.re, 1.0);
    EXPECT_EQ(empty_product.err, u);

    // x + 1 - x cancels: the computed value is off by 1 and the bound must cover that.
    BoundedValue cancel = eval(R"({"+": [{"s": "x"}, {"n": 1}, {"*": [{"n": -1}, {"s": "x"}]}]})");
    // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16, and taking x away leaves 0
    // where 1 is right. A bound above 2 fits that size, as 1e16·u is about 2.2.
    EXPECT_NE(cancel.re, 1.0);
    EXPECT_GE(cancel.err, std::fabs(cancel.re - 1.0));
    EXPECT_GT(cancel.err, 2.0);

    // A sum without cancellation stays tight.
    BoundedValue plain = eval(R"({"+": [{"n": 1}, {"n": 2}]})");
    EXPECT_EQ(plain.re, 3.0);
    EXPECT_LE(plain.err, 8 * u);

    // A negative power of a base whose bound reaches its modulus can be anything.
    BoundedValue wild = eval(R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})");
    EXPECT_EQ(wild.err, INFINITY);
    // A positive power of such a base: the base's bound (u + u for the leaves, 2u for the
    // sum) raised to the exponent.
    BoundedValue tame = eval(R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 2}]})");
    EXPECT_EQ(tame.re, 0.0);
    EXPECT_EQ(tame.err, std::pow(4 * u, 2.0));

    // exp(1): d = |y| on the argument's bound, plus the function's own rounding.
    BoundedValue e = eval(R"({"f": "exp", "a": [{"n": 1}]})");
    // With y = e and an argument bound of u this is e·u + 2u·e = 3u·e, about 1.8e-15.
    EXPECT_DOUBLE_EQ(e.err, e.re * u + 0x1p-51 * e.re);

    // asin at 1 has an infinite derivative; the square-root cap keeps the bound finite.
    BoundedValue edge = eval(R"({"f": "asin", "a": [{"n": 1}]})");
    // Moving the argument down from 1 by a small d changes asin by about sqrt(2d), so an argument
    // bound of u gives about 2.1e-8. The function's own rounding, near 7e-16, hardly counts beside
    // it.
    EXPECT_DOUBLE_EQ(edge.err, std::sqrt(2 * u) + 0x1p-51 * edge.re);

    // A zero factor passes on its absolute error scaled by the other factors.
    BoundedValue zero = eval(R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 4}]})");
    EXPECT_EQ(zero.re, 0.0);
    // The bound of the zero factor is 4u, made up as in the power case above, and the factor 4
    // turns it into 16u, about 3.6e-15. A bound taken relative to the product would vanish here,
    // because the product is 0.
    EXPECT_DOUBLE_EQ(zero.err, 4 * u * 4);
}

// The second argument selects the lower branch, where W is at most -1; otherwise W is at least -1.
// The two branches meet at x = -1/e, so both calls there must give exactly -1.
TEST(LambertW, BranchesEdgesAndRefusals) {
    const double minus_inv_e = -0.36787944117144233;
    EXPECT_EQ(lambert_w(minus_inv_e, false).value(), -1.0);
    EXPECT_EQ(lambert_w(minus_inv_e, true).value(), -1.0);
    EXPECT_NEAR(lambert_w(1.0, false).value(), 0.5671432904097838, 1e-15);
    EXPECT_EQ(lambert_w(0.0, false).value(), 0.0);
    EXPECT_EQ(lambert_w(INFINITY, false).value(), INFINITY);

    // Being below -1/e is reported first, even when the lower branch is asked for. Zero belongs to
    // the upper branch alone, since the lower one falls to minus infinity as x approaches 0 from
    // below.
    const std::pair<std::pair<double, bool>, const char*> refusals[] = {
        {{NAN, false}, "LambertW of NaN"},
        {{-0.5, false}, "LambertW below -1/e has no real value"},
        {{-INFINITY, true}, "LambertW below -1/e has no real value"},
        {{0.5, true}, "the lower branch of LambertW is real only for -1/e <= x < 0"},
        {{0.0, true}, "the lower branch of LambertW is real only for -1/e <= x < 0"},
    };
    for (const auto& [arg, message] : refusals) {
        auto r = lambert_w(arg.first, arg.second);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, message);
    }

    // Every path of the start value: branch-point series, its use as a start, ln(1 + x),
    // the asymptotic start on both branches.
    const std::pair<double, bool> points[] = {
        {minus_inv_e + 1e-12, false}, {minus_inv_e + 1e-12, true}, {-0.36, false}, {-0.36, true},
        {-0.3, false},  {-0.3, true},
        {-0.1, false},  {-0.1, true},  {-1e-300, true}, {2.0, false},  {1e5, false},
        {1e300, false}, {1e-300, false},
    };
    for (const auto& [x, lower] : points) {
        SCOPED_TRACE(x);
        auto w = lambert_w(x, lower);
        ASSERT_TRUE(w.ok()) << w.error().message;
        // The equation alone can't tell the branches apart: for x = -0.1 both -0.1118 and -3.577
        // solve it. This check makes sure the requested one came back.
        EXPECT_TRUE(lower ? w.value() <= -1.0 : w.value() >= -1.0);
        // w·e^w = x, checked as w + ln|w| = ln|x| where the product would be inexact.
        double wv = w.value();
        // A relative error in w changes w·e^w by that error times (1 + w), hence the factor in the
        // tolerance. The points 1e-12 above -1/e enter neither check and are tested for their
        // branch alone: the curve is flat at w = -1, so the product says little about w there. The
        // points at 1e300 and 1e-300 in size use the logarithms, with targets near 690.8 and
        // -690.8.
        if (std::fabs(x) > 1e-200 && std::fabs(x) < 1e200 && x > minus_inv_e + 1e-6) {
            EXPECT_NEAR(wv * std::exp(wv), x, 1e-15 * (1 + std::fabs(wv)) * std::fabs(x));
        } else if (std::fabs(x) >= 1e200 || std::fabs(x) <= 1e-200) {
            EXPECT_NEAR(wv + std::log(std::fabs(wv)), std::log(std::fabs(x)), 1e-12);
        }
    }
    // Pins the lower branch to a number as well, the same one that the complex evaluation table
    // expects for branch -1.
    EXPECT_NEAR(lambert_w(-0.1, true).value(), -3.577152063957297, 1e-14);
}

// Expected results of the three walks for one formula. The magnitude is log10 of the absolute
// value and is empty where there is none; the sign is 1, -1 or empty. Determined is kept apart
// from the magnitude because a literal 0 has no logarithm and yet is fully known.
struct MagnitudeCase {
    const char* text;
    std::optional<double> magnitude;
    bool determined;
    std::optional<int> sign;
};

TEST(FormulaWalks, MagnitudeAndSignBeyondTheFloatRange) {
    // Working with logarithms keeps these cases in range: exp(800) has the magnitude 800/ln 10 =
    // 347.4, and 10^400 · 10^-390 gives 400 - 390 = 10 although the first factor overflows a
    // double. For big·big + 1 the product at 600 decides both magnitude and sign. With a base of
    // -2, the exponent 3 gives a negative sign and the exponent 2 a positive one.
    const Bindings b{{"x", 10.0}, {"big", 1e300}};
    const MagnitudeCase cases[] = {
        {R"({"f": "exp", "a": [{"n": 800}]})", 347.43558552260146, true, 1},
        {R"({"*": [{"^": [{"n": 10}, {"n": 400}]}, {"^": [{"n": 10}, {"n": -390}]}]})", 10.0, true, 1},
        {R"({"+": [{"*": [{"s": "big"}, {"s": "big"}]}, {"n": 1}]})", 600.0, true, 1},
        {R"({"+": [{"*": [{"n": -1}, {"s": "big"}, {"s": "big"}]}, {"n": 1}]})", 600.0, true, -1},
        // Two terms at the top: no term dominates.
        {R"({"+": [{"*": [{"s": "big"}, {"s": "big"}]}, {"*": [{"s": "big"}, {"s": "big"}]}]})", std::nullopt,
         false, std::nullopt},
        // An exact cancellation leaves neither magnitude nor sign.
        {R"({"+": [{"n": 1}, {"n": -1}]})", std::nullopt, false, std::nullopt},
        {R"({"^": [{"n": -2}, {"n": 3}]})", 0.9030899869919435, true, -1},
        {R"({"^": [{"n": -2}, {"n": 2}]})", 0.6020599913279624, true, 1},
        // The magnitude of a negative base's root is known; its sign is not.
        {R"({"^": [{"n": -2}, {"n": 0.5}]})", 0.1505149978319906, true, std::nullopt},
        {R"({"*": []})", -0.0, true, 1},
        {R"({"s": "x"})", 1.0, true, 1},
        {R"({"n": 0})", std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FormulaNode n = tree(c.text);
        auto m = log10_magnitude(n, b);
        // Must stop the test on a mismatch: once both sides agree on having a value, checking m
        // alone is enough before both are dereferenced.
        ASSERT_EQ(m.has_value(), c.magnitude.has_value());
        if (m) {
            EXPECT_NEAR(*m, *c.magnitude, 1e-12 * std::max(1.0, std::fabs(*c.magnitude)));
        }
        EXPECT_EQ(magnitude_is_determined(n, b), c.determined);
        EXPECT_EQ(sign_of_value(n, b), c.sign);
    }
}

TEST(FormulaWalks, DeterminedValuesAndLog1p) {
    const Bindings b{{"x", 1e16}};
    // A literal 0 counts as determined, while the 0 left by 1 - 1 doesn't, because its error bound
    // is larger than the value itself. A large sum such as x + 1 stays determined although the 1
    // is lost in rounding.
    EXPECT_TRUE(value_is_determined(tree(R"({"n": 0})"), b));
    EXPECT_FALSE(value_is_determined(tree(R"({"+": [{"n": 1}, {"n": -1}]})"), b));
    EXPECT_FALSE(value_is_determined(tree(R"({"+": [{"s": "x"}, {"n": 1}, {"*": [{"n": -1}, {"s": "x"}]}]})"), b));
    EXPECT_TRUE(value_is_determined(tree(R"({"+": [{"s": "x"}, {"n": 1}]})"), b));
    // A symbol without a binding answers false here, where evaluation would report an error.
    EXPECT_FALSE(value_is_determined(tree(R"({"s": "nope"})"), b));
    // exp of an argument known only to within decades leaves the magnitude open.
    EXPECT_FALSE(magnitude_is_determined(
        tree(R"({"f": "exp", "a": [{"+": [{"s": "x"}, {"n": 1}, {"*": [{"n": -1}, {"s": "x"}]}]}]})"), b));

    // The search goes down through sums, powers and function arguments. It looks for the log1p
    // function itself, so log(1 + x) doesn't count although it means the same.
    EXPECT_TRUE(contains_log1p(tree(R"({"+": [{"n": 1}, {"^": [{"n": 2}, {"f": "log1p", "a": [{"s": "x"}]}]}]})")));
    EXPECT_TRUE(contains_log1p(tree(R"({"f": "exp", "a": [{"f": "log1p", "a": [{"s": "x"}]}]})")));
    EXPECT_FALSE(contains_log1p(tree(R"({"f": "log", "a": [{"+": [{"n": 1}, {"s": "x"}]}]})")));
}

}  // namespace
}  // namespace qn
