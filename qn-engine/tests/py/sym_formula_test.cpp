// The formula front end and the conversion of syntax trees: typed formulas into printed
// expressions or the front end's messages, the text path of S, and random texts.
#include "qn/py/sym_formula.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "qn/base/utf8.h"
#include "qn/py/symbolic.h"
#include "qn/sym/text.h"
#include "result_text.h"

namespace qn {
namespace {

// The prefix keeps a refusal apart from a printed expression, so one expected string per row
// covers both outcomes.
std::string formula_text(std::string_view text) {
    auto e = parse_formula(text);
    return e.ok() ? expr_to_text(e.value()) : "error: " + e.error();
}

struct Case {
    const char* name;
    std::string text;
    std::string result;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(formula_text(c.text), c.result) << c.name;
}

std::string repeat(std::string_view s, int n, std::string_view sep = "") {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(i ? sep : "") + std::string(s);
    return out;
}

TEST(FormulaFrontEnd, Rewrites) {
    // Results are compared after simplifying and printing, so terms may change order: 2 minus x
    // prints as "-x + 2". Numbers must be told from products: "2e5" stays 200000, while "2e" is
    // 2*E. A power on a function name moves behind the matching closing parenthesis, so the inner
    // pair in "sin^2(x+(1))" must not end the argument.
    check({
        {"worked example", "2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
        {"caret", "x^2", "x**2"},
        {"superscript two", "x\u00B2", "x**2"},
        {"superscript three", "x\u00B3", "x**3"},
        {"negative exponent", "2^-1", "1/2"},
        {"middle dot", "3\u00B7x", "3*x"},
        {"multiplication sign", "3\u00D7x", "3*x"},
        {"minus sign", "2\u2212x", "-x + 2"},
        {"pi letter", "\u03C0", "pi"},
        {"pi letter after a digit", "2\u03C0", "2*pi"},
        {"brackets and braces", "[x+1]*{x-1}", "(x - 1)*(x + 1)"},
        {"function power", "sin^2(x)", "sin(x)**2"},
        {"function power with a sum after", "sin^2(x)+1", "sin(x)**2 + 1"},
        {"function power over nested parentheses", "sin^2(x+(1))", "sin(x + 1)**2"},
        {"superscript function power", "sin\u00B2(x)", "sin(x)**2"},
        {"blanks in a function power", "cos ^ 3 (x)", "cos(x)**3"},
        {"longest function name wins", "arcsin^2(x)", "asin(x)**2"},
        {"symbol run", "xy", "x*y"},
        {"e before a symbol", "ex", "E*x"},
        {"symbol before a parenthesis", "x(y+1)", "x*(y + 1)"},
        {"digit before a parenthesis", "2(x+1)", "2*x + 2"},
        {"digit, blank, parenthesis", "3 (x+1)", "3*x + 3"},
        {"two parentheses", "(x+1)(x-1)", "(x - 1)*(x + 1)"},
        {"two calls", "sin(x)cos(x)", "sin(x)*cos(x)"},
        {"parenthesis before a digit", "(x)2", "2*x"},
        {"exponent stays a number", "2e5", "200000"},
        {"signed exponent stays a number", "2e-1", "1/5"},
        {"e after a digit", "2e", "2*E"},
        {"digit, blank, letter", "2 x", "2*x"},
        {"pi before a parenthesis", "pi(x)", "pi*x"},
        {"underscores in a number", "1_000", "1000"},
        {"trailing comment line", "x\n# note\n", "x"},
        {"surrounding blanks", "  x + 1\t", "x + 1"},
        {"names of four symbols", "x*y*z*t", "t*x*y*z"},
    });
}

TEST(FormulaFrontEnd, Conversion) {
    // Floats become exact fractions from their decimal text, so 0.1+0.2 is 3/10 with no binary
    // rounding. 2**(65/2) has exponent 32.5, within the limit of 64, and splits into 2**32 =
    // 4294967296 times sqrt(2).
    check({
        {"float times a symbol", "2.5*x", "5*x/2"},
        {"floats read through their decimal text", "0.1+0.2", "3/10"},
        {"float divisor", "1/0.5", "2"},
        {"like terms", "x + x", "2*x"},
        {"exponent at the limit", "x**64", "x**64"},
        {"symbolic exponent", "x**y", "x**y"},
        {"exponent of 32.5", "2**(65/2)", "4294967296*sqrt(2)"},
        {"square root", "sqrt(4)", "2"},
        {"log of e", "ln(e)", "1"},
        {"arcsin alias", "arcsin(1)", "pi/2"},
        {"asin", "asin(1)", "pi/2"},
        {"arccos alias", "arccos(x)", "acos(x)"},
        {"arctan alias", "arctan(x)", "atan(x)"},
        {"double negation", "-(-x)", "x"},
        {"unary plus", "+x", "x"},
        {"every function", "sinh(x)+cosh(x)+tanh(x)+sec(x)+csc(x)+cot(x)+exp(x)+tan(x)",
         "tan(x) + sec(x) + csc(x) + cot(x) + sinh(x) + cosh(x) + tanh(x) + exp(x)"},
        {"big integer", "123456789012345678901234567890*x", "123456789012345678901234567890*x"},
    });
}

TEST(FormulaFrontEnd, Messages) {
    // Each further product adds 8 to the weight: 20 of them weigh 158 and pass, 21 weigh 166 and
    // are refused. The weight is taken before like terms merge, since 21*x*y would be as light as
    // the accepted 20*x*y.
    const std::string complex_sum = repeat("x*y", 21, "+");
    const std::string passing_sum = repeat("x*y", 20, "+");
    // The length is checked before blanks are trimmed, so x with 300 blanks is too long. Divisors
    // are simplified before the zero test, which catches y-y and sin(pi). A numeric exponent is
    // judged by its value: 21*pi is about 65.97, past 64. Fragments are quoted as Python's repr
    // does, with double quotes around 's' and a line break written as \n.
    check({
        {"blanks only", "   ", "error: the expression is missing or too long"},
        {"empty", "", "error: the expression is missing or too long"},
        {"301 characters with trailing blanks", "x" + std::string(300, ' '),
         "error: the expression is missing or too long"},
        {"beyond infinity", "1e400", "error: unsupported syntax in '1e400'"},
        {"exponent 65", "x**65", "error: exponents are limited to 64 in size"},
        {"exponent -65", "x**-65", "error: exponents are limited to 64 in size"},
        {"numeric exponent past the limit", "2**(21*pi)", "error: exponents are limited to 64 in size"},
        {"power of two past the limit", "2**65", "error: exponents are limited to 64 in size"},
        {"division by zero", "x/0", "error: division by zero in the expression"},
        {"division by a float zero", "x/0.0", "error: division by zero in the expression"},
        {"divisor simplified to zero", "x/(y-y)", "error: division by zero in the expression"},
        {"divisor sin(pi)", "x/(sin(pi))", "error: division by zero in the expression"},
        {"one over zero", "1/0", "error: division by zero in the expression"},
        {"log with a base", "log(x, 2)", "error: unsupported syntax in 'log(x, 2)'"},
        {"call without arguments", "sin()", "error: unsupported syntax in 'sin()'"},
        {"keyword argument", "sin(x, k=1)", "error: unsupported syntax in 'sin(x, k=1)'"},
        {"Abs is no formula function", "Abs(x)", "error: unsupported syntax in 'Abs(x)'"},
        {"unknown function", "f(x)", "error: unsupported syntax in 'f(x)'"},
        {"unknown name", "w + 1", "error: unknown name 'w' (this capability uses x, y, z, t)"},
        {"True", "True", "error: unsupported syntax in 'True'"},
        {"string", "'s'", "error: unsupported syntax in \"'s'\""},
        {"theta", "\u03B8", "error: unknown name 'theta' (this capability uses x, y, z, t)"},
        {"unclosed function power", "sin^2(x", "error: cannot read the expression 'sin^2(x'"},
        {"name with a digit", "x2", "error: unknown name 'x2' (this capability uses x, y, z, t)"},
        {"hex literal split", "0x1F", "error: unknown name 'x1' (this capability uses x, y, z, t)"},
        {"imaginary literal split", "1j", "error: unknown name 'j' (this capability uses x, y, z, t)"},
        {"tuple", "x, y", "error: unsupported syntax in 'x, y'"},
        {"tuple with a trailing comma", "x,", "error: unsupported syntax in 'x,'"},
        {"dangling operator", "x +", "error: cannot read the expression 'x +'"},
        {"second line", "x\ny", "error: cannot read the expression 'x\\ny'"},
        {"function without parentheses", "sin x", "error: cannot read the expression 'sin x'"},
        {"log of zero", "log(0)", "error: the expression is undefined"},
        {"zoo from a power", "0**(-1)", "error: the expression is undefined"},
        {"floor division", "x // 2", "error: unsupported syntax in 'x // 2'"},
        {"comparison", "x < 1", "error: unsupported syntax in 'x < 1'"},
        {"21 products weigh 166", complex_sum, "error: the expression is too complex"},
        {"20 products weigh 158", passing_sum, "20*x*y"},
        {"comma only", ",", "error: cannot read the expression ','"},
        {"comment only", "# x", "error: cannot read the expression '# x'"},
    });
}

// The limit counts rewrites across the whole formula, not nesting depth: the powers stand side by
// side, and a fifth fails the formula although four were rewritten.
TEST(FormulaFrontEnd, FunctionPowersStopAfterFour) {
    // The fifth stays "sin**2(x)", read as a power of the name sin.
    check({
        {"four rewritten", repeat("sin^2(x)", 4, "+"), "4*sin(x)**2"},
        {"fifth refused", repeat("sin^2(x)", 5, "+"),
         "error: unknown name 'sin' (this capability uses x, y, z, t)"},
    });
}

TEST(FormulaFrontEnd, LengthCountsCharacters) {
    // 300 two-byte characters pass the length step (then fail as an unknown name).
    std::string alphas;
    // Each alpha takes two bytes, so the text has 600 bytes but 300 characters; a limit in bytes
    // would refuse it here.
    for (int i = 0; i < 300; ++i) append_utf8(alphas, U'\u03B1');
    // The run of alphas stays one name, unlike "xy", which becomes x*y.
    EXPECT_EQ(formula_text(alphas), "error: unknown name '" + alphas + "' (this capability uses x, y, z, t)");
    EXPECT_EQ(formula_text(alphas + "\u03B1"), "error: the expression is missing or too long");
}

TEST(FormulaFrontEnd, NestedPowersStaySmall) {
    // Every exponent is 64 and the weight is small, yet the value would have 2^30 bits: the
    // bound on exact powers keeps the outer powers as a Pow node.
    auto e = parse_formula("((((2**64)**64)**64)**64)**64");
    // The inner powers are worked out up to 2**262144 (64*64*64). The next step would need
    // 2**16777216, above the largest exact power of 2**4194304, so from there the exponents are
    // only combined: 64*64 = 4096.
    ASSERT_TRUE(e.ok()) << e.error();
    std::string text = expr_to_text(e.value());
    // 2**262144 has 78,914 digits, so the text stays under this bound only while no further power
    // is worked out.
    EXPECT_LT(text.size(), 100000u);
    EXPECT_TRUE(text.ends_with("**4096")) << text.substr(text.size() - 20);
}

// A is 2**4194304, the largest exact power (1,262,612 digits). Products, sums and roots of such
// numbers are refused or stay a node, so no formula computes or prints more than about A.
TEST(FormulaFrontEnd, HugeNumbersAreBoundedLikePowers) {
    // The exponents multiply to 64*64*64*16 = 4194304. The text ends in a power, which binds
    // tighter than *, / and -, so the rows can join copies of it without parentheses.
    const std::string A = "(((2^64)^64)^64)^16";
    const std::string ten_products = repeat(A, 10, "*");
    const std::string too_large = "error: the numbers in the expression are too large";
    // A result can exceed a million digits, so a row holds only its start and the length of its
    // longest number; a refusal has no digits, hence 0. The root of A is 2**2097152 with 631,306
    // digits, and sqrt(3*2**4096) gives up the factor 2**2048 with 617. A minus A is refused
    // because the bound applies before the numbers cancel.
    const struct {
        const char* name;
        std::string formula;
        std::string start;  // of the result, or the whole message
        std::size_t digits;  // of the longest number in it
    } cases[] = {
        {"the largest power", A, "20650635398358879243", 1262612},
        {"ten of its products under a root", "sqrt(" + ten_products + "+1)", too_large, 0},
        {"ten of its products", ten_products, too_large, 0},
        {"two of its products", A + "*" + A, too_large, 0},
        {"a common denominator of two", "1/" + A + "+1/(" + A + "+1)", too_large, 0},
        {"two of them, even cancelling", A + "-" + A, too_large, 0},
        {"beside a symbol, twice", "x*" + A + "+y*" + A, too_large, 0},
        {"its exact root", "sqrt(" + A + ")", "45442970191613663099", 631306},
        {"another root stays a node", "sqrt(" + A + "+1)", "sqrt(", 1262612},
        {"a cube root stays a node", "(" + A + "+1)^(1/3)", "20650635398358879243", 1262612},
        {"its square part is not taken out", "sqrt(3*" + A + ")", "sqrt(", 1262612},
        {"a smaller number's square part is", "sqrt(3*(2^64)^64)", "32317006071311007300", 617},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = formula_text(c.formula);
        EXPECT_TRUE(text.starts_with(c.start)) << text.substr(0, 80);
        std::size_t longest = 0, run = 0;
        // run counts the digits since the last other character and longest keeps its peak: "12*x +
        // 345" gives 3. The cast is needed because isdigit is undefined for negative char values
        // other than EOF.
        for (char ch : text) longest = std::max(longest, run = std::isdigit(static_cast<unsigned char>(ch)) ? run + 1 : 0);
        EXPECT_EQ(longest, c.digits);
    }
}

TEST(FormulaFrontEnd, ReplaceFixedPattern) {
    // Each match is replaced, not just the first, and the blank in "3 y" disappears because \s*
    // stands outside both groups.
    EXPECT_EQ(replace_fixed_pattern("(\\d)\\s*([a-z])", "\\1*\\2", "2x + 3 y"), "2*x + 3*y");
    EXPECT_EQ(replace_fixed_pattern("q", "r", "abc"), "abc");
    // A template that refers to a missing group fails, and the text stays as it was.
    EXPECT_EQ(replace_fixed_pattern("a", "\\3", "abc"), "abc");
}

// Typed formulas whose printed expressions SymPy reads as the same (formula_oracle.py).
TEST(FormulaFrontEnd, AgreesWithSymPy) {
    // The included rows fill these fields by position, so the field order must agree with theirs.
    struct Row {
        const char* text;
        const char* expression;
    } rows[] = {
#include "formula_oracle.inc"
    };
    for (const Row& r : rows) EXPECT_EQ(formula_text(r.text), r.expression) << r.text;
}

// S passes on the front end's message as a Value error, without the prefix that formula_text adds.
// An accepted formula shows as its kind, Expr, followed by the printed expression.
TEST(FormulaModuleFunction, TextPathOfS) {
    struct Row {
        const char* name;
        const char* text;
        const char* result;
    } rows[] = {
        {"accepted", "2x^2 + 3x - 1", "Expr 2*x**2 + 3*x - 1"},
        {"refused", "x +", "Value(\"cannot read the expression 'x +'\")"},
        {"unknown name", "w", "Value(\"unknown name 'w' (this capability uses x, y, z, t)\")"},
        {"too long", "", "Value(\"the expression is missing or too long\")"},
    };
    for (const Row& r : rows) {
        PyValue args[] = {new_str(r.text)};
        EXPECT_EQ(test::result_text(sym_function("S", args)), r.result) << r.name;
    }
}

// Random texts of every kind of character: each ends with an expression or a message.
TEST(FormulaFrontEnd, RandomTextsNeverCrash) {
    // Formula characters are mixed with quotes, a backslash, a newline and non-ASCII letters. Each
    // char32_t element is one code point, which append_utf8 then encodes.
    static const char32_t kAlphabet[] = U"0123456789xyzte.+-*/^()[]{}'\"\\\n #,:=<>!%&|~@_abcsinlogqrtpj\u03B1\u03C0\u00B2\u2212\u00E9";
    // Leaves out the literal's terminating null, which would otherwise be drawn too.
    const std::size_t alphabet_size = std::size(kAlphabet) - 1;
    // These are prefixes, since several messages go on to quote the formula or a name.
    static const char* kMessages[] = {"the expression is missing or too long", "cannot read the expression ",
                                      "the expression is too complex", "unsupported syntax in ",
                                      "unknown name ", "division by zero in the expression",
                                      "exponents are limited to 64 in size", "the expression is undefined"};
    // mt19937 yields the same sequence for a fixed seed with each standard library, so a failing
    // text comes back on the next run.
    std::mt19937 rng(20261214);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 300, the longest the front end accepts, so no text is refused
        // merely for being too long.
        std::size_t len = rng() % 301;
        std::string text;
        for (std::size_t k = 0; k < len; ++k) append_utf8(text, kAlphabet[rng() % alphabet_size]);
        auto e = parse_formula(text);
        if (e.ok()) {
            ++accepted;
            continue;
        }
        bool known = false;
        for (const char* m : kMessages) known = known || e.error().starts_with(m);
        EXPECT_TRUE(known) << text << " -> " << e.error();
        // A refused text must fail through S too, and as a Value error, so that no refusal changes
        // its error kind on the way.
        PyValue args[] = {new_str(text)};
        PyResult s = sym_function("S", args);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().kind, ErrorKind::Value);
    }
    // Without this, a front end that refused everything would pass the checks in the loop.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace qn
