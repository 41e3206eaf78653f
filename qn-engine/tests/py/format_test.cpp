/*
 * Checks format_value, the counterpart of Python's format(), along with the specification parser
 * and the text helpers for padding and grouping. Tables of value, specification and expected text
 * go through the formatted helper, which turns a failure into text, while the error test calls
 * format_value itself to see the error kind. Float rows that agree with CPython are kept apart
 * from those that differ on purpose, so expected text in the second group must not be replaced by
 * what CPython prints. The last tests take the parser and the helpers on their own.
 */
#include "qn/py/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "qn/py/value.h"

namespace qn {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Takes decimal text because the tables need integers that no built-in type can hold. mpz_class
// throws if the text is not a number.
PyValue big(const char* digits) { return int_value(mpz_class(digits)); }
// mpq_class does not reduce its two arguments, so pass lowest terms with a positive d.
PyValue frac(long n, long d) { return new_fraction(mpq_class(n, d)); }

// Folds a failure into the returned text, so that a failing row shows its message in the mismatch
// and r.value() is read only on success.
std::string formatted(const PyValue& v, std::string_view spec) {
    auto r = format_value(v, spec);
    if (!r.ok()) return "error: " + r.error().message;
    return r.value();
}

// Floats where the presentation is CPython's format() (values computed with CPython).
TEST(Format, FloatsAsCPython) {
    struct Case {
        double x;
        const char* spec;
        const char* want;
    };
    // 2.675 is stored slightly below its decimal form and rounds to 2.67, while 0.125 and 0.375
    // are exact ties and go to the even digits 0.12 and 0.38. A negative value that rounds to zero
    // keeps its sign. Rounding may carry into a new digit: 999.5 gives 1000, and 9.9999 with .3e
    // gives 1.000e+01. Zero padding goes after the sign and counts it, so -3.14159 with 07.2f
    // becomes -003.14, seven characters in all.
    const Case cases[] = {
        {1234.5, ",.2f", "1,234.50"},
        {1234.5, "10,.1f", "   1,234.5"},
        {-3.14159, "07.2f", "-003.14"},
        {345.678, ".12g", "345.678"},
        {1e-05, "g", "1e-05"},
        {0.25, "%", "25.000000%"},
        {kInf, "f", "inf"},
        {1234.5, ".2e", "1.23e+03"},
        {0.0, ".0e", "0e+00"},
        // Ties go to even on the exact binary value.
        {0.5, ".0f", "0"},
        {1.5, ".0f", "2"},
        {2.5, ".0f", "2"},
        {2.675, ".2f", "2.67"},
        {0.125, ".2f", "0.12"},
        {0.375, ".2f", "0.38"},
        {999.5, ".0f", "1000"},
        {-0.0, ".2f", "-0.00"},
        {-0.001, ".2f", "-0.00"},
        {1e+300, ".3e", "1.000e+300"},
        {5e-324, ".3e", "4.941e-324"},
        {5e-324, "e", "4.940656e-324"},
        {9.9999, ".3e", "1.000e+01"},
        {-0.0, "e", "-0.000000e+00"},
        {123.456, ".0e", "1e+02"},
        {-1.5, "+.1f", "-1.5"},
        {1.5, " .1f", " 1.5"},
        {1.5, "+.1f", "+1.5"},
        {kNan, " f", " nan"},
        {-kInf, ">8.2f", "    -inf"},
        {1234567.0, ",g", "1.23457e+06"},
        {123456.0, ",g", "123,456"},
        {0.1, ".20f", "0.10000000000000000555"},
        {0.1, ".25e", "1.0000000000000000555111512e-01"},
        {12.5, "*^11.3f", "**12.500***"},
        {-12.5, "*<10.1f", "-12.5*****"},
        {-12.5, "=+10.1f", "-     12.5"},
        {3.0, "010.3e", "03.000e+00"},
        {1e+16, ".17g", "10000000000000000"},
        {1.5, ".3%", "150.000%"},
        {0.000123, ".3g", "0.000123"},
        {1e+22, "f", "10000000000000000000000.000000"},
        {1234.5678, "G", "1234.57"},
        {-1234567.891, ",f", "-1,234,567.891000"},
        {1.0, ">6", "   1.0"},
        {2.5, "^7", "  2.5  "},
        {-2.5, "<7", "-2.5   "},
        {1.0, "6", "   1.0"},
        {1e+100, ",.2f",
         "10,000,000,000,000,000,159,028,911,097,599,180,468,360,808,563,945,281,389,781,327,557,747,838,772,"
         "170,381,060,813,469,985,856,815,104.00"},
        {1.7976931348623157e+308, ".0f",
         "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171"
         "540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508"
         "455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858"
         "368"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(py_float(c.x), c.spec), c.want) << c.x << " spec " << c.spec;

    // The smallest positive double with 1000 places is "0." plus 1000 digits, 1002 characters.
    // Checking the tail shows that the far digits are computed exactly and not filled with zeros.
    const std::string tiny = formatted(py_float(5e-324), ".1000f");
    EXPECT_EQ(tiny.size(), 1002u);
    EXPECT_EQ(tiny.substr(tiny.size() - 30), "627381672509558373897335989937");
}

// Where the runtime deliberately differs from CPython.
TEST(Format, FloatsOwnRules) {
    struct Case {
        PyValue v;
        const char* spec;
        const char* want;
    };
    // Without a type a float gets 12 significant digits unless a precision is given, which is why
    // 0.1 + 0.2 with a comma gives 0.3. The width 1048577 is one past the limit, so no padding
    // happens and a plain 5 remains. A bool is True with an empty specification but formats as the
    // number 1 or 0 in the rows that give one.
    const Case cases[] = {
        {py_float(1.0), ".3", "1"},  // significant digits, no point kept
        {py_float(1.0), "+", "+1"},  // 12 significant digits
        {py_float(0.1 + 0.2), ",", "0.3"},
        {py_float(1234.5), "E", "1.234500e+03"},  // upper-case types write lower case
        {py_float(1e-300), "E", "1.000000e-300"},
        {py_float(kInf), "F", "inf"},
        {py_float(kNan), "+e", "+nan"},
        {py_float(kNan), "%", "nan%"},
        {py_float(1.5), "d", "1.5"},  // an unrecognised type gives the repr
        {py_float(1.5), "n", "1.5"},
        {py_float(2.0), "#g", "2"},  // "#" is not part of the inner form's precision
        {py_float(2.0), ".+2f", "2.00"},
        {py_int(5), "abc", "5.0"},  // invalid: the float path reads the raw text
        {py_int(5), ".f", "5.000000"},
        {py_int(5), "1048577", "5"},
        {py_int(2), ".2f", "2.00"},
        {py_int(7), "g", "7"},
        {py_bool(true), "d", "1"},
        {py_bool(true), "", "True"},
        {py_bool(false), ">3", "  0"},
        {py_complex(1, -2), ".1f", "1.0-2.0j"},
        {py_complex(1, 2), "", "(1+2j)"},
        {py_complex(1, 2), "5.1f", "  1.0+  2.0j"},  // the width applies to each part
        {py_complex(-0.0, kNan), "g", "-0+nanj"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.v, c.spec), c.want) << "spec " << c.spec;
}

// Precisions beyond the supported range give the repr; nothing allocates absurdly.
TEST(Format, HugePrecisionsAndWidthsAreBounded) {
    // A precision of 70000 is too large and falls back to the repr, yet the sign option and the
    // width still apply: 10.70000f pads 1.5 to ten characters. Digit strings too long for a
    // machine integer must take the same way out and not wrap around to a small precision.
    EXPECT_EQ(formatted(py_float(1.5), ".70000f"), "1.5");
    EXPECT_EQ(formatted(py_float(1.5), "+.70000e"), "+1.5");
    EXPECT_EQ(formatted(py_float(1.5), ".99999999999999999999999f"), "1.5");
    EXPECT_EQ(formatted(py_float(1.5), "10.70000f"), "       1.5");
    EXPECT_EQ(formatted(py_int(5), ".99999999999999999999"), "5.0");
    EXPECT_EQ(formatted(frac(1, 3), ".9999999999999999f"), "0.3333333333333333");
    // One digit, the point and 65535 decimals make 65537 characters; the e form adds the four
    // characters of e+00 and reaches 65541.
    EXPECT_EQ(formatted(py_float(1.5), ".65535f").size(), 65537u);
    EXPECT_EQ(formatted(py_float(1.5), ".65535e").size(), 65541u);
    EXPECT_EQ(formatted(py_int(1), "1048576").size(), 1048576u);
    // The width counts characters, not bytes. The euro sign used as fill takes three bytes in
    // UTF-8, so 1048575 fills and one digit make 1 + 3 * 1048575 bytes.
    EXPECT_EQ(formatted(py_int(1), "\xe2\x82\xac<1048576").size(), 1 + 3 * 1048575u);
}

TEST(Format, IntegersAsCPython) {
    struct Case {
        const char* value;
        const char* spec;
        const char* want;
    };
    // The width includes sign and prefix: 5 with #010b is 0b and eight digits, and -42 with 010 is
    // a minus and nine digits. An underscore groups binary digits by four but decimal digits by
    // three. The lowest signed 64-bit value is here because its magnitude does not fit the same
    // type, so negating it in 64 bits would overflow.
    const Case cases[] = {
        {"1234567", ",", "1,234,567"},
        {"-1234567", ",d", "-1,234,567"},
        {"255", "#x", "0xff"},
        {"255", "#X", "0XFF"},
        {"255", "08b", "11111111"},
        {"5", "#010b", "0b00000101"},
        {"42", "+d", "+42"},
        {"42", " d", " 42"},
        {"0", "+", "+0"},
        {"-42", "010", "-000000042"},
        {"42", "*^7", "**42***"},
        {"65", "c", "A"},
        {"128512", "^5c", "  \xf0\x9f\x98\x80  "},
        {"255", "_b", "1111_1111"},
        {"-255", "#_x", "-0xff"},
        {"123456789", "_d", "123_456_789"},
        {"-5", "#o", "-0o5"},
        {"9223372036854775807", "x", "7fffffffffffffff"},
        {"-9223372036854775808", "d", "-9223372036854775808"},
        {"-9223372036854775808", "#b", "-0b1000000000000000000000000000000000000000000000000000000000000000"},
        {"7", "<4", "7   "},
        {"7", "=+4", "+  7"},
        {"1000", "n", "1000"},
        {"0", "#x", "0x0"},
        {"-1", "+", "-1"},
        {"12345", "\xe2\x82\xac>9,", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac" "12,345"},
        {"1000000000000000000000000000000", "x", "c9f2c9cd04674edea40000000"},
        {"-1000000000000000000000000000000", "_", "-1_000_000_000_000_000_000_000_000_000_000"},
        {"1000000000000000000000000000000", "#o", "0o1447626234640431647336510000000000"},
        {"-1267650600228229401496703205376", "+,", "-1,267,650,600,228,229,401,496,703,205,376"},
        {"10000000000000000000000000", ">30,d", "10,000,000,000,000,000,000,000,000"},
        {"10000000000000000000000000", "d", "10000000000000000000000000"},
        {"-10000000000000000000000000", ",d", "-10,000,000,000,000,000,000,000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(big(c.value), c.spec), c.want) << c.value << " spec " << c.spec;
}

TEST(Format, IntegerErrors) {
    // One shared text, because the digit limit is reported alike for plain, grouped and padded
    // decimal output.
    const std::string limit =
        "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
        "increase the limit";
    // 10^4300 is one digit over the limit. In binary it needs 14285 bits, since 4300 * log2(10) is
    // about 14284.3, and that is the length expected after the loop.
    mpz_class huge;
    mpz_ui_pow_ui(huge.get_mpz_t(), 10, 4300);  // 4301 digits
    struct Case {
        PyValue v;
        const char* spec;
        ErrorKind kind;
        std::string message;
    };
    // The c type takes Unicode code points, so the surrogate 0xD800 fails just like -1 and
    // 0x110000. With .2f the huge integer goes to the float path, where the digit limit plays no
    // part, and it fails with Overflow because doubles end near 1.8e308.
    const Case cases[] = {
        {py_int(-1), "c", ErrorKind::Value, "%c arg not in range(0x110000)"},
        {py_int(0x110000), "c", ErrorKind::Value, "%c arg not in range(0x110000)"},
        {py_int(0xD800), "c", ErrorKind::Value, "%c arg not in range(0x110000)"},
        {big("100000000000000000000"), "c", ErrorKind::Value, "%c arg not in range(0x110000)"},
        {py_int(5), ".2", ErrorKind::Value, "Precision not allowed in integer format specifier"},
        {py_int(10), ",x", ErrorKind::Value, "Cannot specify ',' with 'x'."},
        {py_int(10), ",b", ErrorKind::Value, "Cannot specify ',' with 'b'."},
        {int_value(huge), "d", ErrorKind::Value, limit},
        {int_value(huge), ",", ErrorKind::Value, limit},
        {int_value(-huge), "_d", ErrorKind::Value, limit},
        {int_value(huge), ">9", ErrorKind::Value, limit},
        {int_value(huge), ".2f", ErrorKind::Overflow, ""},  // past the float range
        {new_str("ab"), ">5", ErrorKind::Unsupported, "format spec >5 for this value"},
        {py_none(), "d", ErrorKind::Unsupported, "format spec d for this value"},
        {new_list({py_int(1)}), "s", ErrorKind::Unsupported, "format spec s for this value"},
    };
    for (const Case& c : cases) {
        auto r = format_value(c.v, c.spec);
        // Stops the test before r.error() is read from a result that holds a value.
        ASSERT_FALSE(r.ok()) << "spec " << c.spec;
        EXPECT_EQ(r.error().kind, c.kind) << "spec " << c.spec;
        EXPECT_EQ(r.error().message, c.message) << "spec " << c.spec;
    }
    // Binary, octal and hexadecimal have no digit limit; "c" ignores the precision.
    EXPECT_EQ(formatted(int_value(huge), "b").size(), 14285u);
    EXPECT_EQ(formatted(py_int(66), ".3c"), "B");
}

TEST(Format, BigIntToFloatKeepsOnlyTheLeading64Bits) {
    // 2^70 + 2^17 + 1: its leading 64 bits end in a tie that goes to even, so the float is
    // 2^70 (correct rounding of the whole value would give 2^70 + 2^18).
    mpz_class v;
    mpz_ui_pow_ui(v.get_mpz_t(), 2, 70);
    // The sum has 71 bits, so keeping 64 drops the low 7 and the final + 1 with them. What is
    // left, 2^70 + 2^17, lies exactly halfway between two doubles, which are 2^18 apart here.
    v += (1 << 17) + 1;
    EXPECT_EQ(formatted(int_value(v), ".0f"), "1180591620717411303424");
    EXPECT_EQ(formatted(int_value(-v), ".3e"), "-1.181e+21");
    EXPECT_EQ(formatted(big("100000000000000000000000000000"), "g"), "1e+29");
}

TEST(Format, Fractions) {
    struct Case {
        PyValue v;
        const char* spec;
        const char* want;
    };
    // A specification of just a precision and f is rounded on the exact fraction: 1/7 with .30f
    // has thirty true digits, more than a double carries. Ties go to even, so 5/2 gives 2 and 7/2
    // gives 4, and -1/1000 keeps its sign when it rounds to -0.00.
    const Case cases[] = {
        {frac(1, 3), ".5f", "0.33333"},
        {frac(-1, 1000), ".2f", "-0.00"},
        {frac(5, 2), ".0f", "2"},
        {frac(7, 2), ".0f", "4"},
        {frac(-5, 2), ".0f", "-2"},
        {frac(2, 3), ".+3f", "0.667"},
        {frac(1, 8), ".2f", "0.12"},
        {frac(3, 8), ".2f", "0.38"},
        {frac(1, 7), ".30f", "0.142857142857142857142857142857"},
        {frac(123, 1), ".0f", "123"},
        {frac(1, 3), "10.2f", "      0.33"},  // not of the exact form: through the float
        {frac(1, 3), "g", "0.333333"},
        {frac(1, 3), "", "1/3"},
        {frac(1, 3), ".12345678901234567f", "0.3333333333333333"},  // 17 digits: the float's repr
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.v, c.spec), c.want) << "spec " << c.spec;
}

TEST(Format, EmptySpecificationIsStr) {
    EXPECT_EQ(formatted(new_str("a'b"), ""), "a'b");
    // Inside a list a string appears as its repr, hence the quotes round x, while a string
    // formatted by itself comes back bare.
    EXPECT_EQ(formatted(new_list({py_int(1), new_str("x")}), ""), "[1, 'x']");
    EXPECT_EQ(formatted(py_none(), ""), "None");
    EXPECT_EQ(formatted(py_float(0.1), ""), "0.1");
}

TEST(Format, ParseFormatSpec) {
    // Uses the parts in their required order: fill and align, sign, z, #, 0, width, grouping,
    // precision, type. Since an align is given, the 0 sets only the zero flag and the fill stays
    // *.
    auto s = parse_format_spec("*^+z#012,.3f");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fill, U'*');
    EXPECT_EQ(s->align, '^');
    EXPECT_EQ(s->sign, '+');
    EXPECT_TRUE(s->alternate);
    EXPECT_TRUE(s->zero);
    EXPECT_EQ(s->width, 12u);
    EXPECT_EQ(s->grouping, ',');
    EXPECT_EQ(s->precision, 3u);
    EXPECT_EQ(s->type, "f");

    // "0" without an align sets the fill and "=".
    auto z = parse_format_spec("08");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->fill, U'0');
    EXPECT_EQ(z->align, '=');
    EXPECT_EQ(z->width, 8u);
    EXPECT_FALSE(z->precision);

    // A non-ASCII fill and type are single characters.
    auto u = parse_format_spec("\xc3\xa9>5\xc3\xa9");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->fill, U'\u00e9');
    EXPECT_EQ(u->type, "\xc3\xa9");

    // An align alone in first place, and "<" as the fill before an align.
    EXPECT_EQ(parse_format_spec("<")->align, '<');
    EXPECT_EQ(parse_format_spec("<^")->fill, U'<');

    // 1048577 is one past the largest width, which the check after the loop accepts. A point needs
    // digits behind it, the type is a single character with nothing after it, and numbers too
    // large to hold are refused.
    for (const char* bad : {"1048577", "99999999999999999999999", ".", ".x", "5.", "ab", ".99999999999999999999",
                            "d ", ",,,"}) {
        EXPECT_FALSE(parse_format_spec(bad)) << bad;
    }
    EXPECT_EQ(parse_format_spec("1048576")->width, 1048576u);
}

TEST(Format, Helpers) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Only the integer part is grouped, and the sign does not count as a digit: -100000 has six
    // digits and gets one comma, with none straight after the minus. 1.23457e+06 has a single
    // integer digit and stays as it is, as does nan.
    const Case groups[] = {
        {"-1234567.891", "-1,234,567.891"}, {"123", "123"},       {"1234", "1,234"},
        {"1.23457e+06", "1.23457e+06"},     {"nan", "nan"},       {"-100000", "-100,000"},
    };
    for (const Case& c : groups) EXPECT_EQ(group_thousands(c.in), c.want) << c.in;

    EXPECT_EQ(format_fixed(kNan, 2, false), "nan");
    EXPECT_EQ(format_fixed(-kInf, 2, true), "-inf");
    // 1234567.125 is an exact tie in binary, so the even digit wins and the result ends in .12,
    // not .13.
    EXPECT_EQ(format_fixed(1234567.125, 2, true), "1,234,567.12");
    EXPECT_EQ(fill_text(3, U'\u00e9'), "\xc3\xa9\xc3\xa9\xc3\xa9");
    EXPECT_EQ(fill_text(0, U'x'), "");

    // Sign, prefix and digit make four characters, so width 6 leaves two fills. The last argument
    // is the align used while spec.align is unset. '^' puts one fill on each side, '=' puts both
    // between prefix and digits, and the final width of 2 is shorter than the text but does not
    // cut it.
    FormatSpec spec;
    spec.width = 6;
    spec.fill = U'.';
    EXPECT_EQ(pad_formatted(spec, "-", "0x", "f", '>'), "..-0xf");
    spec.align = '^';
    EXPECT_EQ(pad_formatted(spec, "-", "0x", "f", '>'), ".-0xf.");
    spec.align = '=';
    EXPECT_EQ(pad_formatted(spec, "-", "0x", "f", '>'), "-0x..f");
    spec.width = 2;
    EXPECT_EQ(pad_formatted(spec, "-", "0x", "f", '>'), "-0xf");
}

}  // namespace
}  // namespace qn
