/*
 * Pins down the text that Python-style values turn into, and the floats that text turns back into.
 * Tables of inputs and wanted strings go through `repr`, `value_to_string`, `float_repr`,
 * `format_sig` and `quoted_text_repr`, while `parse_float_text` covers the opposite direction.
 * Integers past the digit limit and error values have tests of their own. The wanted strings are
 * exact, so a change in one digit, quote or space shows up as a failure. The tests share no
 * changing state and can run in any order.
 */
#include "qn/py/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qn/py/num.h"

namespace qn {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(Text, FloatRepr) {
    struct Case {
        double x;
        const char* want;
    } cases[] = {
        {0.1, "0.1"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {5e-324, "5e-324"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {2.0, "2.0"},
        {12.5, "12.5"},
        {0.0001234, "0.0001234"},
        {1.5e16, "1.5e+16"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123456789012345.6, "123456789012345.6"},
        {1234567890123456.7, "1234567890123456.8"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {kNan, "nan"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(float_repr(c.x), c.want) << c.want;
}

// The parentheses and the real part go away only for a real part of positive zero: (0, -1) gives
// "-1j", but (-0.0, 1) gives "(-0+1j)", so the sign bit has to be examined and not just equality
// with 0. Whole parts print without ".0" here, unlike in `float_repr`.
TEST(Text, ComplexRepr) {
    struct Case {
        double re, im;
        const char* want;
    } cases[] = {
        {0.0, 1.0, "1j"},       {0.0, -1.0, "-1j"},      {-0.0, 1.0, "(-0+1j)"},
        {1.0, -0.0, "(1-0j)"},  {2.5, 1e16, "(2.5+1e+16j)"}, {1.0, 2.0, "(1+2j)"},
        {kNan, INFINITY, "(nan+infj)"}, {0.0, kNan, "nanj"}, {0.0, -2.5, "-2.5j"},
    };
    for (const auto& c : cases) EXPECT_EQ(repr(py_complex(c.re, c.im)), c.want) << c.want;
}

// Single quotes are the default. Text holding a single quote but no double quote switches to
// double quotes, and text holding both stays in single quotes with the inner one escaped. Control
// bytes become escapes, while the two UTF-8 bytes of an accented letter pass through unchanged.
TEST(Text, QuotedTextRepr) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"it's", "\"it's\""},
        {"a'b\"c", "'a\\'b\"c'"},
        {"\t", "'\\t'"},
        {"\x01", "'\\x01'"},
        {"\x7f", "'\\x7f'"},
        {"caf\xC3\xA9", "'caf\xC3\xA9'"},
        {"back\\slash\n\r", "'back\\\\slash\\n\\r'"},
        {"", "''"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_text_repr(c.in), c.want) << c.in;
}

TEST(Text, ContainersAndKinds) {
    EXPECT_EQ(repr(new_tuple({py_int(1)})), "(1,)");
    EXPECT_EQ(repr(new_tuple({})), "()");
    // An empty set can't print as "{}", which is the empty dict's text.
    EXPECT_EQ(repr(new_set({})), "set()");
    // Items appear in the order given, unsorted.
    EXPECT_EQ(repr(new_set({py_int(2), py_int(1)})), "{2, 1}");
    EXPECT_EQ(repr(new_dict({})), "{}");
    EXPECT_EQ(repr(new_dict({{new_str("a"), new_list({py_float(1.0), py_none()})}})), "{'a': [1.0, None]}");
    // Items inside a container use their repr, hence the quotes around x; `value_to_string` on the
    // bare string below gives none.
    EXPECT_EQ(repr(new_list({new_str("x"), py_bool(true)})), "['x', True]");
    EXPECT_EQ(value_to_string(new_str("x")), "x");
    EXPECT_EQ(repr(new_function([](std::span<const PyValue>) -> PyResult { return py_none(); })), "<function>");
    // The magnitude of this value doesn't fit in a signed 64-bit integer, so printing by negating
    // first would overflow.
    EXPECT_EQ(repr(py_int(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
}

TEST(Text, Fractions) {
    EXPECT_EQ(value_to_string(new_fraction(mpq_class(3))), "3");
    EXPECT_EQ(repr(new_fraction(mpq_class(3))), "Fraction(3, 1)");
    EXPECT_EQ(value_to_string(new_fraction(mpq_class(-1, 2))), "-1/2");
    EXPECT_EQ(repr(new_fraction(mpq_class(-1, 2))), "Fraction(-1, 2)");
}

// The limit counts decimal digits: 10^4300 - 1 has 4300 and prints in full, 10^4300 has 4301 and
// doesn't. Its repr falls back to the bit length, 14285 because 4300 * log2(10) is about 14284.3,
// and the sign is dropped.
TEST(Text, BigIntegerDigitLimit) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, 4300);
    std::string nines(4300, '9');
    EXPECT_EQ(repr(int_value(p - 1)), nines);
    EXPECT_EQ(repr(int_value(p)), "<int of 14285 bits>");
    EXPECT_EQ(repr(int_value(-p)), "<int of 14285 bits>");
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 2, 19999);
    EXPECT_EQ(repr(int_value(big)), "<int of 20000 bits>");
    // `int_text` reports an error for the same number that `repr` replaces with a placeholder.
    auto err = int_text(p);
    ASSERT_FALSE(err.ok());
    EXPECT_EQ(err.error().message,
              "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
              "increase the limit");
}

// Digits are significant digits, trailing zeros are dropped, and a count of 0 acts as 1 (2.7 gives
// "3"). The notation is picked after rounding: 99999 to 4 digits becomes 1.000e+05, whose exponent
// is no longer below 4. At one digit 0.25 is an exact tie and goes to the even 0.2, while 0.35 is
// stored slightly below its decimal value and gives 0.3.
TEST(Text, FormatSig) {
    struct Case {
        unsigned sig;
        double x;
        const char* want;
    } cases[] = {
        {6, 0.1, "0.1"},        {6, 1e-5, "1e-05"},        {6, 1234567, "1.23457e+06"},
        {6, 123456, "123456"},  {6, -0.0, "-0"},           {6, 1e300, "1e+300"},
        {4, 99999, "1e+05"},    {0, 2.7, "3"},             {6, 2.5, "2.5"},
        {6, 100, "100"},        {6, 3.14159265, "3.14159"}, {3, 0.000123, "0.000123"},
        {4, 9.9996, "10"},      {12, 0.1 + 0.2, "0.3"},    {17, 0.1, "0.10000000000000001"},
        {6, kNan, "nan"},       {6, -INFINITY, "-inf"},    {1, 0.25, "0.2"},
        {1, 0.35, "0.3"},       {6, 0.0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_sig(c.sig, c.x), c.want) << c.sig << " " << c.want;
}

// An underscore is accepted just between two digits, and surrounding Unicode spaces are stripped
// like plain ones. Out-of-range numbers aren't failures: 1e400 reads as infinity and 1e-400 as 0.
TEST(Text, ParseFloatText) {
    struct Case {
        const char* in;
        std::optional<double> want;
    } cases[] = {
        {" 2.5 ", 2.5},  {"+7", 7.0},     {"-Infinity", -INFINITY}, {"1_0.5", 10.5}, {"1e3", 1000.0},
        {".5", 0.5},     {"5.", 5.0},     {"1,5", std::nullopt},    {"0x10", std::nullopt},
        {"e5", std::nullopt}, {"_1", std::nullopt}, {"1 000", std::nullopt}, {"+", std::nullopt},
        {"-", std::nullopt},  {"1__000", std::nullopt}, {"1_", std::nullopt}, {"1_.5", std::nullopt},
        {"+-1", std::nullopt}, {"--1", std::nullopt}, {"1e", std::nullopt}, {"1.2.3", std::nullopt},
        {"1+2", std::nullopt}, {"", std::nullopt}, {"\xC2\xA0" "3\xE3\x80\x80", 3.0}, {"1e400", INFINITY},
        {"1e-400", 0.0}, {"inf", INFINITY},
    };
    for (const auto& c : cases) {
        auto got = parse_float_text(c.in);
        // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.in;
        if (got) {
            EXPECT_EQ(*got, *c.want) << c.in;
        }
    }
    EXPECT_TRUE(std::isnan(*parse_float_text("NaN")));
    EXPECT_TRUE(std::isnan(*parse_float_text("-nan")));
    // -0.0 == 0.0 holds, so the sign has to be checked apart from the value.
    auto negzero = parse_float_text("-0");
    EXPECT_TRUE(negzero && *negzero == 0.0 && std::signbit(*negzero));
}

// A kind without a message prints as its bare name; one with a message adds it in parentheses,
// quoted and escaped.
TEST(Text, ErrorDebugText) {
    EXPECT_EQ(py_error_debug(zero_division()), "ZeroDivision");
    EXPECT_EQ(py_error_debug(type_error("say \"hi\"\n")), "Type(\"say \\\"hi\\\"\\n\")");
}

}  // namespace
}  // namespace qn
