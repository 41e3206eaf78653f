/*
 * Checks exact rational arithmetic, from making a fraction out of text or numbers to using it in
 * operators, powers and polynomials. Expected values are written as n/d text and turned into GMP
 * rationals; expected failures are complete error values. The operator hooks decide whether a pair
 * of operands belongs to exact or to float arithmetic, and the exact operations then work on the
 * bare rationals. Limits on exponents and sizes are tested on both sides of their boundary,
 * because a short text or a small power could otherwise ask for an enormous integer.
 */
#include "qn/py/fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qn/py/compare.h"
#include "qn/py/text.h"

namespace qn {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

// mpq_class does not reduce the text it reads, and GMP compares numerator and denominator as they
// stand. An expected value written as 6/8 would therefore not equal a parsed 3/4.
mpq_class q(const char* text) { return mpq_class(text); }  // "n/d", canonical
PyValue Q(const char* text) { return new_fraction(q(text)); }
mpz_class pow10(unsigned long e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, e);
    return p;
}

// The caller supplies the quotes too, because they depend on the text: it's is quoted with double
// quotes, the other rows with single ones.
PyError invalid(const std::string& quoted) { return value_error("Invalid literal for Fraction: " + quoted); }

TEST(Fraction, ParseText) {
    struct Case {
        const char* text;
        const char* want;  // the value as "n/d"
    } cases[] = {
        {"-3/4", "-3/4"},
        {" \t-3/4\n ", "-3/4"},
        {"\xc2\xa0 1/2\xe3\x80\x80", "1/2"},  // no-break space and ideographic space
        {"\xe2\x80\xa8+5/1\xc2\x85", "5"},
        {"6/8", "3/4"},
        {"+3/4", "3/4"},
        {"007/014", "1/2"},
        {"0.25", "1/4"},
        {".5", "1/2"},
        {"-.5", "-1/2"},
        {"5.", "5"},
        {"1.5e-3", "3/2000"},
        {"2E+2", "200"},
        {"12.50E1", "125"},
        {"-0", "0"},
        {"000", "0"},
    };
    // The ASSERT guards r.value(), which needs a successful parse, and prints the error when there
    // is none.
    for (const Case& c : cases) {
        auto r = parse_fraction_text(c.text);
        ASSERT_TRUE(r.ok()) << c.text << " " << py_error_debug(r.error());
        EXPECT_EQ(r.value(), q(c.want)) << c.text;
    }
    // Up to the exponent limit: s = 100000 for 0.1e100001.
    EXPECT_EQ(parse_fraction_text("0.1e100001").value(), mpq_class(pow10(100000)));
    EXPECT_EQ(parse_fraction_text("1e100000").value(), mpq_class(pow10(100000)));
    // A negative exponent puts the power of ten in the denominator, and the limit of 100000 holds
    // there as well.
    EXPECT_EQ(parse_fraction_text("-1e-100000").value(), mpq_class(mpz_class(-1), pow10(100000)));
}

TEST(Fraction, ParseTextFailures) {
    // An exponent that does not fit 64 bits makes the text an invalid literal, whereas one that
    // fits but scales too far gives this error. The value plays no part: 0e100001 is refused
    // although it is zero. In 1.5e-9223372036854775808 the one decimal digit would lower the scale
    // past the 64-bit minimum, so that subtraction must not wrap.
    const PyError beyond = unsupported("a decimal exponent beyond 100000");
    struct Case {
        const char* text;
        PyError want;
    } cases[] = {
        {"3/-4", invalid("'3/-4'")},
        {"3 / 4", invalid("'3 / 4'")},
        {"1/2/3", invalid("'1/2/3'")},
        {" 1/2/3 ", invalid("' 1/2/3 '")},  // quoted as given, white space included
        {"", invalid("''")},
        {"  ", invalid("'  '")},
        {"-", invalid("'-'")},
        {"--1", invalid("'--1'")},
        {"- 1", invalid("'- 1'")},
        {"1/", invalid("'1/'")},
        {"/2", invalid("'/2'")},
        {"1.5/2", invalid("'1.5/2'")},
        {".", invalid("'.'")},
        {"1e", invalid("'1e'")},
        {"1e+", invalid("'1e+'")},
        {"e5", invalid("'e5'")},
        {"1e5.0", invalid("'1e5.0'")},
        {"1_000", invalid("'1_000'")},
        {"inf", invalid("'inf'")},
        {"nan", invalid("'nan'")},
        {"0x10", invalid("'0x10'")},
        {"\xd9\xa3", invalid("'\xd9\xa3'")},  // a non-ASCII digit
        {"it's", invalid("\"it's\"")},
        {"1e9223372036854775808", invalid("'1e9223372036854775808'")},  // exponent beyond 64 bits
        {"1/0", zero_division()},
        {"-0/00", zero_division()},
        {"1e100001", beyond},
        {"1e-100001", beyond},
        {"0e100001", beyond},
        {"1.5e-9223372036854775808", beyond},  // the exponent fits; the scale does not
        {"1e9223372036854775807", beyond},
    };
    for (const Case& c : cases) {
        auto r = parse_fraction_text(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error(), c.want) << c.text;
    }
}

TEST(Fraction, Constructor) {
    mpz_class p70;
    mpz_ui_pow_ui(p70.get_mpz_t(), 2, 70);
    // A float is taken at its exact binary value, so 0.1 becomes a ratio over 2^55. Two arguments
    // are divided, 1/2 by 1/3 giving 3/2, and the result is reduced with the sign in the
    // numerator, so 1 and -2 give -1/2. A bool counts as 0 or 1.
    struct Case {
        std::vector<PyValue> args;
        const char* want;
    } cases[] = {
        {{py_float(0.1)}, "3602879701896397/36028797018963968"},  // the double, not 1/10
        {{py_float(-2.5)}, "-5/2"},
        {{py_int(4), py_int(2)}, "2"},
        {{py_int(1), py_int(-2)}, "-1/2"},
        {{Q("1/2"), Q("1/3")}, "3/2"},
        {{py_bool(true), int_value(p70)}, "1/1180591620717411303424"},
        {{new_str(" 3/4 ")}, "3/4"},
        {{Q("-7/3")}, "-7/3"},
        {{py_bool(false)}, "0"},
    };
    for (const Case& c : cases) {
        PyResult r = py_fraction(c.args);
        ASSERT_TRUE(r.ok()) << c.want << " " << py_error_debug(r.error());
        ASSERT_TRUE(r.value().is(Kind::Fraction)) << repr(r.value());
        EXPECT_EQ(r.value().frac(), q(c.want));
    }
    // A float is accepted only as the single argument: 1.5 with 2 is a type error, though -2.5
    // alone converts. NaN and infinity have no ratio and fail with different kinds of error. A
    // zero divisor is caught both as an integer and as a Fraction.
    struct Failure {
        std::vector<PyValue> args;
        PyError want;
    } failures[] = {
        {{py_float(kNan)}, value_error("cannot convert NaN to integer ratio")},
        {{py_float(INFINITY)}, overflow_error()},
        {{py_float(1.5), py_int(2)}, type_error("unsupported operand for Fraction")},
        {{py_int(1), new_str("2")}, type_error("unsupported operand for Fraction")},
        {{py_none()}, type_error("argument should be a string or a Rational instance")},
        {{py_complex(1, 0)}, type_error("argument should be a string or a Rational instance")},
        {{py_int(3), py_int(0)}, zero_division()},
        {{py_int(3), Q("0")}, zero_division()},
        {{new_str("x")}, invalid("'x'")},
        {{}, type_error("unsupported operand for Fraction")},
        {{py_int(1), py_int(2), py_int(3)}, type_error("unsupported operand for Fraction")},
    };
    for (const Failure& c : failures) {
        PyResult r = py_fraction(c.args);
        ASSERT_FALSE(r.ok()) << py_error_debug(c.want);
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(Fraction, OperatorHooks) {
    // The pair is filled only when at least one side is a Fraction and the other is a Fraction, an
    // integer or a bool. An empty result is not an error; it means that these exact rules do not
    // apply.
    auto ops = fraction_operands(Q("1/2"), py_int(3));
    ASSERT_TRUE(ops);
    EXPECT_EQ(ops->first, q("1/2"));
    EXPECT_EQ(ops->second, q("3"));
    EXPECT_TRUE(fraction_operands(py_bool(true), Q("1/2")));
    EXPECT_TRUE(fraction_operands(int_value(pow10(30)), Q("1/2")));
    EXPECT_FALSE(fraction_operands(py_int(1), py_int(2)));  // no Fraction: integer rules apply
    EXPECT_FALSE(fraction_operands(Q("1/2"), py_float(0.5)));
    EXPECT_FALSE(fraction_operands(Q("1/2"), new_str("1")));

    // The float hook covers just the mix of one Fraction and one float, and keeps the operands in
    // their order, which matters for subtraction and division.
    auto fl = fraction_float_operands(Q("1/2"), py_float(0.25));
    ASSERT_TRUE(fl);
    EXPECT_EQ(fl->first.float_value(), 0.5);
    EXPECT_EQ(fl->second.float_value(), 0.25);
    fl = fraction_float_operands(py_float(2.0), new_fraction(mpq_class(pow10(400))));
    ASSERT_TRUE(fl);
    EXPECT_EQ(fl->first.float_value(), 2.0);
    EXPECT_EQ(fl->second.float_value(), INFINITY);  // past the float range, no error
    EXPECT_FALSE(fraction_float_operands(Q("1/2"), py_int(1)));
    EXPECT_FALSE(fraction_float_operands(Q("1/2"), Q("1/3")));
    EXPECT_FALSE(fraction_float_operands(py_float(1.0), py_complex(1, 0)));
}

TEST(Fraction, ExactOperations) {
    mpz_class p71;
    mpz_ui_pow_ui(p71.get_mpz_t(), 2, 71);
    // // rounds towards minus infinity and % takes the sign of the divisor. For -7/2 and 2 the
    // quotient -7/4 floors to -2, and the remainder is -7/2 + 4 = 1/2; for 7/2 and -2 it is 7/2 -
    // 4 = -1/2.
    struct Case {
        const char* a;
        const char* op;
        const char* b;
        PyValue want;
    } cases[] = {
        {"1/3", "+", "1/6", Q("1/2")},
        {"1/2", "-", "3/4", Q("-1/4")},
        {"1/2", "*", "4", Q("2")},  // whole, still a Fraction
        {"1/3", "*", "3", Q("1")},
        {"1/3", "/", "2", Q("1/6")},
        {"-3/4", "/", "-3/8", Q("2")},
        {"7/2", "//", "1", py_int(3)},
        {"-7/2", "//", "2", py_int(-2)},
        {"1180591620717411303424", "//", "1/2", int_value(p71)},
        {"-7/2", "%", "2", Q("1/2")},
        {"7/2", "%", "-2", Q("-1/2")},
        {"7/2", "%", "7/4", Q("0")},
    };
    for (const Case& c : cases) {
        PyResult r = fraction_binary_op(c.op, q(c.a), q(c.b));
        ASSERT_TRUE(r.ok()) << c.a << c.op << c.b;
        // The kind is checked beside the value because // must give an integer, while the other
        // operators must give a Fraction even when the result is whole.
        EXPECT_EQ(r.value().kind(), c.want.kind()) << c.a << c.op << c.b << " = " << repr(r.value());
        EXPECT_TRUE(value_eq(r.value(), c.want)) << c.a << c.op << c.b << " = " << repr(r.value());
    }
    for (const char* op : {"/", "//", "%"}) EXPECT_EQ(fraction_binary_op(op, q("1/2"), q("0")).error(), zero_division());
    // Powers are not handled by this function; rational_pow takes the exponent as a machine
    // integer.
    EXPECT_EQ(fraction_binary_op("**", q("1/2"), q("2")).error(), type_error("unsupported operand for **"));
}

TEST(Fraction, Powers) {
    // A negative exponent swaps numerator and denominator first: 2/3 to the -2 is 3/2 squared,
    // 9/4. Anything to the power 0 is 1, including 0.
    struct Case {
        const char* r;
        std::int64_t e;
        const char* want;
    } cases[] = {
        {"2/3", -2, "9/4"},
        {"-2/3", 3, "-8/27"},
        {"-2/3", -3, "-27/8"},  // the sign moves to the numerator
        {"5/7", 0, "1"},
        {"0", 0, "1"},
        {"0", 5, "0"},
        {"1/2", 1, "1/2"},
    };
    for (const Case& c : cases) {
        auto r = rational_pow(q(c.r), c.e);
        ASSERT_TRUE(r.ok()) << c.r << " ** " << c.e;
        EXPECT_EQ(r.value(), q(c.want)) << c.r << " ** " << c.e;
    }
    mpz_class p100000;
    mpz_ui_pow_ui(p100000.get_mpz_t(), 2, 100000);
    EXPECT_EQ(rational_pow(q("1/2"), -100000).value(), mpq_class(p100000));
    EXPECT_EQ(rational_pow(q("0"), -1).error(), zero_division());
    // The exponent limit comes before the other rules: 0 to the -100001 reports the limit and not
    // a division by zero, and even a base of 1 is refused. The 64-bit minimum is tested because
    // its absolute value does not fit the type.
    EXPECT_EQ(rational_pow(q("2"), 100001).error(), unsupported("an exact power beyond 100000"));
    EXPECT_EQ(rational_pow(q("0"), -100001).error(), unsupported("an exact power beyond 100000"));
    EXPECT_EQ(rational_pow(q("1"), std::numeric_limits<std::int64_t>::min()).error(),
              unsupported("an exact power beyond 100000"));
    // The size limit of exact integer powers holds for fractions too (2^100 has 101 bits).
    mpz_class p100;
    mpz_ui_pow_ui(p100.get_mpz_t(), 2, 100);
    EXPECT_EQ(rational_pow(mpq_class(mpz_class(1), p100), -100000).error(), unsupported("an integer beyond 64 bits"));
    // 2^100 to the 41943 has 4194301 bits and passes; one step more makes 4194401 bits and fails.
    // The denominator 3 stays far smaller, so the larger part decides. In the check above, the
    // negative exponent turns the denominator 2^100 into the numerator, which would reach ten
    // million bits.
    EXPECT_TRUE(rational_pow(mpq_class(p100, mpz_class(3)), 41943).ok());
    EXPECT_EQ(rational_pow(mpq_class(p100, mpz_class(3)), 41944).error(), unsupported("an integer beyond 64 bits"));
}

TEST(Fraction, PolyEvalAndDouble) {
    std::vector<mpq_class> coeffs = {q("1"), q("2"), q("3")};  // 1 + 2x + 3x^2
    // At 1/2 the terms are 1 + 1 + 3/4 = 11/4, and at -2/3 they are 1 - 4/3 + 4/3 = 1, both exact.
    // An empty list of coefficients is the zero polynomial.
    EXPECT_EQ(poly_eval_exact(coeffs, q("1/2")), q("11/4"));
    EXPECT_EQ(poly_eval_exact(coeffs, q("-2/3")), q("1"));
    EXPECT_EQ(poly_eval_exact({}, q("5")), q("0"));
    EXPECT_EQ(to_f64(Q("1/3")).value(), 1.0 / 3.0);
    // A fraction past the float range becomes an infinity with its own sign, and the conversion
    // still succeeds.
    EXPECT_EQ(to_f64(new_fraction(mpq_class(pow10(400)))).value(), INFINITY);
    EXPECT_EQ(to_f64(new_fraction(mpq_class(-pow10(400)))).value(), -INFINITY);
}

}  // namespace
}  // namespace qn
