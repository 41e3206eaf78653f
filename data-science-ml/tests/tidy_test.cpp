#include "dsml/tidy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "qn/py/format.h"
#include "values.h"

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
    EXPECT_EQ(result_text(tidy_result(D({{"a", F(0.5)}, {"b", qn::py_complex(1, 2)}}))),
              "Type(\"a number is required\")");
    EXPECT_EQ(result_text(tidy_result(L({F(1.0)}))), "Unsupported(\"method .items\")");
}

}  // namespace
}  // namespace dsml
