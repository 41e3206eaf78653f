#include "procedures/run_checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "fake_capabilities.h"
#include "procedures/value_residual.h"
#include "qn/py/budget.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;
using qn::NativeOutcome;
using qn::TypedInput;
using qn::TypedInputs;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// "error: <message>", "no answer", or "results <names> residual <r>".
std::string outcome_text(const NativeOutcome& o) {
    // The items are printed in the order the result holds them, each followed by a space. An empty
    // result thus reads "results residual 0".
    if (auto* e = std::get_if<NativeOutcome::Error>(&o.v)) return "error: " + e->message;
    if (std::holds_alternative<NativeOutcome::NoAnswer>(o.v)) return "no answer";
    const auto& r = std::get<NativeOutcome::Results>(o.v);
    std::string names;
    for (const auto& item : r.items) names += item.first + "=" + item.second.to_string() + " ";
    return "results " + names + "residual " + residual_text(r.residual);
}

// Runs a stand-in procedure the way the dispatcher does, with stderr captured.
struct Computed {
    // calls tells how far the run came: 1 means that the first result already settled the outcome,
    // 2 that the check run took place as well.
    std::string outcome, debug;
    int calls;
};

// Resets the counter first, then captures stderr around the one computation. The step limit and
// its hit flag are cleared afterwards because a case may leave them set, and the next case would
// then run out of steps at once. The members of the returned braces are evaluated from left to
// right, so the capture has ended before calls is read.
template <auto Procedure>
Computed compute(const TypedInputs& inputs) {
    calls = 0;
    testing::internal::CaptureStderr();
    std::string outcome = outcome_text(compute_capability<Procedure>(inputs));
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    return {outcome, testing::internal::GetCapturedStderr(), calls};
}

Computed compute_mode(const std::string& mode) { return compute<&fake_mode>({{"mode", TypedInput::text(mode)}}); }

// Turns the developer messages on for one test at a time and removes the variable again, so that
// tests outside this fixture do not inherit it.
class QnDebug : public testing::Test {
protected:
    void SetUp() override { setenv("QN_DEBUG", "", 1); }  // empty counts as set
    void TearDown() override { unsetenv("QN_DEBUG"); }
};

TEST_F(QnDebug, FirstResultsAndTheirOutcomes) {
    // A failed check does not turn the results into an error: they are returned with their
    // residual, and only stderr says that the check failed. A residual near 1e-10 passes silently,
    // while 2.5e-9 is reported. An infinite residual means that the two results do not match in
    // kind or shape; NaN means that the comparison itself broke off, and a "check error" line then
    // gives the cause.
    struct Case {
        const char* mode;
        std::string outcome, debug;
        int calls;
    } cases[] = {
        {"value", "error: x must be positive", "", 1},
        {"zero", "error: a division by zero occurs for these inputs", "", 1},
        {"overflow", "error: the result overflows for these inputs", "", 1},
        // Python's wording of a math function's domain error never reaches the user
        {"domain", "error: these inputs are outside the range this computation handles", "", 1},
        {"type", "no answer", "internal error: Type(\"bad \\\"thing\\\"\\n\")\n", 1},
        {"control", "no answer", "internal error: Other(\"a\\u{1}b\\u{85}\\u{7f}\")\n", 1},
        {"list", "no answer", "", 1},
        // The developer is told which output and the three ways a procedure gives a float.
        {"bare", "no answer",
         "internal error: Other(\"a float of r reached the writer with no exact value, bound or proof; return its "
         "exact value (an integer, or new_fraction of the exact rational), or state it beside the dict, "
         "tidy_result(d, {{\\\"r\\\", bound}}), with rounded_once(exact) for a float rounded once from an exact "
         "rational, a FloatBound of the float form's error and its evaluator, or proved_floats() where "
         "kernels::refine proved its digits\")\n",
         1},
        {"nan", "error: the result is not a finite number for these inputs", "", 1},
        {"inf", "error: the result is not a finite number for these inputs", "", 1},
        {"empty", "results residual 0", "", 2},
        {"same", "results r=0.333333333333 n=7 s=\"x\" residual 0", "", 2},
        {"reordered", "results a=1 b=2 residual 0", "", 2},
        {"lost-key", "results r=1.0 q=1.0 residual 0", "", 2},
        {"tiny-drift", "results r=1.0 residual 0.0000000001000000082640371", "", 2},
        {"drift", "results r=1.0000000025 residual 0.0000000024999999785563225",
         "check failed: residual 0.0000000024999999785563225\n", 2},
        {"unstable", "results r=1.0 residual 0.5", "check failed: residual 0.5\n", 2},
        {"extra-key", "results r=1.0 residual inf", "check failed: residual inf\n", 2},
        {"rerun-zero", "results r=1.0 residual inf", "check failed: residual inf\n", 2},
        {"none", "results r=null residual inf", "check failed: residual inf\n", 2},
        {"rerun-list", "results r=1.0 residual NaN",
         "check error: Unsupported(\"method .items\")\ncheck failed: residual NaN\n", 2},
        {"budget", "results r=3.0 residual NaN",
         "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n", 2},
        {"huge", "results r=" + qn::repr(pow2(2000)) + " residual NaN", "check error: Overflow\ncheck failed: residual NaN\n", 2},
    };
    for (const auto& c : cases) {
        const Computed got = compute_mode(c.mode);
        EXPECT_EQ(got.outcome, c.outcome) << c.mode;
        EXPECT_EQ(got.debug, c.debug) << c.mode;
        EXPECT_EQ(got.calls, c.calls) << c.mode;
    }
}

TEST(RunChecked, WritesNothingWithoutQnDebug) {
    // The variable may come from the shell that started the tests, so it is removed explicitly.
    // With it set, each of these modes writes at least one line in the table above.
    unsetenv("QN_DEBUG");
    for (const char* mode : {"type", "bare", "unstable", "budget", "rerun-list"}) {
        const Computed got = compute_mode(mode);
        EXPECT_EQ(got.debug, "") << mode;
        EXPECT_NE(got.outcome, "") << mode;
    }
}

TEST(RunChecked, ConvertsInputsAfreshForTheCheckRun) {
    // One float and one integer go in. Two calls with residual 0 show that the check run worked on
    // the same values as the first run.
    const Computed got = compute<&fake_pair>({{"a", TypedInput::number(0.1)}, {"b", TypedInput::integer(2)}});
    EXPECT_EQ(got.outcome, "results sum=2.1 a=0.1 residual 0");
    EXPECT_EQ(got.calls, 2);
}

TEST(RunChecked, InfinityOnlyWhereItIsTheAnswer) {
    // The accepted infinity is written as null and still has residual 0, because two equal
    // infinities count as equal. That sets it apart from the "none" mode, which also prints null
    // but has an infinite residual.
    EXPECT_EQ(compute<&fake_infinite>({{"x", TypedInput::number(1)}}).outcome, "results r=null residual 0");
    EXPECT_EQ(compute<&fake_infinite>({{"x", TypedInput::number(-1)}}).outcome,
              "error: the result is not a finite number for these inputs");
}

// The residual is the difference divided by the larger magnitude: 2 and -2 give 4 / 2 = 2, and
// 1e-16 and 2e-15 give 1.9 / 2 = 0.95. Two tiny values such as 1e-16 and 2e-16 count as equal.
// Sequences take their worst item, so 4 against 5 makes the nested lists 0.2, and a list may match
// a tuple. Different lengths, text against a number, and None even against None give infinity.
TEST(ValueResidual, Pairs) {
    struct Case {
        PyValue a, b;
        double want;
    } cases[] = {
        {F(1.0), F(1.0), 0.0},
        {F(1e-16), F(2e-16), 0.0},
        {F(1e-16), F(2e-15), 0.95},
        {F(1.0), F(1.0000000001), 1.000000082640371e-10},
        {F(0.0), F(1e-9), 1.0},
        {F(2.0), F(-2.0), 2.0},
        {F(kInf), F(kInf), 0.0},
        {F(kInf), F(-kInf), kInf},
        {F(kInf), F(1.0), kInf},
        {F(kNan), F(kNan), kInf},
        {Fl({1.0, 2.0}), T({F(1.0), F(2.0)}), 0.0},
        {Fl({1.0}), Fl({1.0, 2.0}), kInf},
        {L({}), T({}), 0.0},
        {L({}), F(0.0), kInf},
        {L({Fl({1.0, 2.0}), Fl({4.0})}), L({Fl({1.0, 2.0}), Fl({5.0})}), 0.2},
        {S("a"), S("a"), 0.0},
        {S("1"), I(1), kInf},
        {B(true), B(true), 0.0},
        {B(true), I(1), 0.0},
        {B(false), I(1), kInf},
        {I(3), F(3.0), 0.0},
        {frac(1, 2), F(0.5), 0.0},
        {qn::py_none(), qn::py_none(), kInf},
        {D({}), D({}), kInf},
        {qn::py_complex(1, 0), qn::py_complex(1, 0), kInf},
    };
    for (const auto& c : cases) {
        auto r = value_residual(c.a, c.b);
        ASSERT_TRUE(r.ok()) << qn::repr(c.a) << " " << qn::repr(c.b);
        // Zero is compared exactly, since a tolerance would let a small real difference pass as
        // equality; infinity has no useful tolerance either.
        if (c.want == 0.0 || std::isinf(c.want))
            EXPECT_EQ(r.value(), c.want) << qn::repr(c.a) << " " << qn::repr(c.b);
        else
            EXPECT_NEAR(r.value(), c.want, 1e-12) << qn::repr(c.a) << " " << qn::repr(c.b);
    }
    // A too large integer is the one conversion error that is not a mismatch.
    auto huge = value_residual(pow2(2000), pow2(2000));
    // Both sides are the same number, yet 2^2000 lies beyond the largest double, just under
    // 2^1024, so no residual can be formed.
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().kind, qn::ErrorKind::Overflow);
}

TEST(ValueResidual, CountsItsSteps) {
    // The step count keeps running over the whole process, so a limit equal to the present count
    // leaves no steps at all. Limit and flag are cleared before the first assertion, because a
    // failing ASSERT leaves the test at once and would pass them on.
    qn::set_step_limit(qn::step_count());
    auto r = value_residual(F(1.0), F(2.0));
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(qn::py_error_debug(r.error()), "Unsupported(\"work limit\")");
}

// Ints and floats inside lists are read directly; the same pair alone goes through the general
// conversion. Both give the same residual and the same steps (the list adds its two for the
// maximum), also when the budget runs out part way.
TEST(ValueResidual, ListItemsAgreeWithSingleValues) {
    const double kInf = std::numeric_limits<double>::infinity();
    // The pairs sit on the edges where two code paths could part: signed zeros, the smallest
    // subnormal, a difference of 2e308 that overflows, and 2^53 + 1, which has no double of its
    // own.
    const struct {
        PyValue a, b;
    } cases[] = {
        {I(3), I(3)}, {I(3), I(4)}, {I(-7), F(-7.5)}, {F(0.0), F(-0.0)}, {F(1e-16), F(-2e-16)}, {F(1e-16), F(1.0)},
        {F(1.0), F(1e-16)}, {F(kInf), F(kInf)}, {F(-kInf), F(1.0)}, {F(1e308), F(-1e308)}, {F(5e-324), F(0.0)},
        {I(9007199254740993), F(9007199254740992.0)}, {I(0), F(1e-300)},
    };
    for (const auto& c : cases) {
        const std::string what = qn::repr(c.a) + " " + qn::repr(c.b);
        // The count is not reset, so a cost is the difference of two readings taken right around
        // the call.
        std::uint64_t before = qn::step_count();
        const auto single = value_residual(c.a, c.b);
        const std::uint64_t single_steps = qn::step_count() - before;
        before = qn::step_count();
        const auto listed = value_residual(L({c.a}), T({c.b}));
        const std::uint64_t listed_steps = qn::step_count() - before;
        ASSERT_TRUE(single.ok() && listed.ok()) << what;
        EXPECT_EQ(listed.value(), single.value()) << what;
        EXPECT_EQ(listed_steps, single_steps + 2) << what;
        // Tries each budget from zero up to the cost of the single pair. The list needs two steps
        // more, so even the largest limit falls short: a pair that costs 5 needs 7 in a list, and
        // the limits run from 0 to 5. None of them may yield a residual from a partly finished
        // comparison.
        for (std::uint64_t limit = 0; limit <= single_steps; ++limit) {
            qn::set_step_limit(qn::step_count() + limit);
            const auto cut = value_residual(L({c.a}), L({c.b}));
            qn::clear_step_limit();
            qn::clear_step_limit_hit();
            EXPECT_FALSE(cut.ok()) << what << " limit " << limit;
        }
    }
}

// The text uses the fewest digits that identify the double and no exponent, so 2.5e-9 is written
// out with its zeros and 2.0 loses its point. The expected outcomes and stderr lines above rely on
// this exact form, including the lower case "inf" beside "NaN".
TEST(ResidualText, FixedShortest) {
    struct Case {
        double x;
        const char* want;
    } cases[] = {{2.5e-9, "0.0000000025"}, {0.5, "0.5"}, {2.0, "2"}, {0.0, "0"}, {kInf, "inf"}, {kNan, "NaN"}};
    for (const auto& c : cases) EXPECT_EQ(residual_text(c.x), c.want);
}

}  // namespace
}  // namespace dsml
