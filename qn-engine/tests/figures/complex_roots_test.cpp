// Complex answers in the complex plane: the window with one scale on both axes around the
// origin, the unit circle of a radius, the markers and the traces of a swept input.
#include <gtest/gtest.h>

#include "figures/text_kinds_fixture.h"
#include "qn/embedded/figure_complex_roots.h"
#include "qn/figures/context.h"
#include "qn/figures/kinds.h"

namespace qn::figures {
namespace {

using test::text_kinds_budget;
using test::text_kinds_pack;

// The search resumes one character after each match, so overlapping matches would count
// separately.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One output of a case. The value is JSON text, parsed when the case runs, so a row can hold a
// complex number, a plain number or an object that does not read as a root.
struct NamedValue {
    const char* name;
    const char* meaning;
    const char* json;
};

TEST(ComplexRootsKind, WindowMarkersAndUnitCircle) {
    // Pixel positions worked out by hand from the window rule (complex_roots_window.py).
    struct Case {
        const char* name;
        std::vector<NamedValue> outputs;
        std::size_t markers;
        // Fragments that must appear in the body character for character, so a change in attribute
        // order or rounding fails here too.
        std::vector<std::string> drawn;
        bool circle;
        const char* caption;
    };
    // In the first case the real parts, with the origin, span 0 to 1, so 0.5 lies at the centre x
    // = 300. Two units up take 100.9 pixels, one unit 50.45, which puts r1 at 300 + 0.5 * 50.45 =
    // 325.2 and 161 - 100.9 = 60.1. Labels stand 9 to the right, 8 above the upper root and 8
    // below the lower one. In the second case the circle's radius of 100.9 is one unit, whatever
    // value the radius output holds.
    const Case cases[] = {
        {"a conjugate pair, labels 16 apart",
         {{"r1", "", R"({"re": 1, "im": 2})"}, {"r2", "", R"({"re": 1, "im": -2})"}},
         2,
         {R"(<circle class="qnp-m" cx="325.2" cy="60.1" r="6"/><text class="qnp-mt" x="334.2" y="52.1">r1 = 1 + 2i</text>)",
          R"(<circle class="qnp-m" cx="325.2" cy="261.9" r="6"/><text class="qnp-mt" x="334.2" y="269.9">r2 = 1 - 2i</text>)"},
         false,
         "Your inputs give r1 = 1 + 2i, r2 = 1 - 2i."},
        {"a meaning names a radius: -1 to 1 on both axes",
         {{"z1", "", R"({"re": 0.5, "im": 0.5})"}, {"z2", "", R"({"re": 0.5, "im": -0.5})"},
          {"rho", "the spectral radius", "0.7071"}},
         2,
         {R"(<circle class="qnp-c4" stroke-dasharray="5 4" cx="300.0" cy="161.0" r="100.9"/>)",
          R"(<circle class="qnp-m" cx="350.4" cy="110.6" r="6"/>)"},
         true,
         "Your inputs give z1 = 0.5 + 0.5i, z2 = 0.5 - 0.5i. Dashed: the unit circle."},
        {"an output named radius", {{"z", "", R"({"re": 0.5, "im": 0})"}, {"radius", "", "0.5"}}, 1, {}, true,
         "Your inputs give z = 0.5. Dashed: the unit circle."},
        {"the word must be written as is", {{"z", "", R"({"re": 2, "im": 1})"}, {"r", "Radius of the disc", "3"}}, 1, {},
         false, "Your inputs give z = 2 + 1i."},
        {"every root at the origin: a tiny window, nothing widened",
         {{"z", "", R"({"re": 0, "im": 0})"}},
         1,
         {R"(<circle class="qnp-m" cx="300.0" cy="161.0" r="6"/><text class="qnp-mt" x="309.0" y="153.0">z = 0</text>)"},
         false,
         "Your inputs give z = 0."},
        {"a plain number is no root", {{"n", "", "5"}, {"z", "", R"({"re": -1, "im": 3})"}}, 1, {}, false,
         "Your inputs give z = -1 + 3i."},
        {"a root that does not read: no marker, still drawn", {{"z", "", R"({"re": "one", "im": 1})"}}, 0, {}, false,
         "Your inputs give ."},
        {"only the first four of five roots",
         {{"a", "", R"({"re": 1, "im": 1})"},
          {"b", "", R"({"re": 2, "im": 1})"},
          {"c", "", R"({"re": 3, "im": 1})"},
          {"d", "", R"({"re": 4, "im": 1})"},
          {"e", "", R"({"re": 5, "im": 1})"}},
         4,
         {},
         false,
         "Your inputs give a = 1 + 1i, b = 2 + 1i, c = 3 + 1i, d = 4 + 1i."},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        for (const NamedValue& o : c.outputs) ctx.outputs.push_back({o.name, "", o.meaning, parse_json(o.json).value()});
        EvalBudget budget = text_kinds_budget("fx_quadratic");
        // With no swept input there is nothing to trace, so the figure must come from the outputs
        // alone: no path in the body and no evaluation charged to the budget.
        const OptDraft d = complex_roots_figure(ctx, budget, {});
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(d->title, "The roots in the complex plane") << c.name;
        EXPECT_EQ(d->caption, c.caption) << c.name;
        EXPECT_EQ(count(d->body, "<circle class=\"qnp-m\""), c.markers) << c.name;
        for (const std::string& part : c.drawn) EXPECT_NE(d->body.find(part), std::string::npos) << c.name << ": " << part;
        EXPECT_EQ(d->body.find("stroke-dasharray") != std::string::npos, c.circle) << c.name;
        // A root that does not read, or a window around a single point, must not leak an undefined
        // number into the coordinates.
        EXPECT_EQ(d->body.find("nan"), std::string::npos) << c.name;
        EXPECT_EQ(d->body.find("<path"), std::string::npos) << c.name;
        EXPECT_EQ(budget.made, 0u) << c.name;
    }
    FigureContext none;
    // A root needs both parts: neither a plain number nor an object with only "re" is enough for a
    // figure.
    none.outputs = {{"n", "", "", Json(5)}, {"v", "", "", parse_json(R"({"re": 1})").value()}};
    EvalBudget budget = text_kinds_budget("fx_quadratic");
    EXPECT_FALSE(complex_roots_figure(none, budget, {}).has_value());
}

// x^2 + 2x + c around c = 2: the roots -1 +- i, real for c below 1 and one double root at c = 1.
struct Quadratic {
    // The context points at this member, so a copied Quadratic would still refer to the inputs of
    // the original. Use each object where it was built.
    InputPairs inputs = {{"a", InputValue::number(1)}, {"b", InputValue::number(2)}, {"c", InputValue::number(2)}};
    FigureContext ctx;

    explicit Quadratic(const InputPairs& user = {}) {
        // The given list replaces the defaults as a whole, so a caller has to name a, b and c.
        if (!user.empty()) inputs = user;
        ctx.inputs = &inputs;
        // A budget of its own keeps this evaluation out of the counts that the tests check.
        EvalBudget first = text_kinds_budget("fx_quadratic");
        ctx.outputs = result_outputs(text_kinds_pack(), "fx_quadratic", *evaluate_within_budget(first, inputs));
        // The series has to be set before the marker line, which is built from it.
        ctx.series = plotted_series(ctx.outputs, "x1");
        ctx.marker_line = marker_line(ctx.outputs, "x1", ctx.series);
    }
};

// Sets only the name, the label and the entered value. Tests add the sample list, the minimum or
// the sign themselves where they need them.
SweepInput swept(const char* name, double value) {
    SweepInput s;
    s.name = s.label = name;
    s.value = value;
    return s;
}

// The points of a path: "M" starts it, every "L" adds one.
std::vector<std::size_t> path_points(const std::string& body) {
    // Returns one count per path, in drawing order. The match is four characters long, so the
    // search for the closing quote starts at + 4, just past the opening one. A second "M" would
    // mean a broken line and fails the check.
    std::vector<std::size_t> out;
    for (std::size_t at = body.find(" d=\""); at != std::string::npos; at = body.find(" d=\"", at + 1)) {
        const std::string d = body.substr(at, body.find('"', at + 4) - at);
        EXPECT_EQ(count(d, "M"), 1u) << d;
        out.push_back(count(d, "M") + count(d, "L"));
    }
    return out;
}

// Shared by the trace test and the golden test, so both look at the same drawing. The clock stands
// still so that elapsed time cannot cut the sampling short.
OptDraft traced_quadratic() {
    test::StillClock clock;
    const Quadratic q;
    SweepInput c = swept("c", 2);
    // The discriminant is 4 - 4c: two real roots at 0.5, a double root at 1, and complex pairs
    // from 1.5 on. The samples thus cover the point where the roots leave the real axis.
    c.values = std::vector<double>{0.5, 1, 1.5, 2, 3};
    EvalBudget budget = text_kinds_budget("fx_quadratic");
    OptDraft d = complex_roots_figure(q.ctx, budget, {c});
    EXPECT_EQ(budget.made, 5u);  // the entered value is evaluated again like any sample
    return d;
}

TEST(ComplexRootsKind, TracesEachRootAsAnInputVaries) {
    const OptDraft d = traced_quadratic();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->title, "The roots in the complex plane as c varies");
    EXPECT_EQ(d->caption,
              "Your inputs give x1 = -1 + 1i, x2 = -1 - 1i. The lines trace each root as c runs from 0.5 to 3.5 (the "
              "other inputs as entered). Dashed: the unit circle.");
    // The double root at c = 1 answers x1 only: x2's line joins its neighbours.
    EXPECT_EQ(path_points(d->body), (std::vector<std::size_t>{5, 4}));
    EXPECT_NE(d->body.find("<path class=\"qnp-c\""), std::string::npos);
    EXPECT_NE(d->body.find("<path class=\"qnp-c2\""), std::string::npos);
    EXPECT_NE(d->body.find("</g><circle class=\"qnp-m\""), std::string::npos);  // markers outside the clip
}

TEST(ComplexRootsKind, FailedSampleLeavesNoPoint) {
    test::StillClock clock;
    // x^2 + 3x + 2 with a running from -1 to 3 through 0, where there is no quadratic: two real
    // roots, or two complex ones, at every other sample.
    const Quadratic q({{"a", InputValue::number(1)}, {"b", InputValue::number(3)}, {"c", InputValue::number(2)}});
    // With the sign allowed, the range around 1 becomes -1 to 3. Nine samples lie 0.5 apart, so
    // the third falls exactly on 0. The discriminant 9 - 8a vanishes at 1.125, between two
    // samples, so no double root takes a further point away.
    SweepInput a = swept("a", 1);
    a.signed_ = true;
    EvalBudget budget = text_kinds_budget("fx_quadratic", 9);
    const OptDraft d = complex_roots_figure(q.ctx, budget, {a});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(budget.made, 9u);
    // The failed sample still costs an evaluation, hence 9 made but 8 points. Each path stays in
    // one piece across the gap.
    EXPECT_EQ(path_points(d->body), (std::vector<std::size_t>{8, 8}));
    EXPECT_NE(d->caption.find(" as a runs from -1 to 3 "), std::string::npos) << d->caption;
}

TEST(ComplexRootsKind, SampleCountFromTheEvaluationsLeft) {
    test::StillClock clock;
    const Quadratic q;
    // Entered at its declared minimum, the first sample is the entered value: the count is n.
    SweepInput c = swept("c", 2);
    c.min = 2;
    struct Case {
        std::uint64_t left, made;
    };
    // With 40 or 100 evaluations left, three tenths of them are used, 12 and 30. With 200 left the
    // count stops at 31, and with 9 or 1 left all are used.
    const Case cases[] = {{1, 1}, {9, 9}, {40, 12}, {100, 30}, {200, 31}};
    for (const Case& k : cases) {
        // A new budget for each row, since the evaluations made would otherwise carry over into
        // the next.
        EvalBudget budget = text_kinds_budget("fx_quadratic", k.left);
        ASSERT_EQ(evaluations_left(budget), k.left);
        ASSERT_TRUE(complex_roots_figure(q.ctx, budget, {c}).has_value()) << k.left;
        EXPECT_EQ(budget.made, k.made) << k.left;
    }
    // Out of evaluations: markers only, the sweep sentence still written.
    EvalBudget spent = text_kinds_budget("fx_quadratic", 1);
    // One made out of a cap of 1 leaves nothing to spend.
    spent.made = 1;
    const OptDraft d = complex_roots_figure(q.ctx, spent, {c});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->body.find("<path"), std::string::npos);
    EXPECT_NE(d->caption.find(" The lines trace each root as c runs from 2 to 3.5 "), std::string::npos) << d->caption;
}

TEST(ComplexRootsKind, InThePlannersGroup) {
    const InputPairs inputs = {{"a", InputValue::number(1)}, {"b", InputValue::number(2)}, {"c", InputValue::number(2)}};
    const auto figs = test::text_kinds_run("fx_quadratic", inputs);
    // Searched by the start of the title, because the planner chooses which input is swept.
    const auto roots = std::find_if(figs.begin(), figs.end(), [](const Figure& f) {
        return f.title.starts_with("The roots in the complex plane as ");
    });
    // The search result is dereferenced below, so a missing figure has to stop the test here.
    ASSERT_NE(roots, figs.end());
    EXPECT_NE(roots->caption.find("Your inputs give x1 = -1 + 1i, x2 = -1 - 1i. The lines trace each root as "),
              std::string::npos)
        << roots->caption;
    // The finished figure refers to a clip id that contains the key, with its underscore written
    // as a hyphen.
    EXPECT_NE(roots->svg.find("clip-path=\"url(#qnr-fx-quadratic-"), std::string::npos);
}

// Compares the whole drawing, so an intended change to the layout means renewing the golden
// document as well as the positions above.
TEST(ComplexRootsKind, GoldenDocument) {
    const OptDraft d = traced_quadratic();
    ASSERT_TRUE(d.has_value());
    test::expect_golden(*d, embedded_figure_complex_roots(), "complex_roots.svg");
}

}  // namespace
}  // namespace qn::figures
