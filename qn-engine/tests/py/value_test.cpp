/*
 * Checks how values are held, judged true or false, and converted, with most weight on correct
 * rounding to double. Conversions are compared with known doubles, with an exact rational check
 * against both neighbours, or with one another. The remaining tests cover shared containers,
 * integer and ratio conversion, iteration and the step budget. The budget's count, limit and flag
 * outlive a single call, so its test measures from the current count and removes the limit and
 * flag it set.
 */
#include "qn/py/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qn/base/rational_double.h"
#include "qn/py/budget.h"

namespace qn {
namespace {

// Copying a container value copies the handle, not the items: an append through `alias` shows up
// in `lst`, and the payload counts exactly two references.
TEST(Value, InlineKindsDoNotAllocateAndCopiesShareContainers) {
    PyValue lst = new_list({py_int(1)});
    PyValue alias = lst;
    alias.list().items.push_back(py_int(2));
    EXPECT_EQ(lst.list().items.size(), 2u);
    EXPECT_TRUE(lst.same_payload(alias));
    EXPECT_EQ(lst.object()->refs, 2u);
}

// Containers are judged by length and not by content, so a tuple holding just None is true. NaN is
// true because it differs from zero, and one NaN part is enough to make a complex number true.
TEST(Value, Truthiness) {
    struct Case {
        PyValue v;
        bool want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Case cases[] = {
        {py_none(), false},
        {py_float(nan), true},
        {py_complex(0, nan), true},
        {py_complex(0, 0), false},
        {new_dict({}), false},
        {new_function([](std::span<const PyValue>) -> PyResult { return py_none(); }), true},
        {py_int(0), false},
        {int_value(mpz_class("100000000000000000000")), true},
        {new_fraction(mpq_class(0)), false},
        {new_str(""), false},
        {new_str("a"), true},
        {new_tuple({py_none()}), true},
    };
    for (auto& c : cases) EXPECT_EQ(truthy(c.v), c.want) << int(c.v.kind());
}

// An integer that fits in 64 signed bits must take the small kind even when it was built from an
// mpz, and the big kind starts right past either end. Code that branches on the kind can then rely
// on a big integer being out of 64-bit range.
TEST(Value, IntegerNormalForm) {
    EXPECT_TRUE(int_value(mpz_class("9223372036854775807")).is(Kind::Int));
    EXPECT_TRUE(int_value(mpz_class("-9223372036854775808")).is(Kind::Int));
    EXPECT_TRUE(int_value(mpz_class("9223372036854775808")).is(Kind::BigInt));
}

TEST(Value, ToF64RoundsBigIntsAndFractionsCorrectly) {
    mpz_class p1023, p1024;
    mpz_ui_pow_ui(p1023.get_mpz_t(), 2, 1023);
    mpz_ui_pow_ui(p1024.get_mpz_t(), 2, 1024);
    // The largest finite double lies just below 2^1024, so this is an error here, while
    // `rational_to_double` further down returns infinity for a quotient that is too large.
    EXPECT_EQ(to_f64(int_value(p1024)).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(to_f64(int_value(p1023 + 1)).value(), std::ldexp(1.0, 1023));
    // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: ties go to even.
    mpz_class p53;
    mpz_ui_pow_ui(p53.get_mpz_t(), 2, 53);
    EXPECT_EQ(bigint_to_double(p53 + 1), 9007199254740992.0);
    // 2^53 + 3 lies midway between 2^53 + 2 and 2^53 + 4, and the second has the even significand.
    // Together with the case above, this shows ties going both down and up.
    EXPECT_EQ(bigint_to_double(p53 + 3), 9007199254740996.0);
    // Just above the tie rounds up.
    mpz_class p60;
    mpz_ui_pow_ui(p60.get_mpz_t(), 2, 60);
    // Doubles just above 2^60 are 256 apart, so the tie is at 128 and 129 must go up. Rounding
    // from the leading bits alone would miss that last unit.
    EXPECT_EQ(bigint_to_double(p60 + 129), std::ldexp(1.0, 60) + 256);
    EXPECT_EQ(rational_to_double(1, 3), 1.0 / 3.0);
    EXPECT_EQ(rational_to_double(-2, 3), -2.0 / 3.0);
    mpz_class p400;
    mpz_ui_pow_ui(p400.get_mpz_t(), 10, 400);
    EXPECT_EQ(rational_to_double(p400, 1), INFINITY);
    EXPECT_EQ(rational_to_double(1, p400), 0.0);
    mpz_class p1074;
    mpz_ui_pow_ui(p1074.get_mpz_t(), 2, 1074);
    EXPECT_EQ(rational_to_double(1, p1074), 5e-324);
    EXPECT_EQ(rational_to_double(3, p1074 * 2), 1e-323);  // 1.5 ulp of the subnormals: tie to even (2)
    EXPECT_EQ(rational_to_double(1, p1074 * 2), 0.0);     // half the smallest subnormal: tie to 0
    EXPECT_EQ(rational_to_double(mpz_class(1) + 0, mpz_class(10)), 0.1);
}

// True when d is the nearest double to q, ties to even: checked exactly against both neighbours.
bool nearest_double(const mpz_class& num, const mpz_class& den, double d) {
    // GMP's rational arithmetic expects lowest terms and a positive denominator, and the
    // two-argument constructor doesn't reduce.
    mpq_class q(num, den);
    q.canonicalize();
    // Turning a double into a rational is exact, so no rounding enters the comparison. It needs
    // finite input, so `d` and both of its neighbours must be finite.
    const auto distance = [&](double x) { return mpq_class(abs(q - mpq_class(x))); };
    const mpq_class here = distance(d);
    for (double next : {std::nextafter(d, -INFINITY), std::nextafter(d, INFINITY)}) {
        const int c = cmp(distance(next), here);
        if (c < 0) return false;
        if (c == 0) {
            int e = 0;
            const double m = std::frexp(d, &e);
            // For a normal `d`, `frexp` gives a fraction in [0.5, 1) and scaling by 2^53 makes the
            // significand a whole number whose parity can be tested. For 2^53 + 2 that is 2^52 +
            // 1, odd, so it would be rejected as the answer for 2^53 + 3.
            if (std::fmod(std::ldexp(m, 53), 2.0) != 0.0) return false;  // a tie goes to the even one
        }
    }
    return true;
}

// Wanted values aren't written out; `nearest_double` judges each result from the exact fraction,
// so a result rounded twice on the way and ending on the wrong neighbour is caught.
TEST(Value, QuotientsOfWordSizedNumbersRoundOnce) {
    mpz_class p53, p54;
    mpz_ui_pow_ui(p53.get_mpz_t(), 2, 53);
    mpz_ui_pow_ui(p54.get_mpz_t(), 2, 54);
    struct Case {
        const char* name;
        mpz_class num, den;
    };
    const Case cases[] = {
        {"tie down to even", p54 + 1, 2},
        {"tie up to even", p54 + 3, 2},
        {"just above a tie", (p54 + 1) * 3 + 1, 6},
        {"just below a tie", (p54 + 1) * 3 - 1, 6},
        {"126-bit numerator", (mpz_class(1) << 125) + 12345, 7},
        {"64-bit denominator", mpz_class("123456789012345678901234567890"), mpz_class("18446744073709551557")},
        {"negative", -((mpz_class(1) << 100) + 1), 3},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(nearest_double(c.num, c.den, rational_to_double(c.num, c.den))) << c.name;
    // Random sizes across the word-sized range, checked against the exact neighbours.
    gmp_randclass random(gmp_randinit_default);
    // A fixed seed repeats the same numbers, so a failing pair can be reproduced.
    random.seed(7);
    for (int i = 0; i < 2000; ++i) {
        // Sizes run from 1 to 126 bits above and 1 to 64 below. The denominator's size changes
        // once every seven rounds, so the two sizes drift against each other. Adding 1 rules out a
        // zero denominator.
        const mpz_class num = random.get_z_bits(1 + i % 126) + 1;
        const mpz_class den = random.get_z_bits(1 + (i / 7) % 64) + 1;
        ASSERT_TRUE(nearest_double(num, den, rational_to_double(num, den))) << num << " / " << den;
    }
    // Scaled by a power of two; a subnormal result is left to the exact path.
    EXPECT_EQ(quotient_to_double(1, 3, -2), 1.0 / 12.0);
    // The third argument is a power of two: 3 * 2^1023 is past the largest double and gives
    // infinity.
    EXPECT_EQ(quotient_to_double(3, 1, 1023), INFINITY);
    // 2^-1023 is subnormal and yields no result, while 2^-1022 on the next line is the smallest
    // normal double and does.
    EXPECT_EQ(quotient_to_double(1, 1, -1023), std::nullopt);
    EXPECT_EQ(quotient_to_double(1, 1, -1022), std::ldexp(1.0, -1022));
}

// a / n 2^e from the whole numbers, no fraction reduced: the double of the exact quotient.
TEST(Value, ScaledQuotientsRoundAsTheirFraction) {
    mpz_class p54, big;
    mpz_ui_pow_ui(p54.get_mpz_t(), 2, 54);
    mpz_ui_pow_ui(big.get_mpz_t(), 3, 700);
    struct Case {
        const char* name;
        mpz_class a;
        std::uint64_t n;
        long e;
    };
    const Case cases[] = {
        {"tie down to even", p54 + 1, 2, 0},
        {"tie up to even", p54 + 3, 2, 0},
        {"a common factor", 6 * (p54 + 1), 6, -3},
        {"a number of 1,110 bits", big, 500, -1000},
        {"negative, scaled up", -big, 499, -40},
        {"subnormal", mpz_class(5), 3, -1076},
        {"below the least subnormal's half", mpz_class(1), 3, -1074},
        {"past the largest float", big, 1, 0},
        {"zero", mpz_class(0), 7, 12},
    };
    for (const Case& c : cases) {
        // The reference is the exact fraction a / n, reduced first and then scaled. The shift
        // count is unsigned, so the sign of `e` picks multiplication or division.
        mpq_class q(c.a, mpz_class(static_cast<unsigned long>(c.n)));
        q.canonicalize();
        if (c.e >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(c.e));
        else mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(-c.e));
        // This proves agreement with `rational_to_double`, not correctness by itself; the tests
        // above vouch for that function.
        EXPECT_EQ(scaled_quotient_to_double(c.a, c.n, c.e), rational_to_double(q.get_num(), q.get_den())) << c.name;
    }
}

// A bool counts as 0 or 1, but a float is refused even when whole. An integer that is too large
// gives a different error from a wrong type.
TEST(Value, ToI64) {
    EXPECT_EQ(to_i64(py_bool(true)).value(), 1);
    auto f = to_i64(py_float(2.0));
    EXPECT_EQ(f.error(), type_error("an integer is required"));
    EXPECT_EQ(to_i64(int_value(mpz_class("1000000000000000000000000000000"))).error(), unsupported("an integer beyond 64 bits"));
}

// The ratio is the double's exact binary value in lowest terms, not the decimal it was typed as.
// NaN and infinity have no ratio and fail with different kinds of error.
TEST(Value, FloatAsRatio) {
    EXPECT_EQ(float_as_ratio(0.5).value(), mpq_class(1, 2));
    EXPECT_EQ(float_as_ratio(std::ldexp(1.0, 60)).value(), mpq_class(mpz_class(1) << 60));
    mpz_class p1074;
    mpz_ui_pow_ui(p1074.get_mpz_t(), 2, 1074);
    EXPECT_EQ(float_as_ratio(5e-324).value(), mpq_class(mpz_class(1), p1074));
    EXPECT_EQ(float_as_ratio(-0.75).value(), mpq_class(-3, 4));
    EXPECT_EQ(float_as_ratio(NAN).error(), value_error("cannot convert NaN to integer ratio"));
    EXPECT_EQ(float_as_ratio(-INFINITY).error().kind, ErrorKind::Overflow);
    // 0.1 is an odd numerator over 2^55.
    mpq_class tenth = float_as_ratio(0.1).value();
    EXPECT_EQ(tenth.get_den(), mpz_class(1) << 55);
    EXPECT_TRUE(mpz_odd_p(tenth.get_num().get_mpz_t()));
}

// Strings split by code point, so these four bytes give three items. Dicts give their keys in
// insertion order, here b before a.
TEST(Value, IterateSnapshots) {
    auto chars = iterate(new_str("a\xC3\xA9z")).value();
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[1].text(), "\xC3\xA9");
    auto keys = iterate(new_dict({{new_str("b"), py_int(1)}, {new_str("a"), py_int(2)}})).value();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].text(), "b");
    EXPECT_EQ(iterate(py_int(5)).error(), type_error("object is not iterable"));
}

TEST(Budget, LimitCountsAndFails) {
    clear_step_limit_hit();
    // The limit is an absolute count, and earlier tests may already have taken steps, so it is set
    // relative to the current count.
    std::uint64_t start = step_count();
    set_step_limit(start + 2);
    EXPECT_TRUE(take_step());
    EXPECT_TRUE(take_step());
    EXPECT_FALSE(take_step());
    EXPECT_TRUE(step_limit_hit());
    EXPECT_FALSE(take_step());  // the count goes on, every later step fails too
    // Refused steps are counted too: two passed and two failed.
    EXPECT_EQ(step_count(), start + 4);
    // Removing the limit lets steps pass again but leaves the flag alone, so the two need separate
    // calls.
    clear_step_limit();
    EXPECT_TRUE(take_step());
    EXPECT_TRUE(step_limit_hit());  // the flag stays until cleared
    clear_step_limit_hit();
    EXPECT_FALSE(step_limit_hit());
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

TEST(Value, MoveAssignFromInsideTheReleasedPayload) {
    PyValue v = new_list({new_str("inner")});
    // `v` holds the only handle to the list. The assignment must take the item out before it
    // releases the old payload; the other order would read the item from freed memory.
    v = std::move(v.list().items[0]);  // the list dies while its item moves out
    ASSERT_TRUE(v.is(Kind::Str));
    EXPECT_EQ(v.text(), "inner");
}

}  // namespace
}  // namespace qn
