/*
 * Exercises arbitrary-precision mpf values, from how they are made to the float, text or error an
 * operation gives back. Small builders compose operands from exact powers of two or parse them
 * from decimal text, so a test can place single bits just beyond what a double holds. The tests
 * carry these operands through conversion, comparison, arithmetic and powers, mostly as tables of
 * labelled rows read by one loop. Two precisions recur: built and parsed values have 117 bits by
 * default, while other numbers turned into operands get 64. The last test repeats the same powers
 * on several threads.
 */
#include "qn/py/mpf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "qn/py/arith.h"
#include "qn/py/power.h"
#include "qn/py/text.h"
#include "result_text.h"

namespace qn {
namespace {

using namespace test;

const double kInf = INFINITY;

// The sum of the powers 2^e, exact at 117 bits.
PyValue twos(std::initializer_list<long> exps, bool negative = false) {
    MpfObj x(kMpfResultPrec), t(kMpfResultPrec);
    // The sum has to start from an explicit +0: a freshly initialised MPFR variable is NaN, and
    // NaN plus anything stays NaN.
    mpfr_set_zero(x.v, 1);
    for (long e : exps) {
        mpfr_set_ui_2exp(t.v, 1, e, MPFR_RNDN);
        // mpfr_add returns zero only when the result is exact. The set bits may span at most 117
        // positions: {0, -116} fits, {0, -117} would need 118 bits and be reported. ADD_FAILURE is
        // used because an ASSERT macro cannot return from a function that yields a value.
        if (mpfr_add(x.v, x.v, t.v, MPFR_RNDN) != 0) ADD_FAILURE() << "inexact sum";
    }
    if (negative) mpfr_neg(x.v, x.v, MPFR_RNDN);
    return new_mpf(x.v);
}

// Calls value() without a check, so the text must be valid; rows that expect a parse error call
// parse_mpf_decimal directly.
PyValue M(const char* text, long prec = kMpfResultPrec) { return parse_mpf_decimal(text, prec).value(); }
// Goes through operand conversion, so the result has 64 bits of precision, not 117. That still
// holds any double exactly, since a double has 53 significant bits.
PyValue M(double x) { return to_mpf(py_float(x)).value(); }

// 2^hi + 2^(hi-1) + ... + 2^lo: the bits from hi down to lo all set.
PyValue ones(long hi, long lo) {
    MpfObj x(kMpfResultPrec);
    // Uses 2^hi + ... + 2^lo = 2^(hi+1) - 2^lo. For hi = 0 and lo = -2 that is 2 - 0.25 = 1.75 = 1
    // + 0.5 + 0.25. The result needs hi - lo + 1 bits, which must stay within 117 for the
    // subtraction to be exact.
    mpfr_set_ui_2exp(x.v, 1, hi + 1, MPFR_RNDN);
    mpfr_sub(x.v, x.v, mpf_of(twos({lo})), MPFR_RNDN);
    return new_mpf(x.v);
}

// In binary 1/3 is 0.010101..., so the rounding direction depends on the width. Cut to an odd
// number of bits, such as 53 or 117, the kept part ends in 1 and the rest starts with 0, which
// rounds down; cut to 64 bits, the rest starts with 1 and rounds up. Hence double < 117-bit value
// < 1/3 < 64-bit value, an order that the comparison tests rely on.
PyValue third() {
    MpfObj x(kMpfResultPrec);
    mpfr_set_ui(x.v, 1, MPFR_RNDN);
    mpfr_div_ui(x.v, x.v, 3, MPFR_RNDN);
    return new_mpf(x.v);
}

// Near 1.0 doubles are 2^-52 apart, so 1 + 2^-53 is a tie between 1 and 1 + 2^-52 and goes to the
// even 1. Setting one more bit far below, at 2^-100, breaks the tie upward, which shows that the
// conversion looks at every lower bit. The low-precision row starts from 0.1 = 1.6 * 2^-4: eight
// bits keep 204.8/128 as 205/128, and 205/2048 is 0.10009765625.
TEST(Mpf, ToDoubleRoundsHalfToEven) {
    struct Case {
        const char* what;
        PyValue x;
        double want;
    } cases[] = {
        {"tie, even candidate stays", twos({0, -53}), 1.0},
        {"tie, odd candidate goes up", twos({0, -52, -53}), 1.0 + 0x1p-51},
        {"a bit above the tie in a lower word", twos({0, -53, -100}), 1.0 + 0x1p-52},
        {"just below the tie", M("1.000000000000000111022302462515654", 117), 1.0},
        {"negative tie", twos({0, -53}, true), -1.0},
        {"exact", twos({3, -1}), 8.5},
        {"tie that carries into the next power of two", ones(0, -53), 2.0},
        {"below that tie", ones(0, -52), 2.0 - 0x1p-52},
        {"overflow", twos({1024}), kInf},
        {"largest double plus half an ulp", ones(1023, 970), kInf},
        {"largest double", ones(1023, 971), 0x1.fffffffffffffp1023},
        {"subnormal", twos({-1074, -1075}), 0x1p-1073},
        // The 53-bit candidate is rounded again by the scaling: just above half of the
        // smallest subnormal first becomes exactly half, which then goes to even (zero).
        {"second rounding of a subnormal", twos({-1075, -1135}), 0.0},
        {"underflow", M("1e-400"), 0.0},
        {"1/3 at 117 bits", third(), 1.0 / 3.0},
        {"low precision", M("0.1", 8), 0.10009765625},
    };
    for (const Case& c : cases) {
        double got = mpf_to_f64(mpf_of(c.x));
        EXPECT_EQ(got, c.want) << c.what;
        // Zeros of either sign compare equal under EXPECT_EQ, so the sign needs its own check. NaN
        // stays out of the table because it equals nothing, itself included.
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.what;
    }
    // Special values: a zero of either sign gives +0.0.
    EXPECT_TRUE(std::isnan(mpf_to_f64(mpf_of(M("nan")))));
    EXPECT_EQ(mpf_to_f64(mpf_of(M("inf"))), kInf);
    EXPECT_EQ(mpf_to_f64(mpf_of(M("-inf"))), -kInf);
    EXPECT_FALSE(std::signbit(mpf_to_f64(mpf_of(M("-0")))));
}

TEST(Mpf, ConversionsTruthAndText) {
    EXPECT_FALSE(truthy(M("0")));
    EXPECT_FALSE(truthy(M("-0")));
    // 1e-400000 is far below the smallest double and would convert to 0.0, so its truth has to
    // come from the mpf itself and not from its double.
    for (const char* t : {"nan", "inf", "-inf", "1e-400000"}) EXPECT_TRUE(truthy(M(t))) << t;

    EXPECT_EQ(to_f64(third()).value(), 1.0 / 3.0);
    // The bit at 2^-100 lifts the value above the tie, so to_f64 must round from the full 117 bits
    // just as mpf_to_f64 does.
    EXPECT_EQ(to_f64(twos({0, -53, -100})).value(), 1.0 + 0x1p-52);
    auto z = to_complex(M("2.5"));
    // Has to stop the test on failure, because the next lines dereference z.
    ASSERT_TRUE(z);
    EXPECT_EQ(z->first, 2.5);
    EXPECT_EQ(z->second, 0.0);

    // The text shows the digits of the nearest double, not those of the 117-bit value. This also
    // explains the next row, where -0 prints as 0.0: the conversion to double drops the sign of a
    // zero.
    EXPECT_EQ(repr(third()), "mpf('0.3333333333333333')");
    EXPECT_EQ(repr(M("-0")), "mpf('0.0')");
    EXPECT_EQ(repr(M("nan")), "mpf('nan')");
    EXPECT_EQ(repr(M("-inf")), "mpf('-inf')");
    EXPECT_EQ(repr(M("1e22")), "mpf('1e+22')");
    EXPECT_EQ(value_to_string(M("0.1")), "mpf('0.1')");
}

// Converted operands are rounded to 64 bits, whatever they came from. Machine integers and doubles
// fit exactly, while 2^64 + 1 needs 65 bits: it is a tie between 2^64 and 2^64 + 2 and goes to the
// even 2^64. The Fraction row ends above 1/3 because a 64-bit third rounds up.
TEST(Mpf, OperandConversion) {
    struct Case {
        const char* what;
        PyValue v;
        const char* want;  // the exact value, printed by MPFR
    } cases[] = {
        {"bool", py_bool(true), "1"},
        {"most negative int", py_int(INT64_MIN), "-9223372036854775808"},
        {"largest int", py_int(INT64_MAX), "9223372036854775807"},
        {"float exactly", py_float(0.1), "0.1000000000000000055511151231257827"},
        {"big int rounded to 64 bits", int_value(mpz_class("18446744073709551617")), "18446744073709551616"},
        {"Fraction: parts rounded, then divided", frac(1, 3), "0.3333333333333333333423683514373792"},
    };
    for (const Case& c : cases) {
        auto m = to_mpf(c.v);
        ASSERT_TRUE(m) << c.what;
        EXPECT_EQ(mpfr_get_prec(mpf_of(*m)), kMpfOperandPrec) << c.what;
        char buf[128];
        // 34 significant digits are enough to tell neighbouring 64-bit values apart, and the g
        // style drops trailing zeros, so whole numbers print as plain integers.
        mpfr_snprintf(buf, sizeof buf, "%.34Rg", mpf_of(*m));
        EXPECT_EQ(std::string(buf), c.want) << c.what;
    }
    PyValue m = third();
    // An mpf passes through with its own payload, so third() keeps its 117 bits and is not cut to
    // the 64 bits of other operands.
    EXPECT_TRUE(to_mpf(m)->same_payload(m));
    // Numeric text is not parsed here, and a complex is refused even when its imaginary part is
    // zero.
    for (const PyValue& v : {py_none(), new_str("1"), py_complex(1, 0), new_list({})}) EXPECT_FALSE(to_mpf(v));
}

TEST(Mpf, ParseDecimalBounds) {
    // The upper bound is inclusive: kMpfMaxPrec itself is accepted, one more is refused below.
    EXPECT_EQ(mpfr_get_prec(mpf_of(M("0.1", kMpfMaxPrec))), kMpfMaxPrec);
    const PyError bad_prec = value_error("mpf precision must be from 1 to 65536 bits");
    EXPECT_EQ(parse_mpf_decimal("1", 0).error(), bad_prec);
    EXPECT_EQ(parse_mpf_decimal("1", -5).error(), bad_prec);
    EXPECT_EQ(parse_mpf_decimal("1", kMpfMaxPrec + 1).error(), bad_prec);
    const PyError bad_text = value_error("invalid decimal text for mpf");
    // Forms that other number parsers accept, such as the underscore in 1_0 or the 0x prefix, are
    // refused with the same error as plain garbage.
    for (const char* t : {"", "abc", "1_0", "0x10", "1.5e", "1 2"}) EXPECT_EQ(parse_mpf_decimal(t, 64).error(), bad_text) << t;
    // The literal is split so that \0 is not read together with the 5 as one octal escape, and the
    // length 3 keeps the NUL inside the string. A parser that stopped at the NUL would take this
    // for a valid 1.
    EXPECT_EQ(parse_mpf_decimal(std::string("1\0" "5", 3), 64).error(), bad_text);
    // Exponents beyond the library's range saturate instead of growing the number.
    EXPECT_EQ(to_f64(M("1e99999999999999999999")).value(), kInf);
    // EXPECT_EQ holds for a zero of either sign, so this row fixes the size of the result but not
    // its sign.
    EXPECT_EQ(to_f64(M("-1e-99999999999999999999")).value(), 0.0);
}

// An empty result means unordered, which covers NaN as well as operands that are not real numbers.
// The rows with 2^5000 lie beyond the range of a double: converted that way they would become
// infinite and wrongly equal the infinity beside them. In the last row the big int 2^64 + 1 is
// rounded to 2^64, so 2^64 + 2^-40 compares greater although it is the smaller number.
TEST(Mpf, Compare) {
    // One shared value, so the row that compares NaN with itself passes the same payload twice; a
    // shortcut for identical payloads would wrongly answer equal.
    PyValue nan = M("nan");
    struct Case {
        const char* what;
        PyValue a, b;
        PartialOrdering want;
    } cases[] = {
        {"NaN with an int", nan, py_int(1), std::nullopt},
        {"NaN with itself", nan, nan, std::nullopt},
        {"float NaN with an mpf", py_float(kNan), M("1"), std::nullopt},
        {"2 with the int 2", M("2"), py_int(2), Ordering::Equal},
        {"with a str", M("2"), new_str("2"), std::nullopt},
        {"with a complex", M("2"), py_complex(2, 0), std::nullopt},
        {"+0 with -0", M("0"), M("-0"), Ordering::Equal},
        {"-0 with the float 0", M("-0"), py_float(0.0), Ordering::Equal},
        {"-inf with a very negative big int", M("-inf"), pow2(5000, -1), Ordering::Less},
        {"big int with +inf", pow2(5000), M("inf"), Ordering::Less},
        {"two +inf", M("inf"), M("inf"), Ordering::Equal},
        {"+inf with -inf", M("inf"), M("-inf"), Ordering::Greater},
        {"-0 with -1", M("-0"), py_int(-1), Ordering::Greater},
        {"+0 with -5", M("0"), M("-5"), Ordering::Greater},
        {"-3 with -2", M("-3"), M("-2"), Ordering::Less},
        {"1/3 at 117 bits above its double", third(), py_float(1.0 / 3.0), Ordering::Greater},
        {"1/3 at 117 bits above the 64-bit Fraction", third(), frac(1, 3), Ordering::Less},
        // A big int operand is rounded to 64 bits first.
        {"2^64 + 2^-40 with the big int 2^64 + 1", twos({64, -40}), int_value(mpz_class("18446744073709551617")),
         Ordering::Greater},
    };
    for (const Case& c : cases) EXPECT_EQ(mpf_compare(c.a, c.b), c.want) << c.what;

    // The operators: == and < through the comparison, <= through the doubles.
    EXPECT_TRUE(value_eq(M("2"), py_int(2)));
    EXPECT_FALSE(value_eq(nan, nan));
    EXPECT_FALSE(value_eq(third(), py_float(1.0 / 3.0)));
    EXPECT_TRUE(py_lt(py_float(1.0 / 3.0), third()).value());
    // third() is greater than its double, as the two lines above show, yet <= holds because both
    // sides become the same double first. So < and <= do not follow from one ordering, and
    // changing either path to match the other alters results.
    EXPECT_TRUE(py_le(third(), py_float(1.0 / 3.0)).value());
    EXPECT_FALSE(py_lt(nan, py_int(1)).value());
    // A caller of value_cmp needs an actual ordering, so an unordered pair is an error here, while
    // py_lt simply answers false.
    EXPECT_EQ(value_cmp(nan, py_int(1)).error(), unsupported("nan or not a number"));
    EXPECT_EQ(value_cmp(M("-inf"), pow2(5000, -1)).value(), Ordering::Less);
}

TEST(Mpf, Operators) {
    using Op = PyResult (*)(const PyValue&, const PyValue&);
    // Each want string starts with the kind of the result, which pins down that mpf arithmetic
    // returns a float. Operands keep their extra bits until then: (1 + 2^-60) - 1 gives 2^-60,
    // though 1 + 2^-60 as a double is just 1. Once a sum has been returned those bits are lost, so
    // the two-step version gives 0.0. A zero divisor is an error even under NaN, whereas 1e300 *
    // 1e300 becomes inf without one.
    struct Case {
        const char* what;
        Op op;
        PyValue a, b;
        const char* want;
    } cases[] = {
        {"mpf + int", py_add, M(0.5), py_int(1), "float 1.5"},
        {"int + mpf", py_add, py_int(1), M(0.5), "float 1.5"},
        {"mpf + complex: the complex rule", py_add, M(1.5), py_complex(1, 2), "complex (2.5+2j)"},
        {"mpf + str", py_add, M(1.0), new_str("a"), "Type(\"unsupported operand type(s) for +\")"},
        {"None * mpf", py_mul, py_none(), M(1.0), "Type(\"unsupported operand type(s) for *\")"},
        {"mpf - list", py_sub, M(1.0), new_list({}), "Type(\"unsupported operand type(s) for -\")"},
        {"the mpf's own bits take part", py_sub, twos({0, -60}), py_int(1), "float 8.673617379884035e-19"},
        {"a result is a float: its 117 bits are gone", py_sub, py_add(M(1.0), M(0x1p-60)).value(), py_int(1), "float 0.0"},
        {"1/3 * 3", py_mul, third(), py_int(3), "float 1.0"},
        {"mpf * bool", py_mul, M(2.5), py_bool(true), "float 2.5"},
        {"mpf + big int", py_add, M(0.5), pow2(100), "float 1.2676506002282294e+30"},
        {"mpf + Fraction", py_add, M("0"), frac(1, 3), "float 0.3333333333333333"},
        {"mpf - mpf", py_sub, M("inf"), M("inf"), "float nan"},
        {"mpf / int", py_truediv, M(1.0), py_int(3), "float 0.3333333333333333"},
        {"mpf / 0", py_truediv, M(1.0), py_int(0), "ZeroDivision"},
        {"mpf / -0.0", py_truediv, M(1.0), py_float(-0.0), "ZeroDivision"},
        {"int / mpf zero", py_truediv, py_int(1), M("-0"), "ZeroDivision"},
        {"NaN / 0 is still a zero divisor", py_truediv, M("nan"), py_int(0), "ZeroDivision"},
        {"mpf / mpf infinity", py_truediv, M(1.0), M("inf"), "float 0.0"},
        {"mpf / NaN", py_truediv, M(1.0), py_float(kNan), "float nan"},
        {"overflow to infinity", py_mul, M("1e300"), M("1e300"), "float inf"},
        // Floor division and remainder see the double.
        {"mpf // int", py_floordiv, M(7.5), py_int(2), "float 3.0"},
        {"mpf % int", py_mod, M(7.5), py_int(2), "float 1.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_text(c.op(c.a, c.b)), c.want) << c.what;
    EXPECT_EQ(result_text(py_neg(third())), "float -0.3333333333333333");

    // The hook itself: not applicable without an mpf, or with a complex operand.
    EXPECT_FALSE(mpf_operator_hook(py_int(1), py_float(2), "+"));
    EXPECT_FALSE(mpf_operator_hook(M(1.0), py_complex(0, 1), "*"));
    // The hook leaves floor division to the ordinary rules, which work on the double; a false
    // result tells the caller that the hook does not apply.
    EXPECT_FALSE(mpf_operator_hook(M(1.0), py_int(2), "//"));
}

TEST(Mpf, Powers) {
    // Expected wherever a negative base meets an exponent that does not count as an integer. The
    // sign bit decides, so -0 ** 0.5 lands here while 0 ** 0.5 is 0.0.
    const char* complex_power = "Unsupported(\"a complex power (mpc) of a negative mpf\")";
    // A zero exponent wins over everything, so nan ** 0 is 1.0. With a zero base a negative
    // exponent is a division by zero, and even a NaN exponent yields 0.0. The row (1 + 2^-60) **
    // 999999999 depends on the extra bits: the result is about 1 + 999999999 / 2^60, or 1 +
    // 8.67e-10, where a base rounded to a double would give exactly 1.0.
    struct Case {
        const char* what;
        PyValue a, b;
        std::string want;
    } cases[] = {
        {"2 ** -1", M(2.0), py_int(-1), "float 0.5"},
        {"0 ** -1", M(0.0), py_int(-1), "ZeroDivision"},
        {"-0 ** -2", M("-0"), py_int(-2), "ZeroDivision"},
        {"0 ** 0.5", M(0.0), py_float(0.5), "float 0.0"},
        {"0 ** -0.5", M(0.0), py_float(-0.5), "ZeroDivision"},
        {"0 ** -inf", M(0.0), M("-inf"), "ZeroDivision"},
        {"0 ** inf", M(0.0), M("inf"), "float 0.0"},
        {"0 ** nan", M(0.0), M("nan"), "float 0.0"},
        {"0 ** 0", M(0.0), py_int(0), "float 1.0"},
        {"nan ** 0", M("nan"), py_int(0), "float 1.0"},
        {"nan ** 0.5", M("nan"), py_float(0.5), "float nan"},
        {"inf ** -0.5", M("inf"), py_float(-0.5), "float 0.0"},
        {"inf ** -3", M("inf"), py_int(-3), "float 0.0"},
        {"-8 ** (1/3)", M(-8.0), third(), complex_power},
        {"-0 ** 0.5", M("-0"), py_float(0.5), complex_power},
        {"-inf ** 0.5", M("-inf"), py_float(0.5), complex_power},
        {"-2 ** 1e9 (too large to count as an integer)", M(-2.0), py_float(1e9), complex_power},
        {"-2 ** 3", M(-2.0), py_int(3), "float -8.0"},
        {"-2 ** -3", M(-2.0), py_float(-3.0), "float -0.125"},
        {"int ** mpf", py_int(2), M(0.5), "float 1.4142135623730951"},
        {"Fraction ** mpf", frac(1, 4), M(0.5), "float 0.5"},
        {"mpf ** str", M(2.0), new_str("x"), "Type(\"unsupported operand type(s) for **\")"},
        // Large exponents: square-and-multiply below 1e9, the real power above.
        {"(1 + 1e-7) ** 999999999", M(1.0000001), py_int(999999999), "float 2.6881035894041057e+43"},
        {"(1 + 2^-60) ** 999999999", twos({0, -60}), py_int(999999999), "float 1.0000000008673617"},
        {"1.0000001 ** -999999", M(1.0000001), py_int(-999999), "float 0.9048375129910582"},
        {"10 ** -999999999", M(10.0), py_int(-999999999), "float 0.0"},
        {"10 ** 999999999", M(10.0), py_int(999999999), "float inf"},
        {"2 ** 2^5000", M(2.0), pow2(5000), "float inf"},
        {"0.5 ** 1e300", M(0.5), py_float(1e300), "float 0.0"},
        {"1 ** nan", M(1.0), py_float(kNan), "float 1.0"},
        {"2 ** nan", M(2.0), py_float(kNan), "float nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_text(py_pow(c.a, c.b)), c.want) << c.what;
}

// Each thread makes its own constants on first use and releases them when it ends; the
// results do not depend on the thread.
TEST(Mpf, ConstantsPerThread) {
    // Both powers have a non-integer exponent or a base that is not a power of two, so they need
    // real-power work. Only the text of the last round is returned; the other rounds just repeat
    // the use of the thread's constants.
    auto work = [] {
        std::string out;
        for (int i = 0; i < 200; ++i) {
            PyValue x = parse_mpf_decimal("0.1", kMpfResultPrec).value();
            out = result_text(py_pow(x, M(0.5))) + " " + result_text(py_pow(M("1.5"), x));
        }
        return out;
    };
    const std::string want = work();
    EXPECT_EQ(want, "float 0.31622776601683794 float 1.0413797439924106");
    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // element through a reference that stays valid. The elements are read only after every thread
    // has been joined.
    std::vector<std::string> got(4);
    std::vector<std::thread> threads;
    for (std::string& g : got) threads.emplace_back([&g, &work] { g = work(); });
    for (std::thread& t : threads) t.join();
    for (const std::string& g : got) EXPECT_EQ(g, want);
}

}  // namespace
}  // namespace qn
