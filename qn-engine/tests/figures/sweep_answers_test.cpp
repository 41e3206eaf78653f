// How many answers a sweep needs before it is drawn, whole-number sweeps of whole entries, and
// the planner passing a candidate that shows too little on to the next. The clock stands still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/figure_fixture.h"
#include "figures/kinds_fixture.h"
#include "qn/engine/compute.h"
#include "qn/figures/figure.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"

namespace qn::figures {
namespace {

using test::input;
using test::number_of;
using test::procedure;

// The values of s and k for which fx_window answers; z = s + k.
struct Window {
    // Wide enough by default that the inputs used here all have an answer; a test narrows one side
    // to make samples fail.
    double s_lo = -1e9, s_hi = 1e9, k_lo = -1e9, k_hi = 1e9;
};

// Shared state, because the pack is built once and its native function captures nothing. A test
// that changes the window has to restore it.
Window& window() {
    static Window w;
    return w;
}

const ModelPack& answers_pack() {
    static const ModelPack pack = [] {
        ModelPack p;
        InputSpec labels = input("labels", "vector", "number", "the labels");
        // Only labels is declared whole; w stays a plain vector, so that the two can be compared
        // in the test of sweep inputs.
        labels.whole = true;
        p.procedures.push_back(procedure("fx_window",
                                         {input("s", "number", "number", "the setting"), input("k", "integer", "number", "the count"),
                                          labels, input("w", "vector", "number", "the weights")},
                                         {{"z", "number", "the answer", nullptr}}));
        // z = 100 p + q, answered only within 0.0101 of p = 1.
        p.procedures.push_back(procedure("fx_pick",
                                         {input("p", "number", "number", "the narrow one"), input("q", "number", "number", "the broad one")},
                                         {{"z", "number", "the answer", nullptr}}));
        p.native = [](std::string_view key, const TypedInputs& in) -> NativeOutcome {
            using Items = std::vector<std::pair<std::string, Json>>;
            if (key == "fx_pick") {
                const double pv = number_of(in, "p"), qv = number_of(in, "q");
                // A sliver around 1: p = 1.01 is still answered and p = 1.02 is an error, whatever
                // q is.
                if (std::fabs(pv - 1) > 0.0101) return {NativeOutcome::Error{"outside"}};
                return {NativeOutcome::Results{Items{{"z", Json(100 * pv + qv)}}, 0.0}};
            }
            const double s = number_of(in, "s"), k = number_of(in, "k");
            // Read anew in each call, so a change of the window takes effect although the pack
            // itself is static.
            const Window& w = window();
            if (s < w.s_lo || s > w.s_hi || k < w.k_lo || k > w.k_hi) return {NativeOutcome::Error{"outside"}};
            return {NativeOutcome::Results{Items{{"z", Json(s + k)}}, 0.0}};
        };
        return p;
    }();
    return pack;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// fx_window at s = 6, k = 5, where z = 11.
struct WindowCase {
    InputPairs inputs = {{"s", InputValue::number(6)}, {"k", InputValue::integer(5)},
                         {"labels", InputValue::text("0, 1, 1")}, {"w", InputValue::text("0.5, 1")}};
    FigureContext ctx;
    EvalBudget budget = test::fresh_budget(answers_pack(), "fx_window");

    WindowCase() {
        ctx.inputs = &inputs;
        // Entered by hand as 6 + 5, so setting up the case spends nothing of the budget.
        ctx.outputs = {{"z", "", "the answer", Json(11)}};
        ctx.series = {SeriesRef::whole("z")};
        ctx.descriptors = input_descriptors(answers_pack(), "fx_window");
    }
    // ctx.inputs points at this object's own inputs, and a copy would keep pointing at the
    // original's.
    WindowCase(const WindowCase&) = delete;
};

// Steps of 1 with b included, so from_to(1, 12) has 12 values. With whole numbers the sums are
// exact and the last one is not lost.
std::vector<double> from_to(double a, double b) {
    std::vector<double> out;
    for (double x = a; x <= b; ++x) out.push_back(x);
    return out;
}

// The x tick labels of a drawn chart.
std::vector<std::string> x_tick_labels(const std::string& body) {
    std::vector<std::string> out;
    // The tick labels are recognised by their height on the page and their centred anchor, and the
    // text up to the next tag is taken. If the chart's layout moves them, this finds none, and the
    // check for whole labels would pass without looking at one.
    const std::string mark = "y=\"298\" text-anchor=\"middle\">";
    for (std::size_t at = 0; (at = body.find(mark, at)) != std::string::npos; at += mark.size())
        out.push_back(body.substr(at + mark.size(), body.find('<', at) - at - mark.size()));
    return out;
}

TEST(SweepAnswers, EnoughAnswersToDraw) {
    struct Case {
        const char* name;
        Window window;
        bool whole;  // sweep k, else s
        std::vector<double> values;  // explicit samples of s; none for k
        std::size_t count;
        bool drawn;
    };
    // The window sets how many samples are answered: up to 7.5, the settings 1 to 7 are. Of 12
    // samples 8 answers are needed, of 40 it is 10. A whole-number sweep is drawn with two answers
    // if it tried the entire range, but two are too few when it strode over values.
    const Case cases[] = {
        // s = 6 is entered; its own point is an answer that costs nothing.
        {"curve of 7 answers", {0, 7.5}, false, from_to(1, 12), 12, false},
        {"curve of 8 answers", {0, 8.5}, false, from_to(1, 12), 12, true},
        {"curve of 9 answers in 40 samples", {0, 9.5}, false, from_to(1, 40), 40, false},
        {"curve of 10 answers in 40 samples", {0, 10.5}, false, from_to(1, 40), 40, true},
        // k = 5 is entered and runs over 1 to 9.
        {"two whole answers, every value of the range tried", {-1e9, 1e9, 4, 5}, true, {}, 9, true},
        {"two whole answers, a stride past the others", {-1e9, 1e9, 4, 5}, true, {}, 3, false},
        {"three whole answers with a stride", {-1e9, 1e9, 4, 7}, true, {}, 3, true},
        {"one whole answer", {-1e9, 1e9, 5, 5}, true, {}, 9, false},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        WindowCase w;
        // Set before the sweep, since the native function looks at it during each evaluation.
        window() = c.window;
        SweepInput in;
        in.name = c.whole ? "k" : "s";
        in.label = c.whole ? "the count" : "the setting";
        in.value = c.whole ? 5 : 6;
        in.integer = c.whole;
        // For k the values stay unset, and the sweep chooses its samples itself from the count.
        if (!c.whole) in.values = c.values;
        in.series = w.ctx.series;
        const OptDraft d = sweep_figure(w.budget, w.ctx, in, c.count);
        EXPECT_EQ(d.has_value(), c.drawn) << c.name;
        if (d && c.whole) {
            for (const std::string& t : x_tick_labels(d->body)) {
                // An axis of whole numbers must not be labelled with fractions, even when just two
                // or three points are drawn.
                EXPECT_FALSE(has(t, ".")) << c.name << ": " << t;
            }
        }
    }
    // Opens the window again for the tests that follow. The loop uses expectations that do not end
    // the test, so a failed case still gets here.
    window() = {};
}

TEST(SweepAnswers, TooFewSamplesForACurveCostNothing) {
    test::StillClock clock;
    WindowCase w;
    SweepInput in;
    in.name = "s";
    in.value = 6;
    in.values = std::vector<double>{4.2, 7.8};  // with the entered value: three samples
    in.series = w.ctx.series;
    EXPECT_FALSE(sweep_figure(w.budget, w.ctx, in, 9).has_value());
    // The refusal has to come from the number of samples alone, before the first evaluation.
    EXPECT_EQ(w.budget.made, 0u);
}

TEST(SweepAnswers, EntriesOfWholeVectorsAreSweptByWholeNumbers) {
    const std::vector<InputDescriptor> d = input_descriptors(answers_pack(), "fx_window");
    const InputPairs inputs = {{"labels", InputValue::text("0, 2.5, 1")}, {"w", InputValue::text("0, 1")}};
    const std::vector<SweepInput> got = sweep_inputs(d, inputs, 400);
    // Three entries of labels and two of w. s and k are described but not entered, so they yield
    // no sweep.
    ASSERT_EQ(got.size(), 5u);
    struct Want {
        const char* label;
        bool integer;
    };
    // Whether an entry is swept by whole numbers is settled entry by entry: the 2.5 loses it for
    // itself and not for its neighbours. Labels count the entries from 1.
    const Want want[] = {{"the labels, entry 1", true},
                         {"the labels, entry 2", false},  // a fraction entered: swept as entered
                         {"the labels, entry 3", true},
                         {"the weights, entry 1", false},  // not declared whole
                         {"the weights, entry 2", false}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].label, want[i].label);
        EXPECT_EQ(got[i].integer, want[i].integer) << want[i].label;
    }
    // A label entered as 0 runs over the whole numbers 0 to 4.
    EXPECT_EQ(sweep_samples(got[0], 41), (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST(SweepAnswers, PlannerPassesToTheNextCandidate) {
    test::StillClock clock;
    const InputPairs inputs = {{"p", InputValue::number(1)}, {"q", InputValue::number(1)}};
    // A real result at p = 1 and q = 1, where z = 100 + 1 = 101, the value entered by hand in the
    // context below.
    EngineResult prior = compute(answers_pack(), "fx_pick", inputs);
    ASSERT_EQ(prior.outcome, "SOLVED") << prior.message;
    // p moves the answer most and ranks first, but answers only in a sliver of its range.
    {
        FigureContext ctx;
        ctx.inputs = &inputs;
        ctx.outputs = {{"z", "", "the answer", Json(101)}};
        ctx.series = {SeriesRef::whole("z")};
        ctx.descriptors = input_descriptors(answers_pack(), "fx_pick");
        EvalBudget budget = test::fresh_budget(answers_pack(), "fx_pick");
        // Ranking spends evaluations, so it gets a budget of its own here; the planner is run
        // separately afterwards.
        const std::vector<SweepInput> ranked = ranked_sweep_inputs(budget, ctx);
        ASSERT_EQ(ranked.size(), 2u);
        EXPECT_EQ(ranked[0].name, "p");
    }
    const auto figs =
        build_figures(answers_pack(), "fx_pick", inputs, 0, std::nullopt, false, 0, false, PriorResult{prior, 0});
    ASSERT_FALSE(figs.empty());
    // The sweep of p, though ranked first, yields too few answers to draw, and the first figure is
    // the one over q.
    EXPECT_EQ(figs[0].title, "The answer as the broad one varies");
    for (const Figure& f : figs) EXPECT_FALSE(has(f.title, "the narrow one")) << f.title;
}

}  // namespace
}  // namespace qn::figures
