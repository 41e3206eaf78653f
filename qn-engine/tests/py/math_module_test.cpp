/*
 * Checks the math functions, called by name through one dispatcher, against fixed results and
 * errors. Each test is a table of name, argument and expected outcome, run by a loop that unwraps
 * the result. Floats are compared bit by bit where the result is pinned exactly and by distance in
 * representable steps where a small deviation is allowed. Integers far beyond the double range
 * appear throughout, because some functions handle them exactly while others must fail when the
 * argument is converted to a float.
 */
#include "qn/py/math_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "qn/py/value.h"

namespace qn {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Computes an exact integer power. 10^400 lies well past the largest double, about 1.8e308, so it
// shows whether a function goes through a float.
mpz_class pow_ui(unsigned long base, unsigned long e) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), base, e);
    return r;
}

// Runs one function and unwraps its Float. It returns a value, so it cannot use the ASSERT macros,
// which need a void function. It records an error with EXPECT and then hands back NaN in place of
// a result.
double float_of(std::string_view name, const PyValue& x) {
    PyResult r = math_function(name, x);
    EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error().message);
    if (!r.ok() || !r.value().is(Kind::Float)) return kNan;
    return r.value().float_value();
}

// Distance in units in the last place between two finite doubles of one sign.
std::int64_t ulps(double a, double b) {
    // For doubles of one sign, the bit patterns read as integers are ordered by magnitude, so
    // their difference counts the representable steps between them. 1.0 and the next larger double
    // give 1. The shared sign also keeps the subtraction inside 64 bits.
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

// Tells 0.0 from -0.0, which == treats as equal.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Results that the ported functions and CPython (glibc) give alike, to the last bit.
TEST(MathModule, ElementaryValuesPinned) {
    struct Case {
        const char* name;
        double x;
        double want;
    };
    // Signs of zero are part of the expected values. Between negative integers gamma alternates in
    // sign, and far out it underflows: -250.5 lies just above the odd integer -251 and gives -0.0,
    // while -251.5 lies just above -252 and gives 0.0. For whole numbers gamma(n) is (n - 1)!, so
    // gamma(5) is 4! = 24.
    const Case cases[] = {
        {"exp", 1.0, 2.718281828459045},
        {"exp", 0.5, 1.6487212707001282},
        {"exp", -1000.0, 0.0},
        {"exp", kInf, kInf},
        {"exp", -kInf, 0.0},
        {"log", 10.0, 2.302585092994046},
        {"log", 2.5, 0.9162907318741551},
        {"log", kInf, kInf},
        {"log2", 3.0, 1.584962500721156},
        {"log10", 1000.0, 3.0},
        {"log1p", 1e-10, 9.999999999500001e-11},
        {"expm1", 1e-05, 1.0000050000166668e-05},
        {"sqrt", 2.0, 1.4142135623730951},
        {"sqrt", -0.0, -0.0},
        {"tanh", 0.0, 0.0},
        {"cos", 0.0, 1.0},
        {"atan", kInf, 1.5707963267948966},
        {"radians", 180.0, 3.141592653589793},
        {"degrees", 3.141592653589793, 180.0},
        {"fabs", -0.0, 0.0},
        {"fabs", -2.5, 2.5},
        {"gamma", 5.0, 24.0},  // from the factorial table
        {"gamma", 23.0, 1124000727777607680000.0},
        {"gamma", kInf, kInf},
        {"gamma", -250.5, -0.0},  // a signed zero
        {"gamma", -251.5, 0.0},
        {"lgamma", 1.0, 0.0},
        {"lgamma", 2.0, 0.0},
        {"lgamma", 1e-30, 69.07755278982137},
        {"lgamma", kInf, kInf},
        {"lgamma", -kInf, kInf},
    };
    for (const Case& c : cases) {
        const double got = float_of(c.name, py_float(c.x));
        EXPECT_TRUE(same_bits(got, c.want)) << c.name << "(" << c.x << ") = " << got << ", want " << c.want;
    }
    // These functions hand a NaN argument on as NaN instead of reporting an error. asin is not
    // among them, and the error table below expects a domain error from it.
    for (const char* name : {"log", "sqrt", "sin", "atanh", "gamma", "lgamma", "erf", "exp", "acosh"})
        EXPECT_TRUE(std::isnan(float_of(name, py_float(kNan)))) << name;
}

// gamma and lgamma by the Lanczos sum, against CPython's math.gamma and math.lgamma.
TEST(MathModule, GammaAndLgammaWithinAFewUlps) {
    struct Case {
        double x;
        double want;
    };
    // The arguments include both ends of the range. gamma(171.5) is still finite at about 9.5e307,
    // and gamma(-170.5) is just above the smallest normal double. Near zero gamma is close to 1/x,
    // so 1e-21 gives about 1e21 and keeps the sign of x.
    const Case gammas[] = {
        {0.5, 1.7724538509055159},
        {-0.5, -3.544907701811032},
        {171.5, 9.483367566824801e+307},
        {1.5, 0.886226925452758},
        {-1.5, 2.3632718012073544},
        {3.7, 4.170651783796603},
        {-3.7, 0.25164399590242265},
        {10.3, 716430.6890623765},
        {150.5, 4.661072627097377e+261},
        {-150.5, -4.478447658150641e-264},
        {-170.5, -3.312739521538607e-308},
        {1e-10, 9999999999.422785},
        {24.0, 2.585201673888497e+22},
        {23.5, 5.361303587544413e+21},
        {0.1, 9.513507698668732},
        {7.0000001, 720.0001348404855},
        {-0.0001, -10000.577314579577},
        {145.3, 2.4683784307219807e+250},
        {-145.3, 1.0827167886515745e-252},
        {1e-21, 1.0000000000000001e+21},
        {-1e-21, -1.0000000000000001e+21},
    };
    for (const Case& c : gammas) {
        const double got = float_of("gamma", py_float(c.x));
        EXPECT_LE(ulps(got, c.want), 4) << "gamma(" << c.x << ") = " << got;
    }
    // lgamma is the logarithm of the absolute value of gamma, so negative arguments work too:
    // gamma(-0.5) is about -3.5449, and the logarithm of 3.5449 is about 1.2655.
    const Case lgammas[] = {
        {0.5, 0.5723649429247004},
        {-0.5, 1.265512123484645},
        {3.7, 1.4280723266653883},
        {-3.7, -1.3797399049658248},
        {100.5, 361.4355404677776},
        {100000.0, 1051287.7089736566},
        {2.5, 0.2846828704729196},
        {-2.5, -0.05624371649767457},
        {1e+300, 6.897755278982137e+302},
        {3.0, 0.693147180559945},
        {0.1, 2.2527126517342055},
        {-1e-25, 57.564627324851145},
        {4.5, 2.453736570842443},
        {-200.5, -864.7382878706798},
        {1e+17, 3.814394658089878e+18},
    };
    for (const Case& c : lgammas) {
        const double got = float_of("lgamma", py_float(c.x));
        EXPECT_LE(ulps(got, c.want), 4) << "lgamma(" << c.x << ") = " << got;
    }
}

TEST(MathModule, Errors) {
    const std::string domain = "math domain error";
    struct Case {
        const char* name;
        PyValue x;
        ErrorKind kind;
        std::string message;
    };
    // An empty message is an expectation as well, since messages are compared exactly: overflow
    // errors carry no text. The log of -10^400 must be a domain error and not an overflow, so the
    // sign has to be seen without a conversion to float. lgamma(1e306) overflows because x *
    // (log(x) - 1) is about 7e308. Names are case-sensitive, so Log is unknown.
    const Case cases[] = {
        {"log", py_float(0.0), ErrorKind::Value, domain},
        {"log", py_int(-1), ErrorKind::Value, domain},
        {"log2", py_float(-0.0), ErrorKind::Value, domain},
        {"log10", py_float(-kInf), ErrorKind::Value, domain},
        {"log1p", py_float(-1.0), ErrorKind::Value, domain},
        {"log", int_value(-pow_ui(10, 400)), ErrorKind::Value, domain},
        {"log10", int_value(-pow_ui(10, 400)), ErrorKind::Value, domain},
        {"sqrt", py_int(-1), ErrorKind::Value, domain},
        {"sin", py_float(kInf), ErrorKind::Value, domain},
        {"tan", py_float(-kInf), ErrorKind::Value, domain},
        {"asin", py_int(2), ErrorKind::Value, domain},
        {"asin", py_float(kNan), ErrorKind::Value, domain},
        {"acos", py_float(-1.5), ErrorKind::Value, domain},
        {"acosh", py_float(0.5), ErrorKind::Value, domain},
        {"atanh", py_int(1), ErrorKind::Value, domain},
        {"atanh", py_float(-1.0), ErrorKind::Value, domain},
        {"exp", py_int(1000), ErrorKind::Overflow, ""},
        {"expm1", py_float(1000.0), ErrorKind::Overflow, ""},
        {"sinh", py_float(-1000.0), ErrorKind::Overflow, ""},
        {"cosh", py_float(1000.0), ErrorKind::Overflow, ""},
        {"gamma", py_int(-1), ErrorKind::Value, domain},
        {"gamma", py_float(0.0), ErrorKind::Value, domain},
        {"gamma", py_float(-0.0), ErrorKind::Value, domain},
        {"gamma", py_float(-kInf), ErrorKind::Value, domain},
        {"gamma", py_int(201), ErrorKind::Overflow, ""},
        {"gamma", py_float(200.5), ErrorKind::Overflow, ""},
        {"gamma", py_float(171.7), ErrorKind::Overflow, ""},
        {"gamma", py_float(1e-310), ErrorKind::Overflow, ""},  // 1/x is infinite
        {"lgamma", py_int(0), ErrorKind::Value, domain},
        {"lgamma", py_int(-2), ErrorKind::Value, domain},
        {"lgamma", py_float(1e306), ErrorKind::Overflow, ""},
        {"floor", py_float(kNan), ErrorKind::Value, "cannot convert float NaN to integer"},
        {"trunc", py_float(kNan), ErrorKind::Value, "cannot convert float NaN to integer"},
        {"ceil", py_float(-kInf), ErrorKind::Overflow, ""},
        {"hypot", py_float(1.0), ErrorKind::Unsupported, "math.hypot"},
        {"Log", py_float(1.0), ErrorKind::Unsupported, "math.Log"},
        // The argument is read before the name is looked up.
        {"hypot", new_str("x"), ErrorKind::Type, "a number is required"},
        {"log", py_none(), ErrorKind::Type, "a number is required"},
        {"floor", py_complex(1, 1), ErrorKind::Type, "a number is required"},
        {"exp", int_value(pow_ui(10, 400)), ErrorKind::Overflow, ""},
        {"hypot", int_value(pow_ui(10, 400)), ErrorKind::Overflow, ""},
    };
    for (const Case& c : cases) {
        PyResult r = math_function(c.name, c.x);
        // Stops the test if the call succeeded, because the lines below read the error.
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

TEST(MathModule, LogarithmsOfIntegersBeyondTheFloatRange) {
    // 10^400 has no finite double, yet its logarithm is small: 400 * 2.302585 is about 921.034.
    const PyValue big = int_value(pow_ui(10, 400));
    EXPECT_LE(ulps(float_of("log", big), 921.0340371976182), 2);
    EXPECT_LE(ulps(float_of("log10", big), 400.0), 1);
    // 2^2000 reads as f = 0.5 with n = 2001: log2 is exact.
    EXPECT_EQ(float_of("log2", int_value(pow_ui(2, 2000))), 2000.0);
    // Leading bits that round up to 1.0 move to 0.5 and one more bit.
    EXPECT_LE(ulps(float_of("log", int_value(pow_ui(2, 1100) - 1)), 1100 * 0.6931471805599453), 1);
    // A big int inside the float range goes through its float.
    EXPECT_EQ(float_of("log10", int_value(pow_ui(10, 20))), 20.0);
    // 10^40 is not exactly representable, since its odd factor 5^40 needs 93 bits. The root of the
    // nearest double still rounds to 1e20, which is exact.
    EXPECT_EQ(float_of("sqrt", int_value(pow_ui(10, 40))), 1e20);
}

TEST(MathModule, RoundingToIntegers) {
    struct Case {
        const char* name;
        PyValue x;
        PyValue want;
    };
    // 10^20 is exactly representable as a double, so flooring the float 1e20 must give this very
    // integer.
    const mpz_class e20 = pow_ui(10, 20);
    const mpz_class huge = pow_ui(10, 400);
    // The expected kind depends on size. 9.2e18 is below 2^63, about 9.223e18, and comes back as a
    // small int, while -9.3e18 is below -2^63 and needs a big one. floor and ceil part ways on
    // negatives: -7/2 gives -4 and -3. The fraction (3 * 10^400 + 1) / 3 lies just above 10^400,
    // so its ceiling is 10^400 + 1, which only exact arithmetic can find. The raw fractions are
    // already in lowest terms, so they need no canonicalizing.
    const Case cases[] = {
        {"floor", py_float(2.5), py_int(2)},
        {"ceil", py_float(2.5), py_int(3)},
        {"trunc", py_float(-2.5), py_int(-2)},
        {"floor", py_float(-2.5), py_int(-3)},
        {"ceil", py_float(-0.5), py_int(0)},
        {"floor", py_float(1e20), int_value(e20)},
        {"ceil", py_float(-1e20), int_value(-e20)},
        {"floor", py_float(9.2e18), py_int(9200000000000000000)},
        {"floor", py_float(-9.3e18), int_value(mpz_class("-9300000000000000000"))},
        {"floor", py_bool(true), py_int(1)},
        {"floor", py_int(-7), py_int(-7)},
        {"floor", new_fraction(mpq_class(7, 2)), py_int(3)},
        {"ceil", new_fraction(mpq_class(-7, 2)), py_int(-3)},
        {"floor", new_fraction(mpq_class(-7, 2)), py_int(-4)},
        {"trunc", new_fraction(mpq_class(-7, 2)), py_int(-3)},
        {"ceil", new_fraction(mpq_class(huge * 3 + 1, mpz_class(3))), int_value(huge + 1)},
        {"trunc", int_value(huge), int_value(huge)},
        {"ceil", int_value(-huge), int_value(-huge)},
    };
    for (const Case& c : cases) {
        PyResult r = math_function(c.name, c.x);
        ASSERT_TRUE(r.ok()) << c.name;
        const PyValue& got = r.value();
        // The kind has to match before the values are read, because small and big integers are
        // read through different accessors. It also makes floor of True an int and not a bool.
        ASSERT_EQ(got.kind(), c.want.kind()) << c.name;
        if (got.is(Kind::Int))
            EXPECT_EQ(got.int_value(), c.want.int_value()) << c.name;
        else
            EXPECT_EQ(got.big(), c.want.big()) << c.name;
    }
}

TEST(MathModule, Predicates) {
    struct Case {
        const char* name;
        double x;
        bool want;
    };
    const Case cases[] = {
        {"isnan", kNan, true},  {"isnan", kInf, false},    {"isinf", -kInf, true},
        {"isinf", 1e308, false}, {"isfinite", 1e308, true}, {"isfinite", kNan, false},
    };
    for (const Case& c : cases) {
        PyResult r = math_function(c.name, py_float(c.x));
        // The result must be a real Bool, not an int that happens to be 0 or 1.
        ASSERT_TRUE(r.ok() && r.value().is(Kind::Bool)) << c.name;
        EXPECT_EQ(r.value().bool_value(), c.want) << c.name << "(" << c.x << ")";
    }
    // The predicate does not answer True for a huge integer, though it is finite. Turning the
    // argument into a float overflows first.
    PyResult fin = math_function("isfinite", int_value(pow_ui(10, 400)));
    EXPECT_EQ(fin.error().kind, ErrorKind::Overflow);
}

// sinpi(x) is the sine of pi times x. Taking x before the multiplication by pi lets whole and half
// numbers come out exact, which sin(pi * x) in doubles cannot give.
TEST(MathModule, Sinpi) {
    struct Case {
        double x;
        double want;
    };
    // Whole arguments give a zero with the sign of x, so 1.0 gives 0.0 and -1.0 gives -0.0. -3.5
    // is a whole number of periods away from 0.5 and gives 1. A double as large as 1e300 is an
    // even integer, hence 0.0.
    const Case cases[] = {
        {0.5, 1.0}, {-0.5, -1.0}, {1.0, 0.0}, {-1.0, -0.0}, {1.5, -1.0}, {2.5, 1.0}, {-3.5, 1.0}, {1e300, 0.0},
    };
    for (const Case& c : cases) EXPECT_TRUE(same_bits(sinpi(c.x), c.want)) << c.x << " gives " << sinpi(c.x);
    // Doubles just above 0.5 are about 1.1e-16 apart, so this tolerance leaves room for at most
    // the one neighbour below.
    EXPECT_NEAR(sinpi(1.0 / 6), 0.5, 1e-16);
    // Adding four periods of 2 turns -7.25 into 0.75, whose sine is half the square root of 2.
    EXPECT_NEAR(sinpi(-7.25), 0.7071067811865476, 1e-16);
    // Infinity gives NaN as a plain value here, while math_function reports a domain error for sin
    // of infinity.
    EXPECT_TRUE(std::isnan(sinpi(kInf)));
    EXPECT_TRUE(std::isnan(sinpi(kNan)));
}

}  // namespace
}  // namespace qn
