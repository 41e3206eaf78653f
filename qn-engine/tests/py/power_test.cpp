/*
 * Pins down the ** operator for the number kinds other than mpf: machine and big integers, floats,
 * complex numbers and Fractions, alone and mixed. Most tests hand a table of operand pairs to one
 * shared loop, which compares the kind and text of each result, or the error, with a literal.
 * Together they fix when a power stays exact, when it falls back to a float or complex, and when
 * it is refused for its size. The last test checks that taking a power uses up nothing of the step
 * budget.
 */
#include "qn/py/power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qn/py/budget.h"
#include "result_text.h"

namespace qn {
namespace {

using test::frac;
using test::kNan;
using test::pow2;
using test::result_text;

// Despite its wording this is not raised for every result beyond 64 bits: 2 ** 64 returns a
// bigint. It marks powers that fail the size limit on exact results.
const char* kTooBig = "Unsupported(\"an integer beyond 64 bits\")";

struct PowCase {
    PyValue a, b;
    const char* want;
};

// Rows need no label, since a failure prints both operands. EXPECT lets the loop go on, so one run
// shows every failing row.
void run_cases(std::initializer_list<PowCase> cases) {
    for (const PowCase& c : cases) EXPECT_EQ(result_text(py_pow(c.a, c.b)), c.want) << repr(c.a) << " ** " << repr(c.b);
}

// Results take the smallest kind that holds them: -2 ** 63 still fits a signed 64-bit int, while 2
// ** 63 is one too large and becomes a bigint. Bases 0, 1 and -1 never grow, so huge exponents are
// fine for them, and for -1 only the parity counts: 2^40 is even and gives 1, 2^40 + 1 gives -1.
TEST(Power, MachineIntegers) {
    run_cases({
        {py_int(2), py_int(10), "int 1024"},
        {py_int(2), py_int(62), "int 4611686018427387904"},
        {py_int(2), py_int(63), "bigint 9223372036854775808"},
        {py_int(-2), py_int(63), "int -9223372036854775808"},
        {py_int(2), py_int(64), "bigint 18446744073709551616"},
        {py_int(3), py_int(40), "bigint 12157665459056928801"},
        {py_int(2), py_int(-2), "float 0.25"},
        {py_int(-2), py_int(-3), "float -0.125"},
        {py_int(0), py_int(0), "int 1"},
        {py_int(0), py_int(5), "int 0"},
        {py_int(0), py_int(-1), "ZeroDivision"},
        {py_int(-1), py_int(1LL << 40), "int 1"},
        {py_int(-1), py_int((1LL << 40) + 1), "int -1"},
        {py_int(1), py_int(std::numeric_limits<std::int64_t>::max()), "int 1"},
        {py_int(3), py_int(1LL << 32), kTooBig},
        {py_int(3), py_int((1LL << 32) - 1), kTooBig},  // passes the exponent test, not the size
        {py_bool(true), py_int(2), "int 1"},
        {py_int(2), py_bool(true), "int 2"},
        {py_bool(false), py_bool(false), "int 1"},
    });
}

// For 7 the factor is 2, so 2097152 * 2 = 4194304 passes and 2097153 * 2 = 4194306 does not. The
// product is a lower estimate of the size, so an accepted result can have more bits than the
// limit: 3 ** 4194304 has 6647815.
TEST(Power, ExactPowerSizeLimit) {
    // The limit is e * (bit length - 1) below 4,194,305: 3 has bit length 2, 7 has 3.
    struct Case {
        std::int64_t base, e;
        std::size_t bits;  // 0: refused
    } cases[] = {
        {3, 4194304, 6647815},
        {3, 4194305, 0},
        {7, 2097152, 5887450},
        {7, 2097153, 0},
    };
    for (const Case& c : cases) {
        PyResult r = py_pow(py_int(c.base), py_int(c.e));
        if (c.bits == 0) {
            EXPECT_EQ(result_text(r), kTooBig) << c.base << " ** " << c.e;
        } else {
            ASSERT_TRUE(r.ok()) << c.base << " ** " << c.e;
            // Compares only the bit length, which is exact for base 2; the decimal text would run
            // to about two million digits.
            EXPECT_EQ(mpz_sizeinbase(r.value().big().get_mpz_t(), 2), c.bits);
        }
    }
    EXPECT_EQ(result_text(bigint_pow(mpz_class(5), 0)), "int 1");
    // The largest unsigned exponent, 2^64 - 1, is odd, so -1 stays -1. The next line uses the same
    // exponent with base 2, where the size limit applies.
    EXPECT_EQ(result_text(bigint_pow(mpz_class(-1), std::numeric_limits<std::uint64_t>::max())), "int -1");
    EXPECT_EQ(result_text(bigint_pow(mpz_class(2), std::numeric_limits<std::uint64_t>::max())), kTooBig);
}

// A negative exponent leaves the integers for floats, so the base must fit a double: 2^64 does,
// 2^2000 does not and overflows. An exponent too large for a machine int is still accepted where
// the result stays small, as with bases 0, 1 and -1, or vanishes, as in 2 ** -(2^70).
TEST(Power, BigIntegers) {
    run_cases({
        {pow2(64), py_int(2), "bigint 340282366920938463463374607431768211456"},
        {pow2(64), py_int(-1), "float 5.421010862427522e-20"},
        {pow2(2000), py_int(-1), "Overflow"},
        {py_int(2), pow2(70), kTooBig},
        {py_int(1), pow2(70), "int 1"},
        {py_int(0), pow2(70), "int 0"},
        {py_int(-1), pow2(70), "int 1"},
        {py_int(-1), int_value(mpz_class(pow2(70).big() + 1)), "int -1"},
        {py_int(2), pow2(70, -1), "float 0.0"},
        {pow2(64), pow2(64), kTooBig},
    });
}

// A negative base with a fractional exponent gives the principal complex root, so -8 ** (1/3) is
// near 1+1.732j and not -2. A finite power too large for a double is an error, whereas one too
// small quietly becomes 0.0 and infinite operands may give inf. 2^1100 ** 0.5 overflows although
// 2^550 would fit, because the base is converted first.
TEST(Power, Floats) {
    run_cases({
        {py_float(-8.0), py_float(1.0 / 3.0), "complex (1.0000000000000002+1.7320508075688772j)"},
        {py_float(-8.0), py_float(2.0), "float 64.0"},
        {py_float(0.0), py_float(-1.0), "ZeroDivision"},
        {py_float(-0.0), py_int(-3), "ZeroDivision"},
        {py_float(10.0), py_int(400), "Overflow"},
        {py_int(10), py_float(-400.0), "float 0.0"},
        {py_float(kNan), py_int(0), "float 1.0"},
        {py_float(kNan), py_float(-0.0), "float 1.0"},
        {py_float(1.0), py_float(kNan), "float 1.0"},
        {py_float(2.0), py_float(kNan), "float nan"},
        {py_float(kNan), py_int(1), "float nan"},
        {py_float(0.0), py_float(-INFINITY), "float inf"},
        {py_float(-2.0), py_float(INFINITY), "float inf"},
        {py_float(INFINITY), py_int(2), "float inf"},
        {py_int(2), py_float(0.5), "float 1.4142135623730951"},
        {pow2(1100), py_float(0.5), "Overflow"},
        {new_str("a"), py_int(2), "Type(\"unsupported operand for **\")"},
        {py_none(), py_float(1.0), "Type(\"unsupported operand for **\")"},
    });
}

// Small whole exponents give exact parts where the arithmetic allows: (1+2j) ** 2 is -3+4j, and
// times 1+2j that makes -11-2j. (0.5+0.5j) ** 100 is -(2^-50), about -8.88e-16, a true value and
// not rounding noise.
TEST(Power, Complex) {
    run_cases({
        {py_complex(1, 1), py_int(2), "complex 2j"},
        {py_complex(1, 2), py_int(3), "complex (-11-2j)"},
        {py_complex(1, 2), py_int(-3), "complex (-0.08800000000000001+0.016j)"},
        {py_complex(1, 1), py_int(-2), "complex -0.5j"},
        {py_complex(0.5, 0.5), py_int(100), "complex (-8.881784197001252e-16+0j)"},
        {py_complex(0, 0), py_int(-1), "ZeroDivision"},
        {py_complex(0, 0), py_int(0), "complex (1+0j)"},
        {py_complex(0, 0), py_complex(0, 1), "ZeroDivision"},
        {py_complex(0, 0), py_float(0.5), "complex 0j"},
        {py_complex(0, 1), py_complex(0, 1), "complex (0.20787957635076193+0j)"},
        {py_complex(2, 0), py_float(0.5), "complex (1.4142135623730951+0j)"},
        {py_int(2), py_complex(1, 0), "complex (2+0j)"},
        {py_complex(1e200, 0), py_int(2), "Overflow"},
        {py_complex(1e200, 1), py_float(2.5), "Overflow"},
        {frac(1, 2), py_complex(2, 0), "complex (0.25+0j)"},
    });
}

// The exponent decides the path. A Fraction with denominator 1 counts as an integer, so 2 ** 10/1
// is an int and 2 ** -1/1 stays exact as 1/2, unlike 2 ** -1 with plain ints, which is a float.
// Any other Fraction exponent goes through floats or complex. Two limits apply: an exponent of
// 100001 is refused as such, while 2^100 ** 100000 passes that test and fails on its 10 million
// bits.
TEST(Power, Fractions) {
    run_cases({
        {frac(2, 1), frac(3, 1), "Fraction Fraction(8, 1)"},
        {py_int(4), frac(1, 2), "float 2.0"},
        {py_int(2), frac(-1, 1), "Fraction Fraction(1, 2)"},
        {py_int(2), frac(10, 1), "int 1024"},
        {pow2(64), frac(-1, 1), "Fraction Fraction(1, 18446744073709551616)"},
        {frac(2, 3), py_int(-2), "Fraction Fraction(9, 4)"},
        {frac(0, 1), py_int(-1), "ZeroDivision"},
        {frac(2, 1), py_int(100001), "Unsupported(\"an exact power beyond 100000\")"},
        {py_int(2), new_fraction(mpq_class(pow2(70).big())), kTooBig},
        {frac(1, 2), py_float(0.5), "float 0.7071067811865476"},
        {frac(1, 4), frac(1, 2), "float 0.5"},
        {frac(-8, 1), frac(1, 3), "complex (1.0000000000000002+1.7320508075688772j)"},
        {py_float(2.0), frac(3, 1), "float 8.0"},
        {frac(1, 2), pow2(70), "float 0.0"},
        {new_str("a"), frac(1, 1), "Type(\"unsupported operand for **\")"},
        {frac(1, 2), new_str("a"), "Type(\"a number is required\")"},
        // Bounded before the power is built, like integer powers.
        {new_fraction(mpq_class(pow2(100).big())), py_int(100000), kTooBig},
    });
}

TEST(Power, TakesNoStep) {
    // Sets the limit to the steps already counted, so a single further step would trip it.
    set_step_limit(step_count());
    // A hit left over from earlier work would otherwise make the check below fail.
    clear_step_limit_hit();
    EXPECT_EQ(result_text(py_pow(py_int(2), py_int(3))), "int 8");
    EXPECT_EQ(result_text(py_pow(py_float(2), py_float(0.5))), "float 1.4142135623730951");
    EXPECT_FALSE(step_limit_hit());
    // The limit outlives this test, so it must be lifted for the tests that follow. The EXPECT
    // macros above do not return early, which means this line is reached even when they fail.
    clear_step_limit();
}

}  // namespace
}  // namespace qn
