#include "dsml/tidy.h"
#include "dsml/bounded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "dsml/model.h"
#include "qn/engine/compute.h"
#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "qn/py/format.h"
#include "decimal_reference.h"
#include "values.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using namespace test;

const double kInf = std::numeric_limits<double>::infinity();

TEST(TidyValue, RoundsAndKeepsByKind) {
    struct Case {
        PyValue in;
        const char* want;
    } cases[] = {
        // 12 significant digits, nearest float to the rounded decimal
        {F(0.3333333333333333), "float 0.333333333333"},
        {F(0.30000000000000004), "float 0.3"},
        {F(0.6666666666666666), "float 0.666666666667"},
        {F(1.2345678901234567), "float 1.23456789012"},
        {F(-1.2345678901234567), "float -1.23456789012"},
        {F(1.23456789012345e14), "float 123456789012000.0"},
        {F(2.0000000000001), "float 2.0"},
        {F(1.7976931348623157e308), "float 1.79769313486e+308"},
        {F(5e-324), "float 5e-324"},
        // below the normal floats only the digits the step size holds are shown
        {F(744 * 5e-324), "float 3.7e-321"},
        {F(1.23456789e-315), "float 1.2345679e-315"},
        {F(5e-309), "float 5e-309"},
        {F(2.2250738585e-308), "float 2.2250738585e-308"},
        // exact ties go to the even twelfth digit
        {F(1000000000025.0), "float 1000000000020.0"},
        {F(1000000000035.0), "float 1000000000040.0"},
        // zeros
        {F(-0.0), "float 0.0"},
        {F(0.0), "float 0.0"},
        {frac(0, 1), "float 0.0"},
        {qn::py_complex(0.0, -0.0), "float 0.0"},
        // fractions become floats, then are rounded
        {frac(1, 3), "float 0.333333333333"},
        {frac(2, 7), "float 0.285714285714"},
        {frac(-5, 2), "float -2.5"},
        // kept as they are
        {F(kInf), "float inf"},
        {F(-kInf), "float -inf"},
        {F(std::nan("")), "float nan"},
        {B(true), "bool True"},
        {I(2), "int 2"},
        {I(0), "int 0"},
        {pow2(70), "bigint 1180591620717411303424"},
        {S("x"), "str 'x'"},
        {qn::py_none(), "NoneType None"},
        // sequences become lists, tidied at any depth
        {L({}), "list []"},
        {T({}), "list []"},
        {T({I(1), F(2.0000000000001)}), "list [1, 2.0]"},
        {L({L({frac(1, 3), frac(2, 3)}), T({frac(1, 1)})}), "list [[0.333333333333, 0.666666666667], [1.0]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(tidy_value(c.in)), c.want) << qn::repr(c.in);
}

// The rounding by text that tidy_value may skip: float, ".12g" (fewer digits where a step
// below the normal floats is coarser than the twelfth digit), float again.
double rounded_through_text(double x) {
    int digits = 12;
    if (std::fabs(x) < DBL_MIN)
        digits = std::clamp(int(std::floor(std::log10(std::fabs(x) / 5e-324))), 1, 12);
    const std::string spec = "." + std::to_string(digits) + "g";
    return qn::py_float(qn::new_str(qn::format_value(F(x), spec).value())).value().float_value();
}

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

TEST(TidyValue, SameFloatAsTheTextRoundTrip) {
    std::uint64_t s = 0x2545F4914F6CDD1DULL;
    auto next = [&] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    struct Source {
        const char* name;
        std::function<double()> draw;
    } sources[] = {
        // any bit pattern: mostly 17-digit floats, all exponents
        {"random bits", [&] { double x; std::uint64_t b = next(); std::memcpy(&x, &b, sizeof x); return x; }},
        // decimals of few digits, which are already 12-digit values
        {"short decimals", [&] { return double(std::int64_t(next() % 2000001) - 1000000) / std::pow(10.0, double(next() % 9)); }},
        // values with exactly 12 and 13 significant digits
        {"12 digits", [&] { return double(100000000000LL + std::int64_t(next() % 900000000000LL)) * std::pow(10.0, double(int(next() % 40) - 20)); }},
        {"13 digits", [&] { return double(1000000000000LL + std::int64_t(next() % 9000000000000LL)) * std::pow(10.0, double(int(next() % 40) - 20)); }},
        // binary fractions: exact decimals of every length, 13-digit ties to even among them
        {"binary fractions", [&] { return double(std::int64_t(next() % (std::uint64_t(1) << 40)) + 1) / std::ldexp(1.0, int(next() % 48)); }},
        // fractions of small integers, through their nearest float
        {"fractions", [&] {
             mpq_class q(long(next() % 20001) - 10000, long(1 + next() % 1000));
             q.canonicalize();
             return qn::py_float(qn::new_fraction(q)).value().float_value();
         }},
    };
    for (const auto& src : sources) {
        for (int i = 0; i < 20000; ++i) {
            double x = src.draw();
            if (!std::isfinite(x) || x == 0.0) continue;
            qn::PyResult got = tidy_value(F(x));
            ASSERT_TRUE(got.ok()) << src.name;
            ASSERT_EQ(bits(got.value().float_value()), bits(rounded_through_text(x))) << src.name << " " << qn::repr(F(x));
        }
    }
}

TEST(TidyValue, RefusesWhatIsNoRealNumber) {
    const PyValue bad[] = {
        qn::py_complex(1, 2), D({{"a", I(1)}}), qn::new_set({I(1)}), L({F(1.0), qn::py_complex(0, 1)}),
    };
    for (const auto& v : bad)
        EXPECT_EQ(result_text(tidy_value(v)), "Type(\"a number is required\")") << qn::repr(v);
}

TEST(TidyValue, RoundingTakesAStepOfTheBudget) {
    qn::set_step_limit(qn::step_count());
    EXPECT_EQ(result_text(tidy_value(F(0.1))), "Unsupported(\"work limit\")");
    // Kinds that are not rounded take no step.
    EXPECT_EQ(result_text(tidy_value(L({I(1), F(0.0), F(kInf)}))), "list [1, 0.0, inf]");
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
}

TEST(TidyResult, KeepsKeysAndOrder) {
    const PyValue d = D({{"z", frac(1, 3)}, {"a", T({I(1), F(-0.0)})}, {"m", B(false)}});
    EXPECT_EQ(result_text(tidy_result(d)), "dict {'z': 0.333333333333, 'a': [1, 0.0], 'm': False}");
    EXPECT_EQ(result_text(tidy_result(D({}))), "dict {}");
    // The input dict is left as it was.
    EXPECT_EQ(qn::repr(d), "{'z': Fraction(1, 3), 'a': (1, -0.0), 'm': False}");
}

TEST(TidyResult, FailsWhole) {
    EXPECT_EQ(result_text(tidy_result(D({{"a", frac(1, 2)}, {"b", qn::py_complex(1, 2)}}))),
              "Type(\"a number is required\")");
    EXPECT_EQ(result_text(tidy_result(L({F(1.0)}))), "Unsupported(\"method .items\")");
}


// The float of a decimal reference such as "500000000000e-12" (12 digits and an exponent).
double reference(const char* decimal) { return std::strtod(decimal, nullptr); }

PyValue fraction_of(const char* num, const char* den) {
    mpq_class q{mpz_class(num), mpz_class(den)};
    q.canonicalize();
    return qn::new_fraction(q);
}

// An exact value is rounded to 12 digits once, from itself: through its float first, a value
// within a float's step of a 12-digit midpoint takes the wrong last digit. References rounded
// by exact decimal arithmetic.
TEST(TidyValue, FractionsAreRoundedOnceFromTheirExactValue) {
    struct Case {
        const char* name;
        const char* num;
        const char* den;
        const char* want;
    } cases[] = {
        // Gini of counts [10^12, 10^12, 1]: 0.5000000000004999..., whose float is 0.5000000000005.
        {"gini near a tie", "2000000000001999999999999", "4000000000004000000000001", "500000000000e-12"},
        {"an exact tie goes to the even digit", "1000000000005", "1000", "100000000000e-2"},
        {"an exact tie goes up to the even digit", "1000000000015", "1000", "100000000002e-2"},
        {"just above a tie", "1000000000005000000000000000000000000001", "1000000000000000000000000000000", "100000000001e-2"},
        {"just below a tie", "1000000000004999999999999999999999999999", "1000000000000000000000000000000", "100000000000e-2"},
        {"a negative tie", "-40000000001", "40000000000000000000000", "-100000000002e-23"},
        {"a tie carried to the next power of ten", "1999999999999", "2000000000000", "100000000000e-11"},
        {"a third", "1", "3", "333333333333e-12"},
        {"two sevenths", "2", "7", "285714285714e-12"},
    };
    for (const Case& c : cases) {
        const qn::PyResult got = tidy_value(fraction_of(c.num, c.den));
        ASSERT_TRUE(got.ok()) << c.name;
        EXPECT_EQ(got.value().float_value(), reference(c.want)) << c.name;
    }
}

// sqrt of a rational: the digit is decided by comparing integer squares, an exact tie (a
// perfect square of a midpoint) to the even digit.
TEST(TwelveDigits, RootsOfRationals) {
    struct Case {
        const char* name;
        const char* num;
        const char* den;
        bool negative;
        const char* want;
    } cases[] = {
        // MCC of TP = FP = FN = 10^10, TN = 10^10 + 1: 2.499999999875000000006e-11, its float 2.499999999875e-11.
        {"a near tie", "100000000000000000000", "160000000016000000000400000000000000000000", false, "249999999988e-22"},
        {"a perfect square of a tie", "1000000000010000000000025", "1000000000000000000000000", false, "100000000000e-11"},
        {"just above it", "1000000000010000000000025000000000000001", "1000000000000000000000000000000000000000", false,
         "100000000001e-11"},
        {"the next tie up", "1000000000030000000000225", "1000000000000000000000000", false, "100000000002e-11"},
        {"the root of two", "2", "1", false, "141421356237e-11"},
        {"negative", "2", "1", true, "-141421356237e-11"},
        {"tiny", "1000000000000000000000000000001", "1000000000000000000000000000000000000000000000000000000000000", false,
         "100000000000e-26"},
    };
    for (const Case& c : cases) {
        mpq_class r{mpz_class(c.num), mpz_class(c.den)};
        r.canonicalize();
        const std::optional<double> got = twelve_digit_root(r, c.negative);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, reference(c.want)) << c.name;
    }
    EXPECT_FALSE(twelve_digit_root(mpq_class(0), false).has_value());
}

// An interval decides the digits only when no midpoint between two 12-digit decimals lies in it.
TEST(TwelveDigits, AnIntervalDecidesOnlyWithoutAMidpoint) {
    struct Case {
        const char* name;
        const char* lo;
        const char* hi;
        const char* want;  // nullptr: undecided
    } cases[] = {
        {"tight, below a midpoint", "0.50000000000249999999", "0.500000000002499999999999", "500000000002e-12"},
        {"tight, above it", "0.500000000002500000000001", "0.50000000000250000001", "500000000003e-12"},
        {"holding the midpoint", "0.5000000000024999", "0.5000000000025001", nullptr},
        {"negative", "-4.0265130975150001e210", "-4.02651309751500009e210", "-402651309752e199"},
        {"past the floats", "1e400", "1.000000000000001e400", nullptr},
    };
    for (const Case& c : cases) {
        mpfr_t lo, hi;
        mpfr_inits2(256, lo, hi, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_str(lo, c.lo, 10, MPFR_RNDD);
        mpfr_set_str(hi, c.hi, 10, MPFR_RNDU);
        if (mpfr_cmp(lo, hi) > 0) mpfr_swap(lo, hi);
        const std::optional<double> got = twelve_digit_between(lo, hi);
        mpfr_clears(lo, hi, static_cast<mpfr_ptr>(nullptr));
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, reference(c.want)) << c.name;
        } else {
            EXPECT_FALSE(got.has_value()) << c.name;
        }
    }
}

// A value is near a tie when a midpoint between two 12-digit decimals lies within its reach: the
// same answer as rounding both ends of the reach, on values built beside midpoints at every
// decade the one-product path serves and past it, inside and outside the reach.
TEST(TwelveDigits, NearATieExactlyWhenAMidpointIsWithinReach) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> twelve(100000000000, 999999999999);
    int near = 0, far = 0;
    for (int e = -300; e <= 300; e += (e >= -25 && e < 25) ? 1 : 25)
        for (int reach_bits : {40, 48}) {
            for (int trial = 0; trial < 20; ++trial) {
                // (N + 1/2) 10^(e - 11) times 1 + t 2^-reach_bits, t well inside or outside 1.
                char digits[40];
                std::snprintf(digits, sizeof digits, "%lld.5e%d", static_cast<long long>(twelve(random)), e - 11);
                const double midpoint = std::strtod(digits, nullptr);
                for (double t : {-4.0, -0.25, 0.25, 4.0}) {
                    const double x = midpoint * (1 + std::ldexp(t, -reach_bits));
                    const double reach = std::ldexp(std::fabs(x), -reach_bits);
                    const bool want = twelve_digit_float(x - reach) != twelve_digit_float(x + reach);
                    EXPECT_EQ(near_twelve_digit_tie(x, reach_bits), want) << x << " " << reach_bits;
                    // At 2^-40, 4 reaches can pass the next midpoint: the rows are built at 2^-48.
                    if (reach_bits == 48) {
                        EXPECT_EQ(want, std::fabs(t) < 1) << x;
                    }
                    (want ? near : far) += 1;
                    EXPECT_EQ(near_twelve_digit_tie(-x, reach_bits), want) << -x;
                }
            }
        }
    EXPECT_GT(near, 1000);
    EXPECT_GT(far, 1000);
}

// Outside 1e-11 to 1e11, where 10^k is no double, the digits come from a product through a
// pair of floats for 10^k: beside midpoints at every decade from 1e-308 to 1e308, within a few
// units of the last place and far from them, a float shows the digits its 12-digit text shows.
TEST(TwelveDigits, BeyondTheExactPowersAsTheTextShows) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::int64_t> twelve(100000000000, 999999999999);
    for (int e = -307; e <= 307; ++e)
        for (int trial = 0; trial < 40; ++trial) {
            char digits[40];
            std::snprintf(digits, sizeof digits, "%lld.5e%d", static_cast<long long>(twelve(random)), e - 11);
            const double midpoint = std::strtod(digits, nullptr);
            for (double t : {-8.0, -1.0, 0.0, 1.0, 8.0, 0x1p20}) {
                const double x = midpoint * (1 + std::ldexp(t, -52));
                char text[40];
                std::snprintf(text, sizeof text, "%.11e", x);
                const double want = std::strtod(text, nullptr);
                EXPECT_EQ(twelve_digit_float(x), want) << text;
                EXPECT_EQ(twelve_digit_float(-x), -want) << text;
            }
        }
}

// A float stated with a bound: where the bound holds a 12-digit midpoint the procedure's
// evaluator gives that entry's digit; elsewhere, and for proved floats, the float itself. The
// evaluator's answer is told apart by a digit no rounding of the float gives.
TEST(TidyResult, AStatedBoundAsksTheEvaluatorOnlyNearAMidpoint) {
    // The float written 1.486282553975 lies 2.4e-17 below that midpoint.
    const double near = 1.486282553975, far = 1.48628255391;
    struct Case {
        const char* name;
        PyValue output;
        FloatBound bound;
        const char* want;
        std::vector<std::size_t> asked;
    } cases[] = {
        {"near, within a relative bound", L({I(7), F(far), F(near)}), {0x1p-50, 0.0, {}}, "[7, 1.48628255391, 9.0]", {2}},
        {"near, within an absolute bound", F(near), {0.0, 1e-15, {}}, "9.0", {0}},
        {"far from any midpoint", F(far), {0x1p-40, 0.0, {}}, "1.48628255391", {}},
        // x and its neighbours are rounded themselves: two units of the last place always count.
        {"near, with no stated error", F(near), {0.0, 0.0, {}}, "9.0", {0}},
        {"proved", F(near), proved_floats(), "1.48628255397", {}},
        {"a fraction is exact", L({frac(1, 3), F(near)}), {0x1p-50, 0.0, {}}, "[0.333333333333, 9.0]", {1}},
    };
    for (Case& c : cases) {
        std::vector<std::size_t> asked;
        if (!c.bound.proved)
            c.bound.evaluate = [&asked](std::size_t entry) -> qn::Result<double> {
                asked.push_back(entry);
                return 9.0;
            };
        const qn::PyResult got = tidy_result(D({{"y", c.output}}), {{"y", c.bound}});
        ASSERT_TRUE(got.ok()) << c.name;
        EXPECT_EQ(qn::repr(got.value()), std::string("{'y': ") + c.want + "}") << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
    // An evaluator that proves nothing refuses the result.
    const FloatBound refusing{0x1p-50, 0.0, [](std::size_t) -> qn::Result<double> { return qn::value_error("no digits"); }};
    EXPECT_EQ(result_text(tidy_result(D({{"y", F(near)}}), {{"y", refusing}})), value_error_text("no digits"));
    EXPECT_EQ(result_text(tidy_result(D({{"y", F(far)}}), {{"y", refusing}})), "dict {'y': 1.48628255391}");
}

// A float form below the normal floats (terms that cancelled to 0 or a subnormal) whose bound
// reaches them is decided by an evaluator that encloses the exact value: a normal value is
// shown, one below them marked as the least subnormal (a bounded output's shown 0); a bound that
// stays below them, or an evaluator that cannot decide there, leaves the float as it was.
TEST(TidyResult, AFloatFormBelowTheNormalFloatsIsDecidedWhereItsBoundReachesThem) {
    const double least = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* name;
        double x;
        FloatBound bound;
        double decided;
        const char* want;          // tidy_result
        const char* want_bounded;  // tidy_bounded
        std::size_t asked;         // times the evaluator was asked, over both
    } cases[] = {
        {"cancelled to 0, normal", 0.0, {0.0, 1e-28, {}, false, true}, 7.00775527899e-29, "7.00775527899e-29", "7.00775527899e-29", 2},
        {"a subnormal, normal", 1e-310, {0x1p-50, 1e-300, {}, false, true}, 3e-301, "3e-301", "3e-301", 2},
        {"below them", 0.0, {0.0, 1e-28, {}, false, true}, -1e-320, "-5e-324", "0.0", 2},
        {"digits rounded to 0 beside a mark", least, {0.0, 1e-28, {}, false, true}, 0.0, "5e-324", "0.0", 2},
        {"digits rounded to 0", 0.0, {0.0, 1e-28, {}, false, true}, 0.0, "0.0", "0.0", 2},
        {"a bound that stays below them", 0.0, {0x1p-50, 1e-320, {}, false, true}, 1.0, "0.0", "0.0", 0},
        {"an evaluator for midpoints only", 0.0, {0.0, 1e-28, {}}, 1.0, "0.0", "0.0", 0},
    };
    for (Case& c : cases) {
        std::size_t asked = 0;
        c.bound.evaluate = [&asked, &c](std::size_t) -> qn::Result<double> {
            ++asked;
            return c.decided;
        };
        EXPECT_EQ(result_text(tidy_result(D({{"y", F(c.x)}}), {{"y", c.bound}})), std::string("dict {'y': ") + c.want + "}") << c.name;
        EXPECT_EQ(result_text(tidy_bounded(D({{"y", F(c.x)}}), {{"y", c.bound}})), std::string("dict {'y': ") + c.want_bounded + "}")
            << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// A float with no exact value, bound or proof refuses the result, and the witness names its
// output; exact, stated, proved and below-normal values pass.
TEST(TidyResult, BareFloatsAreRefusedAndNamed) {
    std::vector<std::string> seen;
    watch_bare_floats(&seen);
    const qn::PyResult got = tidy_result(D({{"exact", L({frac(1, 3), I(2), F(0.0)})},
                                            {"bare", L({F(0.5), F(0.25)})},
                                            {"stated", F(0.5)},
                                            {"proved", F(0.5)},
                                            {"below", qn::new_fraction(mpq_class(mpz_class(1), mpz_class(mpz_class(1) << 1100)))}}),
                                         {{"stated", FloatBound{0x1p-50, 0.0, {}}}, {"proved", proved_floats()}});
    watch_bare_floats(nullptr);
    EXPECT_EQ(result_text(got).substr(0, 78), "Other(\"a float of bare reached the writer with no exact value, bound or proof;");
    EXPECT_EQ(seen, std::vector<std::string>{"bare"});
    const std::vector<std::pair<std::string_view, FloatBound>> stated = {{"stated", FloatBound{0x1p-50, 0.0, {}}},
                                                                         {"proved", proved_floats()}};
    EXPECT_EQ(result_text(tidy_result(D({{"exact", L({frac(1, 3), I(2), F(0.0)})},
                                         {"stated", F(0.5)},
                                         {"proved", F(0.5)},
                                         {"marker", F(0x1p-1074)}}),
                                      stated)),
              "dict {'exact': [0.333333333333, 2, 0.0], 'stated': 0.5, 'proved': 0.5, 'marker': 5e-324}");
}

// Over the model: every exact value that any capability rounds, on its worked example and on
// the documented questions' checks, is shown as the 12-digit decimal of that value. The rational
// capabilities are most of the model.
TEST(TidyValue, EveryCapabilityRoundsItsExactValuesOnce) {
    const qn::ModelPack& record = model_accessor();
    std::set<std::string> rational;
    std::size_t values = 0;
    for (const qn::Json& form : record.forms) {
        const qn::Json* key = form.find("key");
        if (!key || !key->is_string() || !form.contains("inputs")) continue;
        std::vector<qn::Json> requests{form["inputs"]};
        for (const qn::Json& check : form["checks"].items()) requests.push_back(check["inputs"]);
        for (const qn::Json& inputs : requests) {
            FractionWitness seen;
            watch_fractions(&seen);
            qn::compute(record, *key->as_string(), test::input_pairs(inputs));
            watch_fractions(nullptr);
            if (!seen.empty()) rational.insert(std::string(*key->as_string()));
            values += seen.size();
            for (const auto& [q, shown] : seen) {
                if (std::fabs(shown) >= DBL_MIN && std::fabs(shown) <= DBL_MAX) {
                    EXPECT_EQ(shown, test::decimal_reference(q)) << *key->as_string() << " " << q.get_str();
                }
            }
        }
    }
    EXPECT_GT(values, 1000u);
    // 49 capabilities today; one whose exact value became a float before tidying drops out.
    EXPECT_GE(rational.size(), 49u);
}

}  // namespace
}  // namespace dsml
