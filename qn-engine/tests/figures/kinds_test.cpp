// The figure kinds that re-evaluate, run by the planner over small capabilities of the test's
// own, and the plane and series figures over contexts written here. The clock stands still.
#include <gtest/gtest.h>

#include <regex>

#include "figures/figure_fixture.h"
#include "figures/kinds_fixture.h"
#include "qn/engine/compute.h"
#include "qn/figures/axes.h"
#include "qn/figures/context.h"
#include "qn/figures/figure.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"

namespace qn::figures {
namespace {

using test::kinds_pack;
using test::native_calls;

std::vector<Figure> run(const char* key, const InputPairs& inputs, std::optional<std::uint64_t> budget = std::nullopt) {
    test::StillClock clock;
    // The caller's own result, so that every evaluation counted is one the figures made.
    EngineResult prior = compute(kinds_pack(), key, inputs);
    EXPECT_EQ(prior.outcome, "SOLVED") << key << ": " << prior.message;
    native_calls() = 0;
    return build_figures(kinds_pack(), key, inputs, 0, std::nullopt, budget.has_value(), budget.value_or(0), false,
                         PriorResult{prior, 0});
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

EvalBudget fresh_budget(const char* key, std::uint64_t cap = kMaxEvaluations) {
    return test::fresh_budget(kinds_pack(), key, cap);
}

TEST(SweepKind, MovesWithOneInputNotTheOther) {
    const auto figs = run("fx_move", {{"x", InputValue::text("2")}, {"y", InputValue::number(3)}});
    // y never moves the answer: one sweep, over x.
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(figs[0].title, "The square as the side varies");
    EXPECT_TRUE(has(figs[0].caption, "The square as x runs from 0.5 to 3.5 m, every other input as you entered it ("))
        << figs[0].caption;
    EXPECT_TRUE(has(figs[0].caption, " Marked: your x = 2 m gives z = 4. Your inputs: x = 2, y = 3.")) << figs[0].caption;
    EXPECT_TRUE(has(figs[0].svg, ">z = 4 at x = 2</text>"));
    EXPECT_TRUE(has(figs[0].svg, ">The side (m)</text>"));
}

TEST(SweepKind, BudgetEdgesOfTheFirstSweep) {
    // With nine or fewer evaluations left there is no probing: the first input is swept with
    // min(max(0.4 left, min(left, 9)), 41) points, and at five or fewer by two explicit values.
    // A curve needs eight answers: fewer samples are not even evaluated, and the answer is drawn
    // as it is.
    struct Case {
        std::uint64_t budget;
        int evaluations;
        const char* solutions;  // none: no sweep
    };
    const Case cases[] = {
        {4, 0, nullptr},          // 1.4, 2.6 and the entered 2
        {6, 0, nullptr},          // six linear samples and the entered value
        {9, 8, "(9 solutions)"},  // nine linear samples, the entered value among them
    };
    for (const Case& c : cases) {
        const auto figs = run("fx_move", {{"x", InputValue::number(2)}, {"y", InputValue::number(3)}}, c.budget);
        ASSERT_EQ(figs.size(), 1u) << c.budget;
        EXPECT_EQ(native_calls(), c.evaluations) << c.budget;
        if (c.solutions) {
            EXPECT_TRUE(has(figs[0].caption, c.solutions)) << c.budget << ": " << figs[0].caption;
        } else {
            EXPECT_EQ(figs[0].title, "The square, as computed") << c.budget;
        }
    }
}

// The points of the sweep's line, in figure units, with the places where it stops.
std::vector<std::optional<Point>> line_of(const std::string& svg) {
    const std::size_t d = svg.find("<path class=\"qnp-c\" d=\"");
    std::vector<std::optional<Point>> out;
    if (d == std::string::npos) return out;
    const std::string path = svg.substr(d + 23, svg.find('"', d + 23) - d - 23);
    static const std::regex point(R"(([ML])(-?[0-9.]+),(-?[0-9.]+))");
    for (auto it = std::sregex_iterator(path.begin(), path.end(), point); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].str() == "M" && !out.empty()) out.push_back(std::nullopt);
        out.push_back(Point{std::stod((*it)[2].str()), std::stod((*it)[3].str())});
    }
    return out;
}

TEST(SweepKind, AJumpIsAFlatRunAndARiseWhereBisectionFindsIt) {
    // The level jumps at 2.3 and bends at 2.9: the jump is drawn upright where it is, the bend
    // joined as a curve; with the budget spent before the jump is found, the line stops there.
    struct Case {
        std::optional<std::uint64_t> budget;
        bool rise, open;
    };
    const Case cases[] = {{std::nullopt, true, false}, {16, false, true}};
    for (const Case& c : cases) {
        const auto figs = run("fx_step", {{"x", InputValue::number(2.5)}}, c.budget);
        ASSERT_FALSE(figs.empty());
        ASSERT_TRUE(has(figs[0].caption, " as x runs from ")) << figs[0].caption;
        const std::vector<std::optional<Point>> line = line_of(figs[0].svg);
        ASSERT_GE(line.size(), 8u) << figs[0].svg;
        // The range the caption names, for the x of the rise.
        static const std::regex range(R"( runs from ([0-9.]+) to ([0-9.]+),)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(figs[0].caption, m, range));
        const double lo = std::stod(m[1].str()), hi = std::stod(m[2].str());
        double low_y = -1;  // the figure units of the level 1
        for (const auto& p : line)
            if (p) low_y = std::max(low_y, p->y);
        std::vector<double> rises;
        bool open = false, sloped = false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (!line[i] || !line[i - 1]) {
                open = open || (i + 1 < line.size() && line[i - 1] && line[i + 1] && line[i + 1]->y < line[i - 1]->y - 20);
                continue;
            }
            const Point a = *line[i - 1], b = *line[i];
            if (a.x == b.x && b.y < a.y) rises.push_back(lo + (a.x - 96) / 408 * (hi - lo));
            if (a.y == low_y && b.x > a.x + 0.5 && b.y < a.y - 20) sloped = true;
        }
        EXPECT_FALSE(sloped) << figs[0].svg;
        EXPECT_EQ(open, c.open) << figs[0].svg;
        if (c.rise) {
            ASSERT_EQ(rises.size(), 1u) << figs[0].svg;
            EXPECT_NEAR(rises[0], 2.3, (hi - lo) / 408);
        } else {
            EXPECT_TRUE(rises.empty()) << figs[0].svg;
        }
    }
}

TEST(SweepKind, AWholeNumberRunsFlatOnlyWhereItHolds) {
    // ceil(x n) over a continuous x: with n = 100 it steps every 0.01, a few samples apart; with
    // n = 100000 it moves between every two samples. A flat stretch stands only where the count
    // holds, at every pixel of it.
    for (const std::int64_t n : {100, 100000}) {
        const auto figs = run("fx_count", {{"x", InputValue::number(0.2)}, {"n", InputValue::integer(n)}});
        const Figure* sweep = nullptr;
        for (const Figure& f : figs)
            if (has(f.caption, "as x runs from ")) sweep = &f;
        ASSERT_TRUE(sweep) << n;
        static const std::regex range(R"( runs from ([0-9.]+) to ([0-9.]+),)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(sweep->caption, m, range));
        // The x axis as its ticks place it: a dot at either end of the range pads it.
        static const std::regex tick(R"re(<text class="qnp-t" x="([0-9.]+)" y="298" text-anchor="middle">([-0-9.]+)</text>)re");
        std::vector<std::pair<double, double>> ticks;
        for (auto it = std::sregex_iterator(sweep->svg.begin(), sweep->svg.end(), tick); it != std::sregex_iterator(); ++it)
            ticks.emplace_back(std::stod((*it)[1].str()), std::stod((*it)[2].str()));
        ASSERT_GE(ticks.size(), 2u) << sweep->svg;
        const auto [p0, v0] = ticks.front();
        const auto [p1, v1] = ticks.back();
        auto count_at = [&](double px) { return std::ceil((v0 + (px - p0) / (p1 - p0) * (v1 - v0)) * static_cast<double>(n)); };
        const std::vector<std::optional<Point>> line = line_of(sweep->svg);
        ASSERT_GE(line.size(), 8u) << sweep->svg;
        std::size_t flats = 0;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (!line[i] || !line[i - 1] || line[i]->y != line[i - 1]->y || line[i]->x - line[i - 1]->x <= 2) continue;
            ++flats;
            // Each whole pixel inside, half a pixel off either end: where a rise stands is found to
            // half a pixel.
            const double start = std::ceil(line[i - 1]->x + 0.5), first = count_at(start);
            for (double px = start; px < line[i]->x - 0.5; ++px)
                EXPECT_EQ(count_at(px), first) << n << ": flat from " << line[i - 1]->x << " to " << line[i]->x << ", moves at " << px;
        }
        if (n == 100) EXPECT_GE(flats, 3u) << sweep->svg;
        else EXPECT_EQ(flats, 0u) << sweep->svg;
    }
}

TEST(ChoiceKind, ThreeWordsOneHighlighted) {
    const auto figs = run("fx_choice", {{"w", InputValue::text(" Linear ")}});
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(native_calls(), 2);  // the entered choice costs nothing
    EXPECT_EQ(figs[0].title, "The score for each choice of weighting");
    EXPECT_EQ(figs[0].caption,
              "The score for every choice of w, every other input as you entered it (highlighted: your choice). "
              "none: 1; linear: 2; quadratic: 3. Your inputs: w =  Linear .");
    // One bar in the palette's first colour, the others grey.
    std::size_t first = 0;
    for (std::size_t at = 0; (at = figs[0].svg.find("<rect class=\"qnp-b\"", at)) != std::string::npos; ++at) ++first;
    EXPECT_EQ(first, 1u);
    EXPECT_TRUE(has(figs[0].svg, ">quadratic</text>"));
}

TEST(ChoiceKind, UnknownChoiceEvaluatesEveryOne) {
    test::StillClock clock;
    const InputPairs inputs = {{"w", InputValue::text("cubic")}};
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = {{"score", "", "the score", Json(7)}};
    ctx.series = {SeriesRef::whole("score")};
    ctx.descriptors = input_descriptors(kinds_pack(), "fx_choice");
    EvalBudget budget = fresh_budget("fx_choice");
    const OptDraft d = choice_bars_figure(budget, ctx);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(budget.made, 3u);
    EXPECT_FALSE(has(d->body, "qnp-b4"));  // no bar singled out
    // Two choices left after the budget: a third choice is passed over, the input with it.
    EvalBudget small = budget;
    small.made = 0;
    small.cap = 1;
    EXPECT_FALSE(choice_bars_figure(small, ctx).has_value());
    EXPECT_EQ(small.made, 0u);
}

TEST(ChoiceKind, YesNoReadAsTheEngineReadsIt) {
    struct Case {
        const char* name;
        InputValue entered;
        std::optional<std::size_t> highlighted;  // of the choices true, false
    };
    const Case cases[] = {
        {"yes", InputValue::text("yes"), 0},
        {"1", InputValue::text(" 1 "), 0},
        {"No", InputValue::text("No"), 1},
        {"0", InputValue::integer(0), 1},
        {"JSON true", InputValue::json(Json(true)), 0},
        {"a word it does not read", InputValue::text("maybe"), std::nullopt},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        const InputPairs inputs = {{"on", c.entered}};
        FigureContext ctx;
        ctx.inputs = &inputs;
        ctx.outputs = {{"score", "", "the score", Json(c.highlighted == 1u ? 1 : 2)}};  // the user's own answer
        ctx.series = {SeriesRef::whole("score")};
        ctx.descriptors = input_descriptors(kinds_pack(), "fx_switch");
        EvalBudget budget = fresh_budget("fx_switch");
        const OptDraft d = choice_bars_figure(budget, ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        // The entered choice takes the user's own answer and costs no evaluation.
        EXPECT_EQ(budget.made, c.highlighted ? 1u : 2u) << c.name;
        EXPECT_EQ(has(d->caption, "(highlighted: your choice)"), c.highlighted.has_value()) << c.name << ": " << d->caption;
        const std::size_t first_bar = d->body.find("<rect class=\"qnp-b");
        ASSERT_NE(first_bar, std::string::npos) << c.name;
        const bool first_plain = d->body.compare(first_bar, 19, "<rect class=\"qnp-b\"") == 0;
        if (c.highlighted) {
            EXPECT_EQ(first_plain, *c.highlighted == 0) << c.name;
        } else {
            EXPECT_FALSE(has(d->body, "qnp-b4")) << c.name;
        }
    }
}

TEST(GridKind, YesNoOverTwoInputs) {
    const auto figs = run("fx_grid", {{"a", InputValue::number(1)}, {"b", InputValue::number(1)}});
    // Only the signed probe moves the answer; the first sweep is shaded, the grid follows.
    ASSERT_GE(figs.size(), 2u);
    EXPECT_EQ(figs[0].title, "Inside the disc as a varies");
    EXPECT_TRUE(has(figs[0].caption, " Shaded by inside the disc: yes, no.") || has(figs[0].caption, " Shaded by inside the disc: no, yes."))
        << figs[0].caption;
    EXPECT_EQ(figs[1].title, "Inside the disc over a and b");
    EXPECT_TRUE(has(figs[1].caption, "Inside the disc for 121 11 x 11 combinations of a and b around your inputs (the "
                                     "other inputs as entered); the ring marks your inputs, which give yes. Blank cells "
                                     "admit no answer."))
        << figs[1].caption;
    EXPECT_TRUE(has(figs[1].svg, "r=\"8\"/><circle class=\"qnp-m\""));
}

TEST(GridKind, SizeFromTheEvaluationsLeft) {
    test::StillClock clock;
    const InputPairs inputs = {{"a", InputValue::number(1)}, {"b", InputValue::number(1)}};
    SweepInput a;
    a.name = "a";
    a.label = "a";
    a.value = 1;
    a.signed_ = true;
    a.shade_output = "inside";
    SweepInput b = a;
    b.name = b.label = "b";
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = {{"inside", "", "inside the disc", Json(true)}};
    struct Case {
        std::uint64_t left;
        const char* size;  // the grid's values: up to side and including the entered value
    };
    const Case cases[] = {{24, nullptr}, {25, " 5 x 5 "}, {121, " 7 x 7 "}, {200, " 9 x 9 "}, {202, " 11 x 11 "}};
    for (const Case& c : cases) {
        EvalBudget budget = fresh_budget("fx_grid", c.left);
        ASSERT_EQ(evaluations_left(budget), c.left);
        const OptDraft d = grid_figure(budget, ctx, a, b);
        if (!c.size) {
            EXPECT_FALSE(d.has_value()) << c.left;
            EXPECT_EQ(budget.made, 0u);
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.left;
        EXPECT_TRUE(has(d->caption, c.size)) << c.left << ": " << d->caption;
    }
}

TEST(Probing, ScoresAndStyles) {
    test::StillClock clock;
    const InputPairs inputs = {{"a", InputValue::number(1)}, {"b", InputValue::number(0)}};
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = {{"inside", "", "", Json(true)}};
    ctx.label_output = "inside";
    ctx.descriptors = input_descriptors(kinds_pack(), "fx_grid");
    EvalBudget budget = fresh_budget("fx_grid");
    native_calls() = 0;
    const std::vector<SweepInput> ranked = ranked_sweep_inputs(budget, ctx);
    ASSERT_EQ(ranked.size(), 2u);
    // a = 1: plain lists, the two grid lists and then the signed [-1, 3] moves the label.
    EXPECT_EQ(ranked[0].name, "a");
    EXPECT_TRUE(ranked[0].signed_);
    EXPECT_FALSE(ranked[0].step.has_value());
    EXPECT_EQ(ranked[0].shade_output, "inside");
    EXPECT_TRUE(ranked[0].series.empty());
    // b = 0: [-0.5, 0.5], [-0.05, 0.05], step 0.5, step 1 and signed [-3, 3], which moves it.
    EXPECT_EQ(ranked[1].name, "b");
    EXPECT_TRUE(ranked[1].signed_);
    EXPECT_EQ(native_calls(), 12 + 10);
}

TEST(Probing, ShortPlanTakesTheFirstInputUnprobed) {
    test::StillClock clock;
    const InputPairs inputs = {{"x", InputValue::number(2)}, {"y", InputValue::number(3)}};
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = {{"z", "", "", Json(4)}};
    ctx.series = {SeriesRef::whole("z")};
    ctx.descriptors = input_descriptors(kinds_pack(), "fx_move");
    EvalBudget budget = fresh_budget("fx_move", 7);
    const auto ranked = ranked_sweep_inputs(budget, ctx);
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].name, "x");
    EXPECT_EQ(ranked[0].series, ctx.series);
    EXPECT_EQ(budget.made, 0u);
}

FigureContext plane_context(const InputPairs& inputs, std::vector<ResultOutput> outputs) {
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = std::move(outputs);
    ctx.descriptors = input_descriptors(kinds_pack(), "fx_plane");
    return ctx;
}

TEST(PlaneKind, PointsWithClassesSquaresStarsAndLine) {
    const InputPairs inputs = {{"X", InputValue::text("0 0; 1 1; 2 0; 3 1")}, {"C", InputValue::text("5 5; 6 6")},
                               {"w", InputValue::text("1, 0")},            {"b", InputValue::text("-2 m")},
                               {"q", InputValue::text("1.5, 0.5")}};
    const auto d = plane_figure(plane_context(inputs, {{"pred", "", "", parse_json("[0, 1, 0, 1]").value(), true}}));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->title, "The points of X in the plane");
    EXPECT_EQ(d->caption,
              "The 4 rows of X as points (first column across, second up), coloured by pred. Squares: C (2 points). "
              "Star: q = (1.5, 0.5). Line: where w.x + b = 0.");
    EXPECT_TRUE(has(d->body, "<circle class=\"qnp-d2\""));
    EXPECT_TRUE(has(d->body, "stroke-dasharray=\"6 4\""));
    EXPECT_TRUE(has(d->body, ">pred 0</text>"));
    EXPECT_TRUE(has(d->body, "<rect class=\"qnp-k\""));
    // w = (1, 0): the line stands upright at x = 2.
    const std::size_t at = d->body.find("stroke-dasharray");
    const std::string line = d->body.substr(at, d->body.find("/>", at) - at);
    const std::size_t x1 = line.find("x1=\""), x2 = line.find("x2=\"");
    EXPECT_EQ(line.substr(x1 + 4, line.find('"', x1 + 4) - x1 - 4), line.substr(x2 + 4, line.find('"', x2 + 4) - x2 - 4));
}

TEST(PlaneKind, ModesAndRefusals) {
    // Two rows are no point set; vector mode needs an answer among its vectors.
    const InputPairs two_rows = {{"X", InputValue::text("0 0; 1 1")}, {"q", InputValue::text("1, 2")}};
    EXPECT_FALSE(plane_figure(plane_context(two_rows, {{"pred", "", "", Json(1)}})).has_value());
    const auto vectors = plane_figure(plane_context(
        two_rows, {{"pred", "", "", parse_json("[3, 4]").value()}, {"q_new", "", "", parse_json("[3, 4]").value()}}));
    ASSERT_TRUE(vectors.has_value());
    EXPECT_EQ(vectors->title, "The vectors in the plane");
    EXPECT_EQ(vectors->caption, "Each vector drawn from the origin: q = (1, 2), q_new = (3, 4) (answers drawn bold).");
    // Tips a few pixels apart share one label that names both values.
    const auto near = plane_figure(plane_context(
        {{"w", InputValue::text("1, -2")}}, {{"w_new", "", "", parse_json("[0.999, -1.999]").value()}}));
    ASSERT_TRUE(near.has_value());
    EXPECT_TRUE(has(near->body, ">w (1, -2), w_new (0.999, -1.999)</text>")) << near->body;
    // A new value of zero leaves one arrow: no plane.
    EXPECT_FALSE(plane_figure(plane_context(two_rows, {{"q_new", "", "", parse_json("[0, -0.0]").value()}})).has_value());
    // An edge list among the inputs: the network figure's business.
    const InputPairs with_edges = {{"X", InputValue::text("0 0; 1 1; 2 2")}, {"g", InputValue::text("a-b")}};
    EXPECT_FALSE(plane_figure(plane_context(with_edges, {})).has_value());
    // b written as a product: no line.
    const InputPairs product = {{"X", InputValue::text("0 0; 1 1; 2 2")}, {"w", InputValue::text("1, 1")},
                                {"b", InputValue::text("2*3")}};
    const auto no_line = plane_figure(plane_context(product, {}));
    ASSERT_TRUE(no_line.has_value());
    EXPECT_FALSE(has(no_line->caption, "Line:"));
}

TEST(SeriesKind, RisingListWithFractionalPartner) {
    FigureContext ctx;
    ctx.outputs = {{"epoch", "", "", parse_json("[1, 2, 3, 4]").value()},
                   {"counts", "", "", parse_json("[3, 1, 4, 1]").value()},
                   {"loss", "", "the loss", parse_json("[0.5, 0.25, 0.125, 0.0625]").value()}};
    const auto d = series_figure(ctx);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->title, "The loss against epoch");
    EXPECT_EQ(d->caption, "The computed loss plotted against epoch (4 points, from your inputs).");
    EXPECT_TRUE(has(d->body, "<circle class=\"qnp-d\""));
    EXPECT_TRUE(has(d->body, "<line class=\"qnp-g\""));
}

// The row and column labels of a heat map, in drawing order.
std::pair<std::vector<std::string>, std::vector<std::string>> heat_labels(const std::string& body) {
    std::vector<std::string> rows, columns;
    const std::string mark = "<text class=\"qnp-hl\"";
    for (std::size_t at = 0; (at = body.find(mark, at)) != std::string::npos; ++at) {
        const std::size_t open = body.find('>', at) + 1;
        const std::string text = body.substr(open, body.find('<', open) - open);
        const std::string tag = body.substr(at, open - at);
        (has(tag, "text-anchor=\"end\"") ? rows : columns).push_back(text);
    }
    return {rows, columns};
}

TEST(MatrixKind, AxesNamedByTheClassesOrCategories) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string outputs;              // name: JSON value pairs, the matrix last
        std::vector<const char*> labels;  // outputs marked as lists of labels
        Names rows, columns;
    };
    const char* const k3x3 = R"("matrix": [[2, 0, 0], [0, 1, 1], [0, 1, 3]])";
    const Case cases[] = {
        {"confusion matrix over its classes", std::string(R"({"classes": [0, 1, 2], )") + k3x3 + "}",
         {"classes"}, {"0", "1", "2"}, {"0", "1", "2"}},
        {"classes of another size", std::string(R"({"classes": [0, 1], )") + k3x3 + "}",
         {"classes"}, {"1", "2", "3"}, {"1", "2", "3"}},
        {"repeated labels name nothing", std::string(R"({"classes": [0, 0, 1], )") + k3x3 + "}",
         {"classes"}, {"1", "2", "3"}, {"1", "2", "3"}},
        {"an unmarked list of numbers names nothing", std::string(R"({"support": [2, 3, 4], )") + k3x3 + "}",
         {}, {"1", "2", "3"}, {"1", "2", "3"}},
        {"one-hot: the categories name the columns",
         R"({"categories": ["a", "b", "c"], "codes": [0, 2, 1, 0], "one_hot": [[1, 0, 0], [0, 0, 1], [0, 1, 0], [1, 0, 0]]})",
         {"codes"}, {"1", "2", "3", "4"}, {"a", "b", "c"}},
        {"square one-hot: the codes name neither axis",
         R"({"categories": ["a", "b", "c"], "codes": [1, 0, 2], "one_hot": [[0, 1, 0], [1, 0, 0], [0, 0, 1]]})",
         {"codes"}, {"1", "2", "3"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        const Json j = parse_json(c.outputs).value();
        for (const auto& m : j.members()) {
            const bool marked = std::any_of(c.labels.begin(), c.labels.end(), [&](const char* l) { return m.first == l; });
            ctx.outputs.push_back({m.first, "", "", m.second, marked});
        }
        const auto d = matrix_output_figure(ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        const auto [rows, columns] = heat_labels(d->body);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(columns, c.columns) << c.name;
    }
}

TEST(MatrixKind, AxisTitlesFromWhatTheRowsAndColumnsAre) {
    FigureContext ctx;
    ctx.outputs = {{"matrix", "", "confusion matrix: row = true class, column = predicted class",
                    parse_json("[[2, 0], [1, 3]]").value()}};
    const auto named = matrix_output_figure(ctx);
    ASSERT_TRUE(named.has_value());
    EXPECT_TRUE(has(named->body, "rotate(-90)\" text-anchor=\"middle\">True class</text>"));
    EXPECT_TRUE(has(named->body, "text-anchor=\"middle\">Predicted class</text>"));
    ctx.outputs.front().meaning = "counts of each pair";
    EXPECT_FALSE(has(matrix_output_figure(ctx)->body, "class=\"qnp-l\""));
}

// Entries of a list in rank order are named by rank, not by the sorted indices beside them;
// values per sample are named by sample, their class (repeated, so naming nothing) by colour.
TEST(SeriesKind, EntriesNamedByRankOrBySample) {
    ResultOutput neighbors{"neighbors", "", "indices of the k nearest points, ascending", parse_json("[1, 2, 4]").value(), true};
    ResultOutput distances{"neighbor_distances", "", "their distances, ascending", parse_json("[1.281, 1.562, 2.01]").value()};
    distances.ranks = "nearest";
    FigureContext knn;
    knn.outputs = {neighbors, distances};
    const auto ranked = series_figure(knn);
    ASSERT_TRUE(ranked.has_value());
    EXPECT_EQ(ranked->title, "The computed neighbor distances");
    for (const char* tick : {">1st nearest<", ">2nd nearest<", ">3rd nearest<"}) EXPECT_TRUE(has(ranked->body, tick)) << tick;
    EXPECT_FALSE(has(ranked->body, ">4</text>"));

    FigureContext svm;
    const InputPairs inputs = {{"X", InputValue::text("[[1, 2], [0, 0], [3, 1]]")}};
    svm.inputs = &inputs;
    InputSpec x_spec;
    x_spec.symbol = "X";
    x_spec.kind = "number";
    x_spec.set_type("matrix");
    InputDescriptor x_descriptor;
    x_descriptor.spec = x_spec;
    x_descriptor.name = "X";
    x_descriptor.type = "matrix";
    svm.descriptors = {x_descriptor};
    svm.outputs = {{"decision", "", "", parse_json("[1.5, -0.5, 2.5]").value()},
                   {"classes", "", "", parse_json("[1, -1, 1]").value(), true}};
    const auto samples = series_figure(svm);
    ASSERT_TRUE(samples.has_value());
    for (const char* tick : {">row 1 of X<", ">row 2 of X<", ">row 3 of X<", ">classes 1<", ">classes -1<"})
        EXPECT_TRUE(has(samples->body, tick)) << tick;
    auto bars = [&](const std::string& cls) {
        std::size_t n = 0;
        for (std::size_t at = samples->body.find(cls); at != std::string::npos; at = samples->body.find(cls, at + 1)) ++n;
        return n;
    };
    // Each class's bars and its legend swatch.
    EXPECT_EQ(bars("<rect class=\"qnp-b\" x="), 3u);   // class 1
    EXPECT_EQ(bars("<rect class=\"qnp-b2\" x="), 2u);  // class -1
}

TEST(SeriesKind, WhichListRunsAlongX) {
    // The true positive rates never fall either: where the false ones cannot run along x, they do.
    const char* const kFprAlongX = "True positive rates against false positive rates";
    const char* const kTprAlongX = "False positive rates against true positive rates";
    struct Case {
        const char* name;
        const char* fpr;
        const char* title;
    };
    const Case cases[] = {
        {"a ROC curve's rates repeat a value", "[0, 0, 0, 0.333, 0.667, 1]", kFprAlongX},
        {"steps at both ends", "[0, 0, 0.5, 1, 1, 1]", kFprAlongX},
        {"flat: first equals last", "[0.5, 0.5, 0.5, 0.5, 0.5, 0.5]", kTprAlongX},
        {"falls once", "[0, 0.2, 0.1, 0.4, 0.6, 1]", kTprAlongX},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        ctx.outputs = {{"fpr", "", "false positive rates", parse_json(c.fpr).value()},
                       {"tpr", "", "true positive rates", parse_json("[0, 0.333, 0.667, 0.667, 1, 1]").value()}};
        const auto d = series_figure(ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(d->title, c.title) << c.name;
        EXPECT_TRUE(has(d->body, "<path class=\"qnp-c\"")) << c.name;  // a line, not bars
    }
}

// Labels and indices name things: never bars of amounts, never arrows in the plane.
TEST(SeriesKind, LabelListsAreNoQuantities) {
    FigureContext ctx;
    ResultOutput classes{"classes", "", "classes in sorted order", parse_json("[0, 1]").value(), true};
    ctx.outputs = {classes, {"weights", "", "", parse_json("[0.75, 1.5]").value()}};
    const auto d = series_figure(ctx);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->title, "The computed weights");
    EXPECT_FALSE(has(d->caption, "classes"));
    ctx.outputs = {classes};
    EXPECT_FALSE(series_figure(ctx).has_value());

    const InputPairs q = {{"q", InputValue::text("1, 2")}};
    classes.name = "q_new";
    EXPECT_FALSE(plane_figure(plane_context(q, {classes})).has_value());  // one arrow left: no plane
    classes.labels = false;
    const auto both = plane_figure(plane_context(q, {classes}));
    ASSERT_TRUE(both.has_value());
    EXPECT_TRUE(has(both->caption, "q_new = (0, 1)"));
}

TEST(SeriesKind, EveryEntryForms) {
    struct Case {
        const char* name;
        const char* outputs;  // name: JSON value pairs
        const char* title;
        const char* caption;
        bool bars;
    };
    const Case cases[] = {
        {"one whole list", R"({"v": [1, 2, 3]})", "The computed v",
         "Every entry of v as computed for your inputs (3 entries: 1, 2, 3).", true},
        {"whole partner is no partner", R"({"x": [1, 2, 3, 4], "y": [3, 1, 4, 1]})", "The computed x, y",
         "Every entry of x, y as computed for your inputs (4 entries: x 1, 2, 3, 4; y 3, 1, 4, 1).", true},
        {"nine values", R"({"v": [1, 2, 3, 4, 5, 6, 7, 8, 9]})", "The computed v",
         "Every entry of v as computed for your inputs (9 entries: 1, 2, 3, 4, 5, 6, 7, 8, \u2026).", true},
        {"alike names group", R"({"loss_train": [0.5, 0.25], "loss_test": [0.5, 0.75], "alpha": [0.1, 0.2]})",
         "The computed loss_train, loss_test",
         "Every entry of loss_train, loss_test as computed for your inputs (2 entries: loss_train 0.5, 0.25; loss_test 0.5, 0.75).", true},
        {"a null is no list", R"({"v": [1, null, 3], "u": [2, 4]})", "The computed u",
         "Every entry of u as computed for your inputs (2 entries: 2, 4).", true},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        const Json j = parse_json(c.outputs).value();
        for (const auto& m : j.members()) ctx.outputs.push_back({m.first, "", "", m.second});
        const auto d = series_figure(ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(d->title, c.title) << c.name;
        EXPECT_EQ(d->caption, c.caption) << c.name;
        EXPECT_EQ(has(d->body, "<rect class=\"qnp-b"), c.bars) << c.name;
    }
    FigureContext long_list;
    std::string items = "[1";
    for (int i = 2; i <= 41; ++i) items += ", " + std::to_string(i);
    long_list.outputs = {{"v", "", "", parse_json(items + "]").value()}};
    const auto lines = series_figure(long_list);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(has(lines->body, "<path class=\"qnp-c\""));
    EXPECT_FALSE(series_figure(FigureContext{}).has_value());
}

}  // namespace
}  // namespace qn::figures
