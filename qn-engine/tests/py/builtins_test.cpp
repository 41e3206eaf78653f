/*
 * Exercises the Python-style built-ins, from subscripts and conversions to sums, loops and slices,
 * mainly by turning each result or error into text and comparing it. The calls in a table run
 * while the table is being built, in row order, and check then compares finished strings. Tests of
 * aliasing and mutation hold on to a second reference or to the loop state and look at it after
 * the change. The floating-point sum is also compared with an MPFR reference on random inputs. One
 * test sets the shared step limit and removes it again before asserting.
 */
#include "qn/py/builtins.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qn/py/budget.h"
#include "runtime_show.h"

namespace qn {
namespace {

using namespace qn::testing;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Inside this namespace the constant nan hides the C library function of the same name, which is
// why a call to that function has to be written std::nan.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Both fields are finished strings, so a row no longer holds the value it came from. Elements of a
// brace list are evaluated left to right, and a row that changes a shared value is seen by the
// rows after it.
struct Case {
    const char* what;
    std::string got;
    std::string want;
};

// Continues after a mismatch, so one run shows all failing rows with their labels.
void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// A negative index has the length added: in a list of three, -3 reaches the first item and -4 is
// out of range. The extreme 64-bit indices must give Index without wrapping into range. Text is
// indexed by code point: 'héllo' has five of them but six bytes, so index 5 is an error although a
// byte exists there. Dict lookup goes by ==, so 1.0 finds the key 1, and even a list works as a
// key, which Python itself rejects as unhashable.
TEST(Builtins, Subscript) {
    PyValue list = L({I(1), I(2), I(3)});
    check({
        {"str by code point", show(py_getitem(S("héllo"), I(-4))), "'é'"},
        {"str last", show(py_getitem(S("héllo"), I(4))), "'o'"},
        {"str past end", show(py_getitem(S("héllo"), I(5))), "Index"},
        {"empty str", show(py_getitem(S(""), I(0))), "Index"},
        {"list at its length", show(py_getitem(list, I(3))), "Index"},
        {"list from the end", show(py_getitem(list, I(-3))), "1"},
        {"list before the start", show(py_getitem(list, I(-4))), "Index"},
        {"most negative index", show(py_getitem(list, I(kMin))), "Index"},
        {"largest index", show(py_getitem(list, I(kMax))), "Index"},
        {"bool index", show(py_getitem(list, B(true))), "2"},
        {"big int index", show(py_getitem(list, Big("18446744073709551616"))),
         "Unsupported(\"an integer beyond 64 bits\")"},
        {"float index", show(py_getitem(list, F(1.0))), "Type(\"an integer is required\")"},
        {"tuple", show(py_getitem(T({I(1), S("x")}), I(-1))), "'x'"},
        {"dict by ==", show(py_getitem(D({{I(1), S("a")}}), F(1.0))), "'a'"},
        {"dict first equal key", show(py_getitem(D({{B(true), S("t")}, {I(2), S("two")}}), I(1))), "'t'"},
        {"dict missing key", show(py_getitem(D({}), S("k"))), "Key(\"'k'\")"},
        {"dict list key", show(py_getitem(D({{L({I(1)}), I(7)}}), L({F(1.0)}))), "7"},
        {"int", show(py_getitem(I(5), I(0))), "Type(\"object is not subscriptable\")"},
        {"set", show(py_getitem(Set({I(1)}), I(0))), "Type(\"object is not subscriptable\")"},
    });
}

// The accepted form is optional white space around an optional sign and digits, with single
// underscores allowed between digits. The error message quotes the text as given, with its outer
// spaces, as the ' 1__0 ' row shows.
TEST(Builtins, IntOfText) {
    // These two strings straddle the 4300 digit limit. The sign is not counted: a minus followed
    // by 4301 digits is reported as 4301 digits, and a plus followed by 4300 digits is accepted.
    std::string digits4300(4300, '7');
    std::string digits4301(4301, '7');
    check({
        {"sign, spaces, underscores", show(py_int(S(" -1_000 "))), "-1000"},
        {"unicode white space", show(py_int(S("\u00a012\u2003"))), "12"},
        {"leading zeros", show(py_int(S("0009"))), "9"},
        {"minus zero", show(py_int(S("-0"))), "0"},
        {"plus", show(py_int(S("+7"))), "7"},
        {"beyond 64 bits", show(py_int(S("9223372036854775808"))), "9223372036854775808"},
        {"most negative", show(py_int(S("-9223372036854775808"))), "-9223372036854775808"},
        {"double underscore", show(py_int(S(" 1__0 "))), "Value(\"invalid literal for int() with base 10: ' 1__0 '\")"},
        {"leading underscore", show(py_int(S("_1"))), "Value(\"invalid literal for int() with base 10: '_1'\")"},
        {"trailing underscore", show(py_int(S("1_"))), "Value(\"invalid literal for int() with base 10: '1_'\")"},
        {"sign alone", show(py_int(S("+"))), "Value(\"invalid literal for int() with base 10: '+'\")"},
        {"empty", show(py_int(S(""))), "Value(\"invalid literal for int() with base 10: ''\")"},
        {"hex", show(py_int(S("0x10"))), "Value(\"invalid literal for int() with base 10: '0x10'\")"},
        {"two signs", show(py_int(S("--1"))), "Value(\"invalid literal for int() with base 10: '--1'\")"},
        {"space after sign", show(py_int(S("- 1"))), "Value(\"invalid literal for int() with base 10: '- 1'\")"},
        {"float text", show(py_int(S("1.0"))), "Value(\"invalid literal for int() with base 10: '1.0'\")"},
        // Only ASCII digits count, unlike Python's int().
        {"arabic-indic digits", show(py_int(S("\u0661\u0662"))),
         "Value(\"invalid literal for int() with base 10: '\u0661\u0662'\")"},
        {"4301 digits", show(py_int(S("-" + digits4301))),
         "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use "
         "sys.set_int_max_str_digits() to increase the limit\")"},
    });
    auto big = py_int(S("+" + digits4300));
    ASSERT_TRUE(big.ok());
    EXPECT_TRUE(big.value().is(Kind::BigInt));
    EXPECT_EQ(big.value().big(), mpz_class(digits4300));
    // Underscores are not counted against the limit.
    std::string spaced;
    // Each += returns the string, so a digit and then an underscore are appended. The last
    // underscore has to go, since a trailing one is invalid. That leaves 4300 digits and 4299
    // underscores.
    for (char c : digits4300) (spaced += c) += '_';
    spaced.pop_back();
    EXPECT_TRUE(py_int(S(spaced)).ok());
}

// Conversion drops the fraction instead of flooring, so -7/2 gives -3 and not -4. A large double
// is converted to the exact integer it holds: the digits of 1.5e300 go on as 787 after the zeros,
// because the nearest double is not the decimal number written.
TEST(Builtins, IntOfNumbers) {
    check({
        {"truncates toward zero", show(py_int(F(-2.9))), "-2"},
        {"negative zero", show(py_int(F(-0.0))), "0"},
        {"1e20 exactly", show(py_int(F(1e20))), "100000000000000000000"},
        {"huge double exactly", show(py_int(F(1.5e300))).substr(0, 20), "15000000000000000787"},
        {"nan", show(py_int(F(nan))), "Value(\"cannot convert float NaN to integer\")"},
        {"-inf", show(py_int(F(-inf))), "Overflow"},
        {"fraction", show(py_int(Frac(-7, 2))), "-3"},
        {"bool", show(py_int(B(true))), "1"},
        {"None", show(py_int(None())), "Type(\"unsupported operand for int\")"},
        {"complex", show(py_int(py_complex(1, 0))), "Type(\"unsupported operand for int\")"},
        {"list", show(py_int(L({}))), "Type(\"unsupported operand for int\")"},
    });
    // 9.2e18 (not 2^63) is where the exact path starts; both sides give normal-form ints.
    for (double d : {9.2e18, -9.2e18, -9223372036854775808.0, 9223372036854775808.0, 4503599627370497.5}) {
        // Calls the conversion directly rather than through py_int, so the kind of the result can
        // be checked as well as its value.
        PyValue v = int_from_float(d);
        mpz_class want;
        // GMP's conversion from double also truncates toward zero and is exact, which makes it a
        // reference for both paths.
        mpz_set_d(want.get_mpz_t(), d);
        // A value that fits in 64 bits must be an Int and one that does not must be a BigInt. So
        // -2^63 is expected as an Int and 2^63 as a BigInt, although both lie beyond 9.2e18 in
        // size.
        ASSERT_EQ(v.is(Kind::Int), mpz_fits_slong_p(want.get_mpz_t()) != 0) << d;
        EXPECT_EQ(v.is(Kind::Int) ? mpz_class(long(v.int_value())) : v.big(), want) << d;
    }
}

// An integer too large for a double is an error rather than infinity: 2^1100 exceeds the range,
// which ends just below 2^1024. A Fraction becomes a rounded double.
TEST(Builtins, Float) {
    check({
        {"text", show(py_float(S(" 1.5 "))), "1.5"},
        {"bad text", show(py_float(S("abc"))), "Value(\"could not convert string to float: 'abc'\")"},
        {"bool", show(py_float(B(true))), "1.0"},
        {"fraction", show(py_float(Frac(1, 3))), "0.3333333333333333"},
        {"huge int", show(py_float(int_value(mpz_class(1) << 1100))), "Overflow"},
        {"None", show(py_float(None())), "Type(\"a number is required\")"},
    });
}

// The absolute value of kMin is 2^63 and no longer fits in 64 bits. For a complex number the
// result is the length of the vector: 3 and 4 give 5.0, an infinite part outweighs a NaN, and two
// parts of 1.5e308 give about 2.1e308, which is past the double range and reported as Overflow.
TEST(Builtins, AbsAndLen) {
    check({
        {"most negative int", show(py_abs(I(kMin))), "9223372036854775808"},
        {"int", show(py_abs(I(-5))), "5"},
        {"bool", show(py_abs(B(true))), "1"},
        {"big int", show(py_abs(Big("-18446744073709551616"))), "18446744073709551616"},
        {"nan", show(py_abs(F(-nan))), "nan"},
        {"fraction", show(py_abs(Frac(-1, 2))), "Fraction(1, 2)"},
        {"complex", show(py_abs(py_complex(3, 4))), "5.0"},
        {"complex inf beats nan", show(py_abs(py_complex(inf, nan))), "inf"},
        {"complex nan", show(py_abs(py_complex(nan, 1))), "nan"},
        {"complex overflow", show(py_abs(py_complex(1.5e308, 1.5e308))), "Overflow"},
        {"str", show(py_abs(S("a"))), "Type(\"unsupported operand for abs\")"},
        {"len by code point", show(py_len(S("héllo"))), "5"},
        {"len list", show(py_len(L({I(1), I(2)}))), "2"},
        {"len tuple", show(py_len(T({}))), "0"},
        {"len dict", show(py_len(D({{I(1), I(2)}}))), "1"},
        {"len set", show(py_len(Set({I(1), I(2), I(3)}))), "3"},
        {"len int", show(py_len(I(3))), "Type(\"object has no len()\")"},
    });
    auto z = py_abs(F(-0.0));
    ASSERT_TRUE(z.ok());
    // Checks the sign bit because -0.0 compares equal to 0.0, so a value comparison would not
    // notice a sign left in place.
    EXPECT_FALSE(std::signbit(z.value().float_value()));
    // The text in the table shows the digits but not the kind, so the kind is checked here.
    EXPECT_TRUE(py_abs(I(kMin)).value().is(Kind::BigInt));
}

// Integers are added exactly until a float appears, then the total continues as a compensated
// float sum, and other kinds go through the + operator. Plain addition of ten 0.1s gives
// 0.9999999999999999, where 1.0 is expected. Likewise 1e-16 is under half the gap above 1, so
// adding it twice one at a time would change nothing, while the compensated sum keeps both and
// reaches 1.0000000000000002. A float total may run to infinity, but a big integer that cannot
// become a double is an error.
TEST(Builtins, Sum) {
    ValueVec tenth(10, F(0.1));
    check({
        {"ints exact", show(py_sum(L({I(1), I(2), I(3)}))), "6"},
        {"empty with start", show(py_sum(L({}), I(10))), "10"},
        {"bool start goes to floats", show(py_sum(L({I(1), I(2)}), B(true))), "4.0"},
        {"int then float", show(py_sum(L({I(1), F(2.5)}))), "3.5"},
        {"ten tenths", show(py_sum(new_list(tenth))), "1.0"},
        {"compensated", show(py_sum(L({I(1), F(1e-16), F(1e-16)}))), "1.0000000000000002"},
        {"exact before floats", show(py_sum(L({I(1), Big("18446744073709551616"), F(0.5)}))), "1.8446744073709552e+19"},
        {"past 64 bits", show(py_sum(L({I(kMax), I(1)}))), "9223372036854775808"},
        {"float overflow", show(py_sum(L({F(1e308), F(1e308)}))), "inf"},
        {"big int to float overflow", show(py_sum(L({int_value(mpz_class(1) << 1100), F(0.5)}))), "Overflow"},
        {"lists by +", show(py_sum(L({L({I(1)}), L({I(2)})}), L({}))), "[1, 2]"},
        {"not iterable", show(py_sum(I(3))), "Type(\"object is not iterable\")"},
    });
    // The total begins as a number when no start is given, so the first addition is number plus
    // text and fails. The next line makes the same check once the total has become a float.
    EXPECT_EQ(show(py_sum(L({S("a")}))), "Type(\"unsupported operand for +\")");
    EXPECT_EQ(show(py_sum(L({F(1.0), S("a")}))), "Type(\"unsupported operand for +\")");
}

// Summing floats must leave the step count unchanged, while integer additions are charged. The
// limit of 50 further steps is therefore reached partway through the 100 ints, and the sum returns
// the budget's error instead of a partial total.
TEST(Builtins, SumCountsOnlyIntegerAdditions) {
    ValueVec ints(100, I(1));
    ValueVec floats(100, F(1.0));
    std::uint64_t before = step_count();
    ASSERT_TRUE(py_sum(new_list(floats)).ok());
    EXPECT_EQ(step_count(), before);
    set_step_limit(step_count() + 50);
    auto r = py_sum(new_list(ints));
    // The limit is removed before the assertions, because a failed ASSERT returns from the test at
    // once and would otherwise leave the limit on for later tests.
    clear_step_limit();
    clear_step_limit_hit();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), work_limit_error());
}

// The result is the exact sum rounded once. In 1e100 + 1 - 1e100 a running double total would lose
// the 1 and end at 0.0. 1 + 2^-53 lies halfway between two doubles and would round to the even
// one, 1.0, but the extra 2^-106 tips it up to 1.0000000000000002. Infinities of one sign give
// that infinity, opposite ones give nan, and so do finite items whose sum leaves the double range.
TEST(Builtins, Fsum) {
    ValueVec tenth(10, F(0.1));
    check({
        {"ten tenths", show(py_fsum(new_list(tenth))), "1.0"},
        {"cancellation", show(py_fsum(L({F(1e100), F(1.0), F(-1e100)}))), "1.0"},
        {"half-way rounding", show(py_fsum(L({F(1.0), F(std::ldexp(1, -53)), F(std::ldexp(1, -106))}))),
         "1.0000000000000002"},
        {"ints", show(py_fsum(T({I(1), B(true), Frac(1, 2)}))), "2.5"},
        {"single inf", show(py_fsum(L({F(inf)}))), "inf"},
        {"inf with another", show(py_fsum(L({F(1.0), F(inf)}))), "inf"},
        {"-inf among finite", show(py_fsum(L({F(1e308), F(-inf), F(1e308)}))), "-inf"},
        {"opposite infinities", show(py_fsum(L({F(inf), F(1.0), F(-inf)}))), "nan"},
        {"nan among finite", show(py_fsum(L({F(1.0), F(std::nan(""))}))), "nan"},
        {"overflowing sum", show(py_fsum(L({F(1e308), F(1e308)}))), "nan"},
        {"empty", show(py_fsum(L({}))), "0.0"},
        {"str item", show(py_fsum(L({S("a")}))), "Type(\"a number is required\")"},
    });
}

// The exact sum of doubles, correctly rounded: every double is a multiple of 2^-1074 below
// 2^1024, so 2200 bits hold any sum of a few thousand of them without rounding.
double exact_rounded_sum(const std::vector<double>& xs) {
    mpfr_t acc;
    mpfr_init2(acc, 2200);
    // A fresh MPFR variable holds NaN, and adding to NaN stays NaN, so it has to be set to zero
    // first.
    mpfr_set_zero(acc, 1);
    for (double x : xs) mpfr_add_d(acc, acc, x, MPFR_RNDN);
    // The additions were exact at this precision, so this is the one place where rounding happens:
    // to the nearest double, with ties to even.
    const double r = mpfr_get_d(acc, MPFR_RNDN);
    // MPFR variables own heap memory and are not released at the end of the scope, so the result
    // is read out first and the variable cleared afterwards.
    mpfr_clear(acc);
    return r;
}

// The quick cascaded path must never give anything but the correctly rounded sum: families
// built to sit on or beside rounding ties, to cancel, and to mix magnitudes.
TEST(Builtins, FsumIsCorrectlyRounded) {
    // The seed is fixed, so repeated runs of the same build draw the same inputs and a failure can
    // be reproduced.
    std::mt19937_64 rng(20261214);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    // Gives an integer from 0 to n - 1, so n must be positive. The ranges in the families below
    // follow from this: 3 + p(60) runs from 3 to 62.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    struct Family {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything. That is
        // why both generators are passed in as arguments.
        std::vector<double> (*make)(decltype(uniform)&, decltype(pick)&);
    };
    const Family families[] = {
        {"positive squares", [](auto& u, auto& p) {
             std::vector<double> xs(3 + p(500));
             // Squares have no negative terms, so nothing cancels and the total keeps growing
             // while the low bits of each term fall below its last place.
             for (double& x : xs) { const double d = u(-3, 3) - u(-3, 3); x = d * d; }
             return xs;
         }},
        {"mixed signs and exponents", [](auto& u, auto& p) {
             std::vector<double> xs(3 + p(60));
             // The exponents run from -60 to 59, wide enough that small terms lie entirely below
             // the last bit of large ones.
             for (double& x : xs) x = std::ldexp(u(-1, 1), p(120) - 60);
             return xs;
         }},
        {"ties with a tail", [](auto& u, auto& p) {
             // 1 + half an ulp is a tie; what follows decides it, down to the last bit.
             std::vector<double> xs{1.0 + std::ldexp(p(8), -52), std::ldexp(1, -53)};
             const int k = 1 + p(4);
             // The factor is -1, 0 or 1, so a term pushes the tie down, leaves it or pushes it up.
             // With exponents from -54 down to -113, a later term can reverse or cancel what an
             // earlier one decided.
             for (int i = 0; i < k; ++i) xs.push_back(std::ldexp(p(3) - 1, -54 - p(60)));
             if (p(2)) xs.push_back(std::ldexp(u(-1, 1), -110));
             return xs;
         }},
        {"cancelling pairs", [](auto& u, auto& p) {
             std::vector<double> xs;
             const int k = 2 + p(20);
             for (int i = 0; i < k; ++i) {
                 const double big = std::ldexp(u(-1, 1), p(200));
                 xs.push_back(big);
                 xs.push_back(std::ldexp(u(-1, 1), p(40) - 20));
                 // Negation is exact, so big cancels completely and the true sum is that of the
                 // small middle terms. Those are lost if the running error is not kept, since big
                 // can reach almost 2^199.
                 xs.push_back(-big);
             }
             return xs;
         }},
        {"ties decided in another cascade", [](auto& u, auto& p) {
             // The quick path adds every fourth item in one cascade: a tie made in one, opposite
             // terms split between the others, and the deciding bit in any place, the rest too.
             std::vector<double> xs(9 + p(40), 0.0);
             // In this family a slot holding 0.0 counts as free. The leading term goes into a
             // random slot of the empty vector.
             xs[p(int(xs.size()))] += 1.0 + std::ldexp(p(8), -52);
             // A random starting slot; the loop then walks forward, wrapping at the end, to a free
             // one. The walks end because there are at least nine slots and at most nine terms to
             // place, so one is free each time.
             std::size_t half = std::size_t(p(int(xs.size())));
             while (xs[half] != 0.0) half = (half + 1) % xs.size();
             xs[half] = std::ldexp(1, -53);
             for (int k = 0; k < 3; ++k) {
                 const double big = std::ldexp(u(-1, 1), p(30));
                 std::size_t a = std::size_t(p(int(xs.size()))), b = std::size_t(p(int(xs.size())));
                 while (xs[a] != 0.0) a = (a + 1) % xs.size();
                 // Stored before the search for b begins. If both drew the same slot, b finds it
                 // taken and moves on instead of overwriting the first half of the pair.
                 xs[a] = big;
                 while (xs[b] != 0.0) b = (b + 1) % xs.size();
                 xs[b] = -big;
             }
             // In about a third of the trials no deciding term is added, and the tie has to be
             // settled by the round-to-even rule.
             if (p(3)) {
                 std::size_t c = std::size_t(p(int(xs.size())));
                 while (xs[c] != 0.0) c = (c + 1) % xs.size();
                 xs[c] = std::ldexp(p(2) ? 1.0 : -1.0, -60 - p(50));
             }
             return xs;
         }},
        {"near overflow and underflow", [](auto& u, auto& p) {
             // At most four terms below 2^1021: no partial sum overflows.
             std::vector<double> xs(3 + p(2));
             // Picks either a term of up to 2^1021 or one scaled by 2^-1060 to 2^-1021. The latter
             // reaches below 2^-1022, where doubles become subnormal and have fewer significant
             // bits.
             for (double& x : xs) x = std::ldexp(u(-1, 1), p(2) ? 1021 : -1060 + p(40));
             return xs;
         }},
    };
    for (const Family& family : families) {
        int wrong = 0;
        for (int trial = 0; trial < 20000; ++trial) {
            const std::vector<double> xs = family.make(uniform, pick);
            const double want = exact_rounded_sum(xs);
            const double got = fsum_of(xs);
            if (!std::isfinite(want)) continue;  // overflow is reported by the caller's rules
            // Written as a negated equality so that a NaN result also counts as wrong. The counter
            // goes up on each mismatch, but only the first three in a family are printed, which
            // keeps a broad failure readable.
            if (!(got == want) && wrong++ < 3) ADD_FAILURE() << family.what << ": got " << got << ", want " << want;
        }
        // Reports the full number of mismatches, including those not printed above.
        EXPECT_EQ(wrong, 0) << family.what;
    }
}

// The shortest input sets the length of a zip, and no inputs give an empty list. One argument that
// cannot be iterated fails the whole call. The enumerate counter stays in 64 bits: after kMax it
// wraps to the most negative value instead of growing into a big integer.
TEST(Builtins, ZipEnumerateReversed) {
    PyValue two[] = {L({I(1), I(2), I(3)}), S("ab")};
    PyValue bad[] = {L({I(1)}), I(5), S("ab")};
    check({
        {"zip shortest", show(py_zip(two)), "[(1, 'a'), (2, 'b')]"},
        {"zip nothing", show(py_zip({})), "[]"},
        {"zip error", show(py_zip(bad)), "Type(\"object is not iterable\")"},
        {"enumerate", show(py_enumerate(S("ab"), 5)), "[(5, 'a'), (6, 'b')]"},
        {"enumerate wraps", show(py_enumerate(S("ab"), kMax)), "[(9223372036854775807, 'a'), (-9223372036854775808, 'b')]"},
        {"enumerate dict keys", show(py_enumerate(D({{S("k"), I(1)}}))), "[(0, 'k')]"},
        {"reversed", show(py_reversed(S("héllo"))), "['o', 'l', 'l', 'é', 'h']"},
        {"reversed int", show(py_reversed(I(1))), "Type(\"object is not iterable\")"},
    });
}

TEST(Builtins, InPlaceAdd) {
    PyValue a = L({I(1), I(2)});
    PyValue alias = a;
    // The list is both target and source. It must take in the two items it had at the start, not
    // follow its own growth, so the result has four items.
    auto r = py_iadd(a, a);
    ASSERT_TRUE(r.ok());
    // The returned value is the same object as the left operand, and the alias sees the new items
    // as well.
    EXPECT_TRUE(r.value().same_payload(a));
    EXPECT_EQ(repr(alias), "[1, 2, 1, 2]");
    ASSERT_TRUE(py_iadd(a, T({S("t")})).ok());
    EXPECT_EQ(repr(alias), "[1, 2, 1, 2, 't']");
    // Any other pair is a + b: a new value, the old one untouched.
    PyValue t = T({I(1)});
    auto t2 = py_iadd(t, T({I(2)}));
    ASSERT_TRUE(t2.ok());
    EXPECT_EQ(repr(t2.value()), "(1, 2)");
    EXPECT_EQ(repr(t), "(1,)");
    EXPECT_EQ(show(py_iadd(I(2), I(3))), "5");
    // Text is refused here, although Python's own list += would add its characters. The alias
    // checked next shows that the failed call left the list unchanged.
    EXPECT_EQ(show(py_iadd(a, S("x"))), "Type(\"unsupported operand for +\")");
    EXPECT_EQ(repr(alias), "[1, 2, 1, 2, 't']");
}

TEST(Builtins, Call) {
    // Returns the number of arguments it received, so the expected 2 shows that both reached the
    // callee.
    PyValue f = new_function([](std::span<const PyValue> args) -> PyResult {
        return PyValue::integer(std::int64_t(args.size()));
    });
    PyValue args[] = {I(1), I(2)};
    EXPECT_EQ(show(py_call(f, args)), "2");
    EXPECT_EQ(show(py_call(I(1), args)), "Type(\"object is not callable\")");
    // The callee's error comes back unchanged.
    PyValue g = new_function([](std::span<const PyValue>) -> PyResult { return key_error("'x'"); });
    EXPECT_EQ(show(py_call(g, {})), "Key(\"'x'\")");
}

// Plays the part of a for loop: py_iter once, then iter_next until it yields nothing, with each
// item's repr followed by a space. A value that cannot be iterated gives the error text instead.
// append_first requires v to be a list, because the body then appends to v.list().
std::string loop_over(const PyValue& v, bool append_first) {
    auto st = py_iter(v);
    if (!st.ok()) return py_error_debug(st.error());
    std::string seen;
    bool first = true;
    while (auto item = iter_next(st.value())) {
        if (first && append_first) {
            PyValue extra = S("added");
            // Appends through the caller's value and not through the loop state, so the new item
            // can turn up only if the loop reads the live list.
            append_values(v.list(), {extra});
        }
        first = false;
        seen += repr(*item) + " ";
    }
    return seen;
}

// The first row really changes the shared list, which ends with three items. Dict keys and set
// items come in insertion order: 'b' before 'a', and 3 before 1.
TEST(Builtins, ForLoops) {
    PyValue list = L({I(1), I(2)});
    check({
        {"live list sees appends", loop_over(list, true), "1 2 'added' "},
        {"tuple snapshot", loop_over(T({I(1), I(2)}), false), "1 2 "},
        {"str by code point", loop_over(S("hé"), false), "'h' 'é' "},
        {"dict keys in order", loop_over(D({{S("b"), I(1)}, {S("a"), I(2)}}), false), "'b' 'a' "},
        {"set in order", loop_over(Set({I(3), I(1)}), false), "3 1 "},
        {"not iterable", loop_over(F(1.0), false), "Type(\"object is not iterable\")"},
    });
    // Removing an item under the loop shifts the rest under the index.
    PyValue l2 = L({I(1), I(2), I(3)});
    ForState st = py_iter(l2).value();
    EXPECT_EQ(repr(*iter_next(st)), "1");
    // After the first item the loop stands at index 1. Erasing the front leaves [2, 3], so index 1
    // now holds 3 and the 2 is skipped, as in Python.
    l2.list().items.erase(l2.list().items.begin());
    EXPECT_EQ(repr(*iter_next(st)), "3");
    EXPECT_FALSE(iter_next(st).has_value());
    // The loop keeps the list alive.
    ForState held = [] { return py_iter(L({S("kept")})).value(); }();
    // The list was a temporary inside the lambda and that scope has ended, so the loop state must
    // hold its own reference for this read to be valid.
    EXPECT_EQ(repr(*iter_next(held)), "'kept'");
}

// Bounds past either end are clamped. For three items, start 5 with step -1 becomes 2, and stop
// -10 becomes a point before index 0, which gives [2, 1, 0]. With a step of kMax or kMin the next
// index would overflow 64 bits, so those rows require the walk to end after one item. Text and
// tuples keep their kind, while dicts and sets give lists.
TEST(Builtins, Slices) {
    PyValue five = L({I(0), I(1), I(2), I(3), I(4)});
    auto sl = [](const PyValue& v, SliceBound a, SliceBound b, SliceBound c) { return show(py_slice(v, a, b, c)); };
    // A missing bound. What it stands for depends on the sign of the step: a missing start means
    // the first item going forward and the last going backward.
    const auto no = std::nullopt;
    check({
        {"step -2", sl(five, no, no, -2), "[4, 2, 0]"},
        {"str inside", sl(S("abcdef"), 1, -1, no), "'bcde'"},
        {"str by code point reversed", sl(S("héllo"), no, no, -1), "'olléh'"},
        {"str multibyte window", sl(S("aéîõü"), 1, 4, 2), "'éõ'"},
        {"tuple stays tuple", sl(T({I(1), I(2), I(3)}), 1, no, no), "(2, 3)"},
        {"step zero", sl(five, no, no, 0), "Value(\"slice step cannot be zero\")"},
        {"start far before", sl(five, -100, no, 1), "[0, 1, 2, 3, 4]"},
        {"stop far after", sl(five, 3, 100, no), "[3, 4]"},
        {"stop before start", sl(five, 3, 1, no), "[]"},
        {"negative from past end", sl(L({I(0), I(1), I(2)}), 5, -10, -1), "[2, 1, 0]"},
        {"largest start, most negative step", sl(L({I(0), I(1), I(2), I(3)}), kMax, no, kMin), "[3]"},
        {"largest step", sl(L({I(0), I(1), I(2), I(3)}), no, no, kMax), "[0]"},
        {"largest step from 1", sl(L({I(0), I(1), I(2), I(3)}), 1, kMax, kMax), "[1]"},
        {"most negative step", sl(L({I(0), I(1), I(2), I(3)}), no, no, kMin), "[3]"},
        {"extreme bounds", sl(five, kMin, kMax, 2), "[0, 2, 4]"},
        {"extreme bounds backwards", sl(five, kMax, kMin, -2), "[4, 2, 0]"},
        {"empty backwards", sl(L({}), no, no, -1), "[]"},
        {"dict keys to list", sl(D({{S("a"), I(1)}, {S("b"), I(2)}}), 1, no, no), "['b']"},
        {"set to list", sl(Set({I(5), I(6)}), no, no, -1), "[6, 5]"},
        {"not iterable", sl(I(5), no, no, no), "Type(\"object is not iterable\")"},
    });
}

// Here the bounds arrive as a value holding three items, with None for a missing bound; a tuple or
// a list will do. A bool counts as 0 or 1. A bound beyond 64 bits is refused, not clamped like the
// extreme 64-bit bounds in the test above.
TEST(Builtins, SliceValues) {
    PyValue five = L({I(0), I(1), I(2), I(3), I(4)});
    check({
        {"all None", show(py_slice_values(five, T({None(), None(), I(-1)}))), "[4, 3, 2, 1, 0]"},
        {"bool bound", show(py_slice_values(five, T({B(true), None(), None()}))), "[1, 2, 3, 4]"},
        {"two bounds", show(py_slice_values(five, T({I(1), I(2)}))), "Type(\"slice indices\")"},
        {"big bound", show(py_slice_values(five, L({Big("99999999999999999999"), None(), None()}))),
         "Unsupported(\"an integer beyond 64 bits\")"},
        {"float bound", show(py_slice_values(five, T({None(), F(2.0), None()}))), "Type(\"an integer is required\")"},
        {"zero step", show(py_slice_values(five, T({None(), None(), I(0)}))), "Value(\"slice step cannot be zero\")"},
        {"bounds not iterable", show(py_slice_values(five, I(3))), "Type(\"object is not iterable\")"},
    });
}

// The range from start to stop is replaced by the items, which may come from a list, a tuple or
// the characters of a text. A stop below start removes nothing and inserts at start: 2 and 1 put
// 'x' before the last of three items. Negative bounds count from the end, so -2 to -1 covers just
// the middle item.
TEST(Builtins, SliceAssignment) {
    struct SetCase {
        const char* what;
        std::int64_t start, stop;
        PyValue items;
        const char* want;
    };
    SetCase cases[] = {
        {"replace one by two", 1, 2, L({S("a"), S("b")}), "[1, 'a', 'b', 3]"},
        {"stop below start inserts", 2, 1, L({S("x")}), "[1, 2, 'x', 3]"},
        {"shrink", 0, 2, T({}), "[3]"},
        {"negative bounds", -2, -1, S("xy"), "[1, 'x', 'y', 3]"},
        {"extreme bounds replace all", kMin, kMax, L({I(9)}), "[9]"},
        {"append past end", kMax, kMax, L({I(4)}), "[1, 2, 3, 4]"},
    };
    for (auto& c : cases) {
        // The call changes its target, so each row starts from a fresh list.
        PyValue target = L({I(1), I(2), I(3)});
        EXPECT_EQ(show(py_setslice(target, c.start, c.stop, c.items)), "ok") << c.what;
        EXPECT_EQ(repr(target), c.want) << c.what;
    }
    PyValue self = L({I(1), I(2)});
    // Inserting a list into itself works only if its items are read before the list is altered.
    // The expected result is the two items twice.
    ASSERT_TRUE(py_setslice(self, 0, 0, self).ok());
    EXPECT_EQ(repr(self), "[1, 2, 1, 2]");
    PyValue tuple = T({I(1)});
    EXPECT_EQ(show(py_setslice(tuple, 0, 1, L({}))), "Type(\"object does not support slice assignment\")");
    PyValue kept = L({I(1)});
    EXPECT_EQ(show(py_setslice(kept, 0, 1, I(7))), "Type(\"object is not iterable\")");
    // The items are checked before anything is removed, so a failed assignment leaves the target
    // as it was.
    EXPECT_EQ(repr(kept), "[1]");
}

}  // namespace
}  // namespace qn
