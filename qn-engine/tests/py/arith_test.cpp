/*
 * Runs the engine's Python-style operators on chosen operands and compares each outcome, value or
 * error, with a line of expected text. Most tests hand a table to run_cases, which calls the
 * operation through a function pointer and formats the result with result_text. That text starts
 * with the result's kind, so "int 3" and "float 3.0" differ and the tables pin types as well as
 * values. Object identity, bit lengths, signed zeros and the step counter are checked by direct
 * calls. The step counter and its limit outlive a single call, so the budget test counts from a
 * starting value and clears the limit before it ends.
 */
#include "qn/py/arith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "qn/py/budget.h"
#include "result_text.h"

namespace qn {
namespace {

using test::frac;
using test::kNan;
using test::pow2;
using test::result_text;

// The magnitude of kMin is 2^63, one more than kMax. Negating it, subtracting it from zero or
// multiplying it by -1 therefore has to leave the 64-bit kind, which several tables rely on.
const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

using BinaryOp = PyResult (*)(const PyValue&, const PyValue&);

// One row of a table: op is applied as op(a, b), so a is the left operand. The label is printed on
// a mismatch and takes no part in the comparison.
struct BinaryCase {
    const char* what;
    BinaryOp op;
    PyValue a, b;
    // Holds the text of an error as well as of a value, so rows that must fail sit in the same
    // table as rows that must succeed.
    const char* want;
};

// Uses EXPECT rather than ASSERT, so one bad row is reported with its label and the remaining rows
// still run.
void run_cases(std::initializer_list<BinaryCase> cases) {
    for (const BinaryCase& c : cases) EXPECT_EQ(result_text(c.op(c.a, c.b)), c.want) << c.what;
}

// With an empty brace list this gives an empty list, which the set difference rows use as a right
// operand that removes nothing.
PyValue ints(std::initializer_list<std::int64_t> xs) {
    ValueVec v;
    for (auto x : xs) v.push_back(py_int(x));
    return new_list(std::move(v));
}

// The 64-bit border is crossed in both directions. A result outside the range becomes a bigint,
// and one that fits again must come back as an int: 2^63 is a bigint, but 2^63 - 1 equals kMax and
// has to print as "int". The last two rows mix a bigint with a float. 2^70 - 1.5 loses the 1.5,
// because doubles near 2^70 lie more than 100,000 apart, and 2^1100 is above the largest double,
// so it gives Overflow.
TEST(Arith, IntegersOverflowIntoBigIntsAndBack) {
    run_cases({
        {"2^62 + 2^62", py_add, pow2(62), pow2(62), "bigint 9223372036854775808"},
        {"max + 1", py_add, py_int(kMax), py_int(1), "bigint 9223372036854775808"},
        {"min + -1", py_add, py_int(kMin), py_int(-1), "bigint -9223372036854775809"},
        {"True + True", py_add, py_bool(true), py_bool(true), "int 2"},
        {"2^63 - 1 back to int", py_sub, pow2(63), py_int(1), "int 9223372036854775807"},
        {"min - 1", py_sub, py_int(kMin), py_int(1), "bigint -9223372036854775809"},
        {"0 - min", py_sub, py_int(0), py_int(kMin), "bigint 9223372036854775808"},
        {"min * -1", py_mul, py_int(kMin), py_int(-1), "bigint 9223372036854775808"},
        {"3 * 2^62", py_mul, py_int(3), pow2(62), "bigint 13835058055282163712"},
        {"2^70 * -3", py_mul, pow2(70), py_int(-3), "bigint -3541774862152233910272"},
        {"2^63 * 0", py_mul, pow2(63), py_int(0), "int 0"},
        {"2^64 - 2^64", py_sub, pow2(64), pow2(64), "int 0"},
        {"2^70 - 1.5", py_sub, pow2(70), py_float(1.5), "float 1.1805916207174113e+21"},
        {"2^1100 + 1.0", py_add, pow2(1100), py_float(1.0), "Overflow"},
    });
}

TEST(Arith, MixedKindsAndSequences) {
    run_cases({
        {"True * 3.5", py_mul, py_bool(true), py_float(3.5), "float 3.5"},
        {"1 + 2.5", py_add, py_int(1), py_float(2.5), "float 3.5"},
        {"(1+2j) + 1", py_add, py_complex(1, 2), py_int(1), "complex (2+2j)"},
        {"(1+1j) * (1-1j)", py_mul, py_complex(1, 1), py_complex(1, -1), "complex (2+0j)"},
        {"5.0 - True", py_sub, py_float(5.0), py_bool(true), "float 4.0"},
        {"str + str", py_add, new_str("ab"), new_str("c"), "str 'abc'"},
        {"list + list", py_add, ints({1, 2}), ints({3}), "list [1, 2, 3]"},
        {"tuple + tuple", py_add, new_tuple({py_int(1)}), new_tuple({py_int(2)}), "tuple (1, 2)"},
        {"list + tuple", py_add, ints({1}), new_tuple({py_int(2)}), "Type(\"unsupported operand for +\")"},
        {"None + 1", py_add, py_none(), py_int(1), "Type(\"unsupported operand for +\")"},
        {"str + int", py_add, new_str("a"), py_int(1), "Type(\"unsupported operand for +\")"},
        {"ab * 3", py_mul, new_str("ab"), py_int(3), "str 'ababab'"},
        {"3 * ab", py_mul, py_int(3), new_str("ab"), "str 'ababab'"},
        {"ab * 0", py_mul, new_str("ab"), py_int(0), "str ''"},
        {"ab * -2", py_mul, new_str("ab"), py_int(-2), "str ''"},
        {"ab * True", py_mul, new_str("ab"), py_bool(true), "Type(\"unsupported operand for *\")"},
        {"ab * 2^70", py_mul, new_str("ab"), pow2(70), "Type(\"unsupported operand for *\")"},
        {"[1] * 3", py_mul, ints({1}), py_int(3), "list [1, 1, 1]"},
        {"2 * [1, 2]", py_mul, py_int(2), ints({1, 2}), "list [1, 2, 1, 2]"},
        {"[1] * -1", py_mul, ints({1}), py_int(-1), "list []"},
        {"(1,) * 2", py_mul, new_tuple({py_int(1)}), py_int(2), "Type(\"unsupported operand for *\")"},
        {"[1,2,2,3] - [2]", py_sub, ints({1, 2, 2, 3}), ints({2}), "set {1, 3}"},
        {"{1,2} - [1]", py_sub, new_set({py_int(1), py_int(2)}), ints({1}), "set {2}"},
        {"[1, 1.0, True] - []", py_sub, new_list({py_int(1), py_float(1.0), py_bool(true)}), ints({}), "set {1}"},
        {"[2.0] - {2}", py_sub, new_list({py_float(2.0)}), new_set({py_int(2)}), "set set()"},
        {"1 - str", py_sub, py_int(1), new_str("a"), "Type(\"unsupported operand for -\")"},
    });
}

// Lists are mutable, so + and * must return a new list even when its contents equal the operand,
// as in a * 1. If the payload were shared, a later change to one value would show through the
// other.
TEST(Arith, SequenceResultsAreNewAndBounded) {
    PyValue a = ints({1, 2});
    PyValue sum = py_add(a, ints({3})).value();
    EXPECT_FALSE(sum.same_payload(a));
    EXPECT_EQ(a.list().items.size(), 2u);
    PyValue twice = py_mul(a, py_int(1)).value();
    EXPECT_FALSE(twice.same_payload(a));

    // The cap is 100,000,000 items. Two characters times 50,000,001 make 100,000,002, just past
    // it. Two characters times kMax do not even fit in a signed 64-bit integer, so a length check
    // that wraps around would let that row through. The empty text times kMax must succeed,
    // because the size of the result decides and not the repeat count.
    const char* too_big = "Unsupported(\"a sequence beyond 100000000 items\")";
    run_cases({
        {"text past the cap", py_mul, new_str("ab"), py_int(50000001), too_big},
        {"text by the largest int", py_mul, py_int(kMax), new_str("ab"), too_big},
        {"list past the cap", py_mul, ints({1, 2}), py_int(50000001), too_big},
        {"list by the largest int", py_mul, ints({1}), py_int(kMax), too_big},
        {"empty text by the largest int", py_mul, new_str(""), py_int(kMax), "str ''"},
    });
    // Half the cap, so that half + half lands exactly on 100,000,000 characters. The limit is
    // inclusive: that sum must succeed, and one more character must be refused.
    PyValue half = py_mul(new_str("x"), py_int(50000000)).value();
    PyResult full = py_add(half, half);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().text().size(), kMaxSequenceItems);
    // The inner sum has 50,000,001 characters, well within the cap, so taking its value is valid.
    // The refusal has to come from the outer addition.
    EXPECT_EQ(result_text(py_add(half, py_add(half, new_str("y")).value())), too_big);
}

// The product of 2^2097152 and 2^2097151 is 2^4194303, which has 4,194,304 bits and is accepted.
// Raising the second exponent by one gives 4,194,305 bits and is refused. The small factor counts
// too: 3 * 2^4194303 needs one bit more than 2^4194303 does.
TEST(Arith, BigIntProductSizeLimit) {
    // 4,194,304 bits is the largest product; the check comes before GMP allocates.
    PyResult ok = py_mul(pow2(2097152), pow2(2097151));
    // ASSERT leaves the test here on failure, so the next line does not ask a failed result for
    // its value.
    ASSERT_TRUE(ok.ok());
    // For base 2 mpz_sizeinbase is exact, not an estimate, so this compares the true bit length.
    EXPECT_EQ(mpz_sizeinbase(ok.value().big().get_mpz_t(), 2), 4194304u);
    const char* refused = "Unsupported(\"an integer beyond 64 bits\")";
    run_cases({
        {"one bit past", py_mul, pow2(2097152), pow2(2097152), refused},
        {"far past", py_mul, pow2(4000000), pow2(4000000), refused},
        {"int times huge", py_mul, py_int(3), pow2(4194303), refused},
    });
}

// True division gives a float even for two ints. Plain ints pass through doubles, so 2^53 + 1 is
// first rounded to 9007199254740992. With two integers a huge operand need not overflow: 2^100 /
// 2^98 is 4.0 and 1 / 2^1100 is 0.0. With a float on one side the bigint must fit in a double,
// hence Overflow for 1.0 / 2^1100. A zero divisor is reported ahead of an overflowing dividend,
// and -0.0 counts as zero.
TEST(Arith, Division) {
    run_cases({
        {"1 / 0", py_truediv, py_int(1), py_int(0), "ZeroDivision"},
        {"1.0 / 0.0", py_truediv, py_float(1.0), py_float(0.0), "ZeroDivision"},
        {"1 / -0.0", py_truediv, py_int(1), py_float(-0.0), "ZeroDivision"},
        {"1 / nan", py_truediv, py_int(1), py_float(kNan), "float nan"},
        {"7 / 2", py_truediv, py_int(7), py_int(2), "float 3.5"},
        {"1 / 3", py_truediv, py_int(1), py_int(3), "float 0.3333333333333333"},
        {"(2^53+1) / 1 through doubles", py_truediv, py_int((1LL << 53) + 1), py_int(1), "float 9007199254740992.0"},
        {"2^1100 / 3", py_truediv, pow2(1100), py_int(3), "Overflow"},
        {"2^100 / 2^98", py_truediv, pow2(100), pow2(98), "float 4.0"},
        {"1 / 2^1100", py_truediv, py_int(1), pow2(1100), "float 0.0"},
        {"2^64 / 0", py_truediv, pow2(64), py_int(0), "ZeroDivision"},
        {"2^1100 / 0.0: divisor first", py_truediv, pow2(1100), py_float(0.0), "ZeroDivision"},
        {"1.0 / 2^1100: divisor's error", py_truediv, py_float(1.0), pow2(1100), "Overflow"},
        {"(1+2j) / (3+4j)", py_truediv, py_complex(1, 2), py_complex(3, 4), "complex (0.44+0.08j)"},
        {"1j / 0", py_truediv, py_complex(0, 1), py_int(0), "ZeroDivision"},
        // A NaN imaginary divisor is not a zero divisor.
        {"(1+1j) / nanj", py_truediv, py_complex(1, 1), py_complex(0, kNan), "complex (nan+nanj)"},
        {"str / 1", py_truediv, new_str("a"), py_int(1), "Type(\"unsupported operand for /\")"},
    });
}

// The quotient rounds toward negative infinity and the remainder takes the divisor's sign, unlike
// C++ integer division, which truncates. So -7 // 2 is -4 and -7 % 2 is 1, since -4 * 2 + 1 = -7.
// In C++ both kMin / -1 and kMin % -1 are undefined, so that pair needs its own handling. A float
// remainder may round up to the divisor itself: -1e-300 % 1.0 is 1.0 - 1e-300, whose nearest
// double is 1.0.
TEST(Arith, FloorDivisionAndRemainder) {
    run_cases({
        {"7 // 2", py_floordiv, py_int(7), py_int(2), "int 3"},
        {"-7 // 2", py_floordiv, py_int(-7), py_int(2), "int -4"},
        {"7 // -2", py_floordiv, py_int(7), py_int(-2), "int -4"},
        {"-7.0 // 2", py_floordiv, py_float(-7.0), py_int(2), "float -4.0"},
        {"-0.0 // 5.0", py_floordiv, py_float(-0.0), py_float(5.0), "float -0.0"},
        {"5.5 // -2", py_floordiv, py_float(5.5), py_int(-2), "float -3.0"},
        {"1e308 // 1e-308", py_floordiv, py_float(1e308), py_float(1e-308), "float inf"},
        {"7.5 // 0", py_floordiv, py_float(7.5), py_int(0), "ZeroDivision"},
        {"min // -1", py_floordiv, py_int(kMin), py_int(-1), "bigint 9223372036854775808"},
        {"-2^70 // 3", py_floordiv, pow2(70, -1), py_int(3), "bigint -393530540239137101142"},
        {"2^70 // -2^64", py_floordiv, pow2(70), pow2(64, -1), "int -64"},
        {"2^70 // 0", py_floordiv, pow2(70), py_int(0), "ZeroDivision"},
        {"complex // 1", py_floordiv, py_complex(1, 1), py_int(1), "Type(\"unsupported operand for //\")"},
        {"-7 % 2", py_mod, py_int(-7), py_int(2), "int 1"},
        {"7 % -2", py_mod, py_int(7), py_int(-2), "int -1"},
        {"-0.0 % 5.0", py_mod, py_float(-0.0), py_float(5.0), "float 0.0"},
        {"0.0 % -5.0", py_mod, py_float(0.0), py_float(-5.0), "float -0.0"},
        {"5.5 % -2", py_mod, py_float(5.5), py_int(-2), "float -0.5"},
        {"-1e-300 % 1.0", py_mod, py_float(-1e-300), py_float(1.0), "float 1.0"},
        {"7 % 0", py_mod, py_int(7), py_int(0), "ZeroDivision"},
        {"7.0 % -0.0", py_mod, py_float(7.0), py_float(-0.0), "ZeroDivision"},
        {"min % -1", py_mod, py_int(kMin), py_int(-1), "int 0"},
        {"2^70 % -3", py_mod, pow2(70), py_int(-3), "int -2"},
        {"str % 1", py_mod, new_str("%s"), py_int(1), "Type(\"unsupported operand for %\")"},
    });
}

// With an int or another Fraction the result stays exact and remains a Fraction even when the
// denominator becomes 1, while // yields an int. A float operand turns the result into a float,
// and a complex one into a complex. For 7/3 and -1/2 the true quotient is -14/3, whose floor is
// -5, and the remainder is 7/3 - 5/2 = -1/6, with the divisor's sign.
TEST(Arith, FractionsStayExact) {
    run_cases({
        {"1/3 / 2", py_truediv, frac(1, 3), py_int(2), "Fraction Fraction(1, 6)"},
        {"1/2 + 0.25", py_add, frac(1, 2), py_float(0.25), "float 0.75"},
        {"1/3 * 3 stays a Fraction", py_mul, frac(1, 3), py_int(3), "Fraction Fraction(1, 1)"},
        {"1/3 + 1/6", py_add, frac(1, 3), frac(1, 6), "Fraction Fraction(1, 2)"},
        {"7/2 // 1", py_floordiv, frac(7, 2), py_int(1), "int 3"},
        {"-7/2 % 2", py_mod, frac(-7, 2), py_int(2), "Fraction Fraction(1, 2)"},
        {"7/3 // -1/2", py_floordiv, frac(7, 3), frac(-1, 2), "int -5"},
        {"7/3 % -1/2", py_mod, frac(7, 3), frac(-1, 2), "Fraction Fraction(-1, 6)"},
        {"2.5 % 1/2", py_mod, py_float(2.5), frac(1, 2), "float 0.0"},
        {"1/3 / 0", py_truediv, frac(1, 3), py_int(0), "ZeroDivision"},
        {"1/3 // 0", py_floordiv, frac(1, 3), py_int(0), "ZeroDivision"},
        {"1/3 % Fraction 0", py_mod, frac(1, 3), frac(0, 1), "ZeroDivision"},
        {"1 + 1/3 * 1j", py_add, py_int(1), py_complex(0, 1.0 / 3.0), "complex (1+0.3333333333333333j)"},
        {"1/3 * 1j", py_mul, frac(1, 3), py_complex(0, 1), "complex 0.3333333333333333j"},
        {"1/2 // 1j", py_floordiv, frac(1, 2), py_complex(0, 1), "Type(\"unsupported operand for //\")"},
        {"1/2 + str", py_add, frac(1, 2), new_str("a"), "Type(\"unsupported operand for +\")"},
        {"1/2 * 2^4194304", py_mul, frac(1, 2), pow2(4194304), "Unsupported(\"an integer beyond 64 bits\")"},
    });
}

// Negation can change the kind in both directions: 2^63 is a bigint whose negative fits as an int,
// and kMin is an int whose negative does not. A bool becomes an int, and 0.0 must turn into -0.0.
TEST(Arith, Negation) {
    struct Case {
        PyValue a;
        const char* want;
    } cases[] = {
        {pow2(63), "int -9223372036854775808"},
        {py_int(kMin), "bigint 9223372036854775808"},
        {py_bool(false), "int 0"},
        {py_bool(true), "int -1"},
        {py_float(0.0), "float -0.0"},
        {py_complex(1, -2), "complex (-1+2j)"},
        {frac(1, 3), "Fraction Fraction(-1, 3)"},
        {pow2(70), "bigint -1180591620717411303424"},
        {py_none(), "Type(\"unsupported operand for unary -\")"},
        {new_str("a"), "Type(\"unsupported operand for unary -\")"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_text(py_neg(c.a)), c.want) << repr(c.a);
}

// Containers compare with ==, so 2 is found in [1, 2.0] and True in {1}. A dict is searched by
// key: 1.0 finds the key 1, but the stored value 'one' is not found. For text the test is for a
// substring, so 'ac' is not in 'abc', although both letters are.
TEST(Arith, Membership) {
    PyValue dict = new_dict({{py_int(1), new_str("one")}});
    struct Case {
        PyValue container, x;
        const char* want;
    } cases[] = {
        {new_list({py_int(1), py_float(2.0)}), py_int(2), "true"},
        {new_tuple({py_int(1), py_int(2)}), py_int(3), "false"},
        {new_set({py_int(1)}), py_bool(true), "true"},
        {new_str("abc"), new_str("b"), "true"},
        {new_str("abc"), new_str("ac"), "false"},
        {new_str(""), new_str(""), "true"},
        {new_str("caf\xc3\xa9"), new_str("\xc3\xa9"), "true"},
        {dict, py_float(1.0), "true"},
        {dict, new_str("one"), "false"},
        {new_str("abc"), py_int(1), "Type(\"a str is required\")"},
        {py_int(5), py_int(1), "Type(\"object is not iterable\")"},
    };
    for (const Case& c : cases) {
        Result<bool> r = py_contains(c.container, c.x);
        // Folds both outcomes into one string, so rows that expect an error and rows that expect a
        // truth value share the same comparison.
        EXPECT_EQ(r.ok() ? (r.value() ? "true" : "false") : py_error_debug(r.error()), c.want)
            << repr(c.x) << " in " << repr(c.container);
    }
}

// The magnitude comes from the first argument and the sign from the sign bit of the second, so
// -0.0 and a negative NaN count as negative. Both pass through doubles, which makes the result a
// float even for two ints and makes 2^1100 overflow.
TEST(Arith, Copysign) {
    run_cases({
        {"copysign(3, -0.0)", py_copysign, py_int(3), py_float(-0.0), "float -3.0"},
        {"copysign(-2.5, 1)", py_copysign, py_float(-2.5), py_int(1), "float 2.5"},
        {"copysign(1, -nan)", py_copysign, py_int(1), py_float(-kNan), "float -1.0"},
        {"copysign(nan, -1)", py_copysign, py_float(kNan), py_int(-1), "float nan"},
        {"copysign(str, 1)", py_copysign, new_str("a"), py_int(1), "Type(\"a number is required\")"},
        {"copysign(1, 2^1100)", py_copysign, py_int(1), pow2(1100), "Overflow"},
    });
}

// Covers the corners where a zero or an infinity carries a sign. A zero remainder takes the
// divisor's sign, so -0.0 by 5.0 gives 0.0 and 0.0 by -5.0 gives -0.0. For -1.0 by infinity the
// floor is -1, and the remainder becomes infinity.
TEST(Arith, FloatDivmodSignsOfZeros) {
    struct Case {
        double x, y, div, mod;
    } cases[] = {
        {7.0, 2.0, 3.0, 1.0},
        {-7.0, 2.0, -4.0, 1.0},
        {7.0, -2.0, -4.0, -1.0},
        {-0.0, 5.0, -0.0, 0.0},
        {0.0, -5.0, -0.0, -0.0},
        {1.0, INFINITY, 0.0, 1.0},
        {-1.0, INFINITY, -1.0, INFINITY},
    };
    for (const Case& c : cases) {
        FloatDivMod r = float_divmod(c.x, c.y).value();
        // The sign bits are compared separately because -0.0 == 0.0 holds, so the value checks
        // alone would accept a zero of the wrong sign.
        EXPECT_EQ(std::signbit(r.floordiv), std::signbit(c.div)) << c.x << " // " << c.y;
        EXPECT_EQ(r.floordiv, c.div) << c.x << " // " << c.y;
        EXPECT_EQ(std::signbit(r.mod), std::signbit(c.mod)) << c.x << " % " << c.y;
        EXPECT_EQ(r.mod, c.mod) << c.x << " % " << c.y;
    }
    EXPECT_EQ(float_divmod(1.0, -0.0).error().kind, ErrorKind::ZeroDivision);
}

// Squaring the inputs directly would overflow for 1e308 and underflow to zero for 5e-324, so those
// rows demand scaling. Two of the smallest subnormals give about 1.41 units, which rounds back to
// one. An infinite argument wins even over NaN.
TEST(Arith, HypotMatchesCorrectlyRoundedReference) {
    // Reference values from CPython's math.hypot.
    struct Case {
        // The hexadecimal rows spell out the bits of each double, so no decimal rounding blurs the
        // inputs or the expected value.
        double x, y, want;
    } cases[] = {
        {3, 4, 5},
        {1e308, 1e308, 1.4142135623730951e+308},
        {5e-324, 5e-324, 5e-324},
        {1e-310, 3e-310, 3.1622776601684e-310},
        {0.1, 0.2, 0.223606797749979},
        {-0x1.0a0bd37c59cc6p+837, 0x1.dab5d163e9363p+839, 0x1.df58d7a2da4e0p+839},
        {-0x1.0fb99e816193ep+930, -0x1.07511d70d8f7ap+936, 0x1.0759e0826239bp+936},
        {-0x1.b867cc59744a4p-437, -0x1.65802056ab16bp-437, 0x1.1b9efc5f2c105p-436},
        {-0x1.d88664de420bbp+766, 0x1.7690da1210cb3p+759, 0x1.d888b6b111e5ap+766},
        {0x1.f70e2607ac305p+279, 0x1.6d4f8a3e8bf25p+286, 0x1.6d54f3ae22b84p+286},
        {0x1.0dc8144958168p-1015, 0x0.e516303a1d837p-1022, 0x1.0dc99957cae9ap-1015},
        {-0x1.314e090d62383p-419, 0x1.6a226a0933e4bp-413, 0x1.6a2a75182814bp-413},
        {-0x1.c09d6c41f64cfp+514, -0x1.e70bd56a0dfe2p+519, 0x1.e73f7997c23dap+519},
        {0x1.4d4df2db86f47p+700, -0x1.631bc12d43cf8p+699, 0x1.79a5ac5077104p+700},
        {-0x1.d8b1f2e0425d4p-786, -0x1.42b824358c26cp-789, 0x1.da69cdeca3ce4p-786},
        {0.0, -0.0, 0.0},
        {INFINITY, kNan, INFINITY},
        {kNan, -INFINITY, INFINITY},
    };
    // The comparison is exact, with no tolerance: a result that is off in the last bit fails.
    for (const Case& c : cases) EXPECT_EQ(float_hypot(c.x, c.y), c.want) << c.x << ", " << c.y;
    EXPECT_TRUE(std::isnan(float_hypot(kNan, 1.0)));
}

// The operators + - * / are charged as they start, before the operand kinds are judged, which is
// why a type error costs a step as well.
TEST(Arith, StepBudget) {
    // The counter may already stand above zero when this test runs, so the checks are relative to
    // this value.
    const std::uint64_t start = step_count();
    EXPECT_FALSE(py_add(new_str("a"), py_int(1)).ok());  // a failing operation still counts
    EXPECT_EQ(step_count(), start + 1);
    // A Fraction with a float is applied again to two floats: a second step.
    EXPECT_TRUE(py_mul(frac(1, 2), py_float(2.0)).ok());
    // One step from the failed addition plus two from the multiplication.
    EXPECT_EQ(step_count(), start + 3);
    // // % ** and unary minus are free.
    EXPECT_TRUE(py_floordiv(py_int(7), py_int(2)).ok());
    EXPECT_TRUE(py_mod(py_int(7), py_int(2)).ok());
    EXPECT_TRUE(py_neg(py_int(7)).ok());
    EXPECT_EQ(step_count(), start + 3);

    // Leaves room for exactly three more steps. The three operations below use them up and must
    // still succeed, so reaching the limit is allowed and going past it is not.
    set_step_limit(step_count() + 3);
    // The flag is cleared first so that the later check sees only what happens under this limit.
    clear_step_limit_hit();
    const std::function<PyResult()> counted[] = {
        [] { return py_add(py_int(1), py_int(2)); },
        [] { return py_sub(py_float(1), py_float(2)); },
        [] { return py_truediv(py_int(1), py_int(2)); },
    };
    for (const auto& f : counted) EXPECT_TRUE(f().ok());
    EXPECT_FALSE(step_limit_hit());
    // Past the limit the budget's error comes before any other, even a type error.
    EXPECT_EQ(result_text(py_mul(new_str("a"), new_str("b"))), "Unsupported(\"work limit\")");
    EXPECT_EQ(result_text(py_add(py_int(1), py_int(1))), "Unsupported(\"work limit\")");
    EXPECT_TRUE(step_limit_hit());
    // Floor division is not charged, so it still works after the limit has been passed.
    EXPECT_TRUE(py_floordiv(py_int(1), py_int(1)).ok());
    // The limit is not tied to this test's scope. Left in place, it would make later charged
    // operations fail with the work limit error.
    clear_step_limit();
    clear_step_limit_hit();
    EXPECT_TRUE(py_add(py_int(1), py_int(1)).ok());
}

}  // namespace
}  // namespace qn
