/*
 * Checks how an evaluation budget limits the work spent on figures: by count, by steps and by
 * elapsed time. The fixture's answer sets the outputs and the step count of the next evaluation,
 * and the tests that evaluate hold the clock still, so the results do not depend on the machine.
 * Each budget starts unmeasured, and its first evaluation fixes the cost from which the later step
 * limits follow. The last test follows a result on to named outputs and plotted numbers.
 */
#include "qn/figures/budget.h"

#include <gtest/gtest.h>

#include "figures/figure_fixture.h"

namespace qn::figures {
namespace {

using test::clock_us;
using test::fixture_answer;
using test::fixture_pack;

// The start time is read here, so a test that controls the clock must create its StillClock before
// calling this.
EvalBudget fresh(bool timed = false, double ms = 0, std::uint64_t cap = 400) {
    EvalBudget b;
    b.timed = timed;
    b.ms = ms;
    b.cap = cap;
    b.start = figure_clock_now();
    b.model = &fixture_pack();
    b.key = "fx_fig";
    return b;
}

TEST(FigureBudget, CapsAndAllowances) {
    // Untimed requests get 400. Timed ones are held between 1 and 400, so 0 becomes 1 and 1000
    // becomes 400.
    EXPECT_EQ(requested_cap(false, 0), 400u);
    EXPECT_EQ(requested_cap(true, 0), 1u);
    EXPECT_EQ(requested_cap(true, 1000), 400u);
    EXPECT_EQ(requested_cap(true, 7), 7u);

    EvalBudget b = fresh(true, 2.0, 5);
    b.measured = true;
    b.cost = 20000;
    EXPECT_EQ(effective_cap(b), 400u);  // timed and expensive: replaced, not lowered
    // The timed allowance is 450 / ms evaluations at the measured cost: 450 / 2.0 = 225.
    EXPECT_EQ(steps_allowed(b), 225u * 20000);
    // One step below the threshold of 20000, the requested cap of 5 holds again.
    b.cost = 19999;
    EXPECT_EQ(effective_cap(b), 5u);
    b.ms = 1e-9;  // 450 / ms beyond 400
    EXPECT_EQ(steps_allowed(b), 400u * 19999);
    b.ms = 1e300;
    EXPECT_EQ(steps_allowed(b), 0u);

    EvalBudget u = fresh(false, 0, 10);
    u.measured = true;
    u.cost = 3000;
    // Untimed, the allowance is cost times cap plus half as much again: 3000 * 10 * 3 / 2 = 45000.
    EXPECT_EQ(steps_allowed(u), 3000u * 10 * 3 / 2);
    u.cost = ~std::uint64_t(0) / 2;
    EXPECT_EQ(steps_allowed(u), ~std::uint64_t(0) / 2);  // saturated, then halved
}

TEST(FigureBudget, FirstEvaluationMeasuresTheCost) {
    test::StillClock clock;
    fixture_answer() = {{{"a", Json(1.5)}}, 500, true};
    EvalBudget b = fresh();
    ASSERT_TRUE(evaluate_within_budget(b, {}).has_value());
    EXPECT_TRUE(b.measured);
    EXPECT_EQ(b.cost, 2000u);  // at least 2000, even for 500 steps
    EXPECT_EQ(b.steps_used, 2000u);
    EXPECT_EQ(b.made, 1u);

    fixture_answer().steps = 4000;
    ASSERT_TRUE(evaluate_within_budget(b, {}).has_value());
    // Two evaluations were made but only one is counted here: the first sets the cost and stays
    // out of the mean. With one entry, the sum of measured steps is itself the mean, which is why
    // the next check divides by it directly.
    EXPECT_EQ(b.evals_measured, 1u);
    EXPECT_GE(b.steps_measured, 4000u);
    // 400 by count less 2 made; steps (1.2M - used) / mean; the clock stands still.
    EXPECT_EQ(evaluations_left(b), (1'200'000 - b.steps_used) / b.steps_measured);
    EXPECT_EQ(tl_step_budget.limit, ~std::uint64_t(0));  // the limit is off again
}

TEST(FigureBudget, RefusalsChangeNoCounter) {
    test::StillClock clock;
    fixture_answer() = {{{"a", Json(1)}}, 0, true};
    EvalBudget b = fresh(false, 0, 1);
    ASSERT_TRUE(evaluate_within_budget(b, {}).has_value());
    EXPECT_FALSE(evaluate_within_budget(b, {}).has_value());  // the cap of 1
    EXPECT_EQ(b.made, 1u);
    EXPECT_EQ(evaluations_left(b), 0u);

    // This budget takes its start before the clock moves on by 250 ms, so its time is used up
    // before the first evaluation.
    EvalBudget t = fresh();
    clock_us() += 250'000;
    EXPECT_FALSE(evaluate_within_budget(t, {}).has_value());
    EXPECT_EQ(t.made, 0u);
    EXPECT_EQ(evaluations_left(t), 0u);
    clock_us() -= 500'000;  // earlier than the start: no refusal for time
    EXPECT_TRUE(evaluate_within_budget(t, {}).has_value());
    // One evaluation made out of 400, with the count as the tightest limit.
    EXPECT_EQ(evaluations_left(t), 399u);
}

TEST(FigureBudget, WorkLimitCutsOneEvaluation) {
    test::StillClock clock;
    fixture_answer() = {{{"a", Json(1)}}, 0, true};
    // The first answer takes 0 steps, so the cost is raised to 2000 and the whole allowance is
    // 2000 * 400 * 3 / 2 = 1.2M.
    EvalBudget b = fresh(false, 0, 400);
    ASSERT_TRUE(evaluate_within_budget(b, {}).has_value());
    // allowance = max(1.2M / 8, 3000) = 150000 steps
    fixture_answer().steps = 200'000;
    const std::uint64_t used = b.steps_used;
    EXPECT_FALSE(evaluate_within_budget(b, {}).has_value());
    EXPECT_TRUE(b.out_of_steps);
    // Unlike a refusal, an evaluation that was cut short counts as made, and its steps stay
    // charged.
    EXPECT_EQ(b.made, 2u);
    EXPECT_GT(b.steps_used, used + 150'000);
    EXPECT_FALSE(step_limit_hit());
    // The next evaluation runs with its own allowance again.
    fixture_answer().steps = 10;
    EXPECT_TRUE(evaluate_within_budget(b, {}).has_value());
    // The flag describes the latest evaluation only, so a success clears it.
    EXPECT_FALSE(b.out_of_steps);
}

TEST(FigureBudget, OutputsAndSeriesValues) {
    test::StillClock clock;
    fixture_answer() = {{{"a", Json(2.5)}, {"len", Json(3)}, {"scores", parse_json("[1, \"x\", 3]").value()},
                         {"zz", Json("text")}},
                        0, true};
    EvalBudget b = fresh();
    const std::optional<EngineResult> r = evaluate_within_budget(b, {});
    ASSERT_TRUE(r.has_value());
    const std::vector<ResultOutput> outs = result_outputs(fixture_pack(), "fx_fig", *r);
    ASSERT_EQ(outs.size(), 4u);
    EXPECT_EQ(outs[0].meaning, "meaning of a");
    EXPECT_EQ(outs[1].unit, "m");
    EXPECT_EQ(outs[3].meaning, "");
    // Element indexes start at 0: in [1, "x", 3], index 2 is the number 3 and index 3 is past the
    // end.
    struct Case {
        const char* name;
        SeriesRef ref;
        std::optional<double> value;
    } cases[] = {
        {"whole", SeriesRef::whole("a"), 2.5},
        {"element", SeriesRef::element("scores", 2), 3},
        {"element not a number", SeriesRef::element("scores", 1), std::nullopt},
        {"past the end", SeriesRef::element("scores", 3), std::nullopt},
        {"not a number", SeriesRef::whole("zz"), std::nullopt},
        {"missing", SeriesRef::whole("q"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(series_value(outs, c.ref), c.value) << c.name;
    // The text 1e400 is a valid JSON number but too large for a double, so it must give no value
    // instead of infinity.
    std::vector<ResultOutput> unreadable = {{"u", "", "", *Json::number_from_text("1e400")}};
    EXPECT_EQ(series_value(unreadable, SeriesRef::whole("u")), std::nullopt);

    // A solved formula has no named outputs. Without a value it gives an empty list; with one, it
    // gives a single output named after the target.
    EngineResult formula;
    formula.outcome = "SOLVED";
    EXPECT_TRUE(result_outputs(fixture_pack(), "no_such_key", formula).empty());
    formula.value = 4;
    formula.target = "x";
    const auto one = result_outputs(fixture_pack(), "no_such_key", formula);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "x");
    EXPECT_EQ(one[0].value.as_double(), 4.0);
}

}  // namespace
}  // namespace qn::figures
