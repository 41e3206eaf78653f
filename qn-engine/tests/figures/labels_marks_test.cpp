// Figures say only what the result says: points are coloured only by declared labels, every
// point set has its own mark and legend entry, a boundary is drawn only between classes, bars
// and rows of classes are named as the result names them, and label entries are swept over
// the classes present. The clock stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "figures/figure_fixture.h"
#include "figures/kinds_fixture.h"
#include "qn/figures/figure.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {
namespace {

using test::input;
using test::procedure;

// Plain substring search. An empty part is found in every text, so a caller whose expected part
// may be empty has to test for that before asking.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The texts of one class, in drawing order.
std::vector<std::string> texts_of(const std::string& body, const std::string& css_class) {
    std::vector<std::string> out;
    // The closing quote belongs to the search key, so asking for "qnp-t" does not also collect a
    // longer class that begins the same way. The class must be the first attribute of the text
    // element to be found.
    const std::string open = "<text class=\"" + css_class + "\"";
    for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        // Skips whatever other attributes the tag carries. The text is returned as written in the
        // markup, with entities left undecoded.
        const std::size_t start = body.find('>', at) + 1;
        out.push_back(body.substr(start, body.find("</text>", start) - start));
    }
    return out;
}

// The legend's texts, in the order of the entries.
std::vector<std::string> legend_of(const std::string& body) {
    std::vector<std::string> out = texts_of(body, "qnp-lt");
    std::reverse(out.begin(), out.end());  // the row is laid out from the right
    return out;
}

// Each mark element drawn inside the plot, told apart by tag, class and outline.
std::multiset<std::string> marks_in_plot(const std::string& body) {
    // A multiset, so that a mark drawn twice counts twice; callers that want only the kinds
    // collapse it into a set.
    std::multiset<std::string> out;
    // Takes the first clipped group up to the first closing tag after it, so legend samples
    // outside that group are not counted, and a group nested inside it would end the range early.
    // A body without a clipped group makes the substr below throw.
    const std::size_t from = body.find("<g clip-path"), to = body.find("</g>", from);
    const std::string plot = body.substr(from, to - from);
    for (const char* tag : {"<circle ", "<rect ", "<path "})
        for (std::size_t at = plot.find(tag); at != std::string::npos; at = plot.find(tag, at + 1)) {
            const std::string element = plot.substr(at, plot.find("/>", at) - at);
            // The 7 is the length of the text class=" so c lands on the first letter of the class
            // name. Each circle, rect and path in the plot is expected to carry a class.
            const std::size_t c = element.find("class=\"") + 7;
            std::string sig = std::string(tag) + element.substr(c, element.find('"', c) - c);
            // Paths of one class can still be different shapes, so their L and M letters are
            // counted over the whole element. An outline such as "M0 0L4 4L0 4Z" adds " 2L1M" to
            // the tag and class.
            if (std::string(tag) == "<path ")
                sig += " " + std::to_string(std::count(element.begin(), element.end(), 'L')) + "L" +
                       std::to_string(std::count(element.begin(), element.end(), 'M')) + "M";
            out.insert(sig);
        }
    return out;
}

// The context keeps a pointer to the inputs, so they must be a named object that outlives it; a
// temporary would leave the pointer dangling. The outputs are moved in and owned by the context.
FigureContext plane_context(const InputPairs& inputs, std::vector<ResultOutput> outputs) {
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = std::move(outputs);
    ctx.descriptors = input_descriptors(test::kinds_pack(), "fx_plane");
    return ctx;
}

// Four rows of two columns. Label lists in the cases below have four entries to match the rows.
const char* const kFourRows = "0 0; 1 1; 2 0; 3 1";

// Each case is checked in both directions: caption, circle classes and legend must show the
// colouring when a label list is declared and must all lack it otherwise.
TEST(PlaneLabels, OnlyDeclaredLabelsColourThePoints) {
    struct Case {
        const char* name;
        InputPairs inputs;
        std::vector<ResultOutput> outputs;
        const char* coloured_by;  // empty: one colour
        std::vector<std::string> legend;
    };
    // One value per row, just like a label list, so length alone cannot tell the two apart.
    const ResultOutput scores{"scores", "", "", parse_json("[0.45, -2, 0.5, 3]").value()};
    // The trailing true is what declares this output to be labels; scores above leaves it out.
    const ResultOutput clusters{"clusters", "", "", parse_json("[0, 1, 0, 1]").value(), true};
    const Case cases[] = {
        {"a continuous answer of one value per row", {{"X", InputValue::text(kFourRows)}}, {scores}, "", {}},
        {"an answer declared as labels", {{"X", InputValue::text(kFourRows)}}, {scores, clusters}, "clusters",
         {"clusters 0", "clusters 1"}},
        {"an input declared as labels", {{"X", InputValue::text(kFourRows)}, {"y", InputValue::text("1, 1, 2, 2")}}, {scores},
         "y", {"y 1", "y 2"}},
        {"an undeclared input of one value per row", {{"X", InputValue::text(kFourRows)}, {"v", InputValue::text("1, 2, 1, 2")}},
         {}, "", {}},
        {"the answer's labels before the input's", {{"X", InputValue::text(kFourRows)}, {"y", InputValue::text("1, 1, 2, 2")}},
         {clusters}, "clusters", {"clusters 0", "clusters 1"}},
    };
    for (const Case& c : cases) {
        const auto d = plane_figure(plane_context(c.inputs, c.outputs));
        ASSERT_TRUE(d.has_value()) << c.name;
        const std::string by = c.coloured_by;
        EXPECT_EQ(has(d->caption, "coloured by"), !by.empty()) << c.name << ": " << d->caption;
        if (!by.empty()) {
            EXPECT_TRUE(has(d->caption, ", coloured by " + by + ".")) << c.name;
        }
        // Every coloured case holds two distinct labels, so a second class colour must appear
        // exactly when colouring is expected.
        EXPECT_EQ(has(d->body, "<circle class=\"qnp-d2\""), !by.empty()) << c.name;
        EXPECT_EQ(legend_of(d->body), c.legend) << c.name;
    }
}

// Counts distinct mark signatures against the number of point sets. With coloured points, two
// legend entries belong to one set, so the second case expects five entries but only four sets.
TEST(PlaneMarks, EveryPointSetHasItsOwnMarkAndLegendEntry) {
    struct Case {
        const char* name;
        InputPairs inputs;
        std::vector<ResultOutput> outputs;
        std::vector<std::string> legend;
        std::size_t sets;
    };
    const ResultOutput centroids{"centroids", "", "", parse_json("[[1, 1], [3, 0]]").value()};
    const ResultOutput clusters{"clusters", "", "", parse_json("[0, 0, 1, 1]").value(), true};
    const Case cases[] = {
        {"initial and final centroids", {{"X", InputValue::text(kFourRows)}, {"C", InputValue::text("0 1; 3 0")}},
         {centroids}, {"X", "centroids", "C"}, 3},
        {"coloured points, centroids and a query point",
         {{"X", InputValue::text(kFourRows)}, {"C", InputValue::text("0 1; 3 0")}, {"q", InputValue::text("1.5, 0.5")}},
         {centroids, clusters}, {"clusters 0", "clusters 1", "centroids", "C", "q"}, 4},
        {"points alone need no legend", {{"X", InputValue::text(kFourRows)}}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        const auto d = plane_figure(plane_context(c.inputs, c.outputs));
        ASSERT_TRUE(d.has_value()) << c.name;
        // The legend row holds every entry where one row has room for them all.
        EXPECT_EQ(legend_of(d->body), c.legend) << c.name;
        // A set, because the two rows of centroids draw the same mark twice and should count once.
        // If two point sets shared a mark, the size would fall short of the expected count.
        std::set<std::string> kinds;
        for (const std::string& m : marks_in_plot(d->body))
            if (!m.starts_with("<circle qnp-d")) kinds.insert(m);
        EXPECT_EQ(kinds.size() + 1, c.sets) << c.name;  // the points are the circles
        // Class-coloured circles were left out above, so a qnp-d here would be on some other
        // shape, which would read as belonging to a class.
        for (const std::string& m : kinds) EXPECT_FALSE(has(m, "qnp-d")) << c.name << ": a mark takes a class colour";
    }
}

// A line needs both labels and weights that are not all zero. With zero weights, w.x + b = 0 no
// longer depends on the point, so there is no line to draw.
TEST(PlaneBoundary, DrawnOnlyBetweenClassesFromTheLearnedWeights) {
    struct Case {
        const char* name;
        const char* y;  // the labels entered, or none
        const char* w;
        std::vector<ResultOutput> outputs;
        const char* caption_line;  // empty: no line drawn or named
    };
    // Learned values give x + y - 2 = 0, while the entered ones of the first case give x + y - 1 =
    // 0. The caption tells which pair was used.
    const std::vector<ResultOutput> learned = {{"w_new", "", "", parse_json("[1, 1]").value()}, {"b_new", "", "", Json(-2)}};
    const Case cases[] = {
        {"classes and entered weights", "1, 1, 2, 2", "1, 1", {}, " Line: where w.x + b = 0."},
        {"a regression's weights", nullptr, "1, 1", {}, ""},
        {"zero entered weights and learned ones", "1, 1, 2, 2", "0, 0", learned, " Line: where w_new.x + b_new = 0."},
        {"zero entered weights alone", "1, 1, 2, 2", "0, 0", {}, ""},
    };
    for (const Case& c : cases) {
        InputPairs inputs = {{"X", InputValue::text(kFourRows)}, {"w", InputValue::text(c.w)}, {"b", InputValue::text("-1")}};
        // Without y there are no classes to separate, so the regression case expects no line
        // although its weights are not zero.
        if (c.y) inputs.push_back({"y", InputValue::text(c.y)});
        const auto d = plane_figure(plane_context(inputs, c.outputs));
        ASSERT_TRUE(d.has_value()) << c.name;
        const std::string line = c.caption_line;
        EXPECT_EQ(has(d->body, "stroke-dasharray"), !line.empty()) << c.name;
        EXPECT_EQ(has(d->caption, "Line:"), !line.empty()) << c.name << ": " << d->caption;
        if (!line.empty()) {
            // Checked at the end of the caption, so the line's sentence must be the last one and
            // name the right pair of weights.
            EXPECT_TRUE(d->caption.ends_with(line)) << c.name << ": " << d->caption;
        }
    }
}

// Shape is not enough to place data in the plane: scaled has as many rows and columns as X, and
// gamma has two entries just like the query point q.
TEST(PlaneData, OtherUnitsStayOutOfThePlane) {
    // A scaled copy of the points and a per-feature scale are no points of this plane.
    const InputPairs inputs = {{"X", InputValue::text("10 20; 30 40; 20 25; 40 10")},
                               {"gamma", InputValue::text("1.5, 0.5")},
                               {"q", InputValue::text("15, 15")}};
    const auto d = plane_figure(plane_context(inputs, {{"scaled", "", "", parse_json("[[0, 0], [1, 1], [0.5, 0.2], [1, 0]]").value()}}));
    ASSERT_TRUE(d.has_value());
    EXPECT_FALSE(has(d->caption, "scaled"));
    EXPECT_FALSE(has(d->caption, "gamma"));
    EXPECT_TRUE(has(d->caption, " Star: q = (15, 15)."));
    // The count matches a whole signature, tag plus class, as marks_in_plot builds it.
    EXPECT_EQ(marks_in_plot(d->body).count("<rect qnp-k"), 0u);

    // Vectors: a parameter and its new value; gradients and moments are other units.
    const InputPairs steps = {{"w", InputValue::text("1, 2")}, {"grad", InputValue::text("0.5, -1")},
                              {"v", InputValue::text("0.25, 1")}};
    const std::vector<ResultOutput> outs = {{"v_new", "", "", parse_json("[0.3, 0.9]").value()},
                                            {"w_new", "", "", parse_json("[0.9, 2.1]").value()}};
    FigureContext ctx = plane_context(steps, outs);
    ctx.primary = "w_new";
    const auto arrows = plane_figure(ctx);
    ASSERT_TRUE(arrows.has_value());
    // The whole caption is compared, so grad, v or v_new slipping in would fail the test, although
    // all of them have two entries like w.
    EXPECT_EQ(arrows->caption, "Each vector drawn from the origin: w = (1, 2), w_new = (0.9, 2.1) (answers drawn bold).");
    // Only the outputs change; the inputs w, grad and v stay in the context. An output that pairs
    // with none of them must give no figure at all, even though w could be drawn alone.
    ctx.outputs = {{"g_out", "", "", parse_json("[0.3, 0.9]").value()}};
    EXPECT_FALSE(plane_figure(ctx).has_value()) << "no vector of the same quantity";
}

// Names come from the label output only when it fits the values. Two labels cannot name three
// bars, so these fall back to the places 1, 2, 3; labels 0, 2, 1 speak of three clusters, so two
// centroid rows become 1 and 2 rather than 0 and 1.
TEST(ClassNames, BarsAndRowsAreNamedAsTheResultNamesThem) {
    struct Case {
        const char* name;
        std::vector<ResultOutput> outputs;
        bool heat;  // the matrix figure, else the list figure
        std::vector<std::string> names;
    };
    const Json per_class = parse_json("[0.5, 0.25, 0.75]").value();
    const Json centroids = parse_json("[[1, 1], [4, 5]]").value();
    const Case cases[] = {
        {"per-class values", {{"classes", "", "classes in sorted order", parse_json("[0, 1, 2]").value(), true}, {"recall", "", "", per_class}},
         false, {"0", "1", "2"}},
        {"classes written as texts", {{"classes", "", "", parse_json("[\"cat\", \"dog\", \"eel\"]").value(), true}, {"recall", "", "", per_class}},
         false, {"cat", "dog", "eel"}},
        {"labels of another length", {{"labels", "", "", parse_json("[0, 1]").value(), true}, {"recall", "", "", per_class}},
         false, {"1", "2", "3"}},
        {"centroid rows of the clusters", {{"centroids", "", "", centroids}, {"labels", "", "", parse_json("[0, 0, 1, 1, 1]").value(), true}},
         true, {"0", "1"}},
        {"rows no label points at", {{"centroids", "", "", centroids}, {"labels", "", "", parse_json("[0, 2, 1]").value(), true}},
         true, {"1", "2"}},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        ctx.outputs = c.outputs;
        const auto d = c.heat ? matrix_output_figure(ctx) : series_figure(ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        std::vector<std::string> names;
        if (c.heat) {
            // For the two by two centroids only the first two texts are kept, which are the row
            // names.
            for (const std::string& t : texts_of(d->body, "qnp-hl"))
                if (names.size() < c.names.size()) names.push_back(t);  // rows first, then columns
        } else {
            names = texts_of(d->body, "qnp-t");
            // Keeps the last texts, one per expected name. The figure must therefore hold at least
            // that many texts of this class.
            names.erase(names.begin(), names.end() - static_cast<std::ptrdiff_t>(c.names.size()));  // y ticks first
        }
        EXPECT_EQ(names, c.names) << c.name;
    }
}

// agree = the share of entries where two label lists agree; class = the first true label.
const ModelPack& labels_pack() {
    // Built once on first use and returned by reference, so every call hands out the same pack.
    static const ModelPack pack = [] {
        ModelPack p;
        InputSpec truth = input("y_true", "vector", "number", "true labels"), pred = input("y_pred", "vector", "number", "predicted labels");
        // Both lists are marked as labels, which is what the sweep test below relies on when it
        // expects entries to run over classes.
        truth.whole = truth.labels = pred.whole = pred.labels = true;
        p.procedures.push_back(procedure("fx_agree", {truth, pred}, {{"agree", "number", "share of agreeing entries", nullptr}}));
        p.native = [](std::string_view, const TypedInputs& in) -> NativeOutcome {
            const auto& a = std::get<std::vector<double>>(in.at("y_true").v);
            const auto& b = std::get<std::vector<double>>(in.at("y_pred").v);
            double same = 0;
            // Each match adds 1. For 0, 1, 1, 0 against 0, 1, 0, 0 three of four entries match,
            // giving 0.75.
            for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
            return {NativeOutcome::Results{std::vector<std::pair<std::string, Json>>{{"agree", Json(same / double(a.size()))}}, 0.0}};
        };
        return p;
    }();
    return pack;
}

// Follows the whole path: evaluate the entered inputs, store that result in the context, pick the
// first swept input, then draw its sweep with the same budget.
TEST(LabelSweep, EntriesRunOverTheClassesPresent) {
    struct Case {
        const char* name;
        const char* y_true;
        const char* y_pred;
        std::vector<double> classes;
        bool bars;
    };
    const Case cases[] = {
        {"two classes: one bar each", "0, 1, 1, 0", "0, 1, 0, 0", {0, 1}, true},
        {"a class only one list holds", "0, 1, 1, 0", "0, 2, 1, 0", {0, 1, 2}, true},
        {"four classes: one bar each too", "0, 1, 3, 0", "5, 1, 0, 3", {0, 1, 3, 5}, true},
        // Classes are names: class 1000 stands beside class 3, not a scale's length away.
        {"a class far off", "0, 1, 3, 1000", "1, 1, 0, 3", {0, 1, 3, 1000}, true},
    };
    for (const Case& c : cases) {
        // Declared before the budget, so it is in place when the budget is made and outlives it.
        test::StillClock clock;
        const InputPairs inputs = {{"y_true", InputValue::text(c.y_true)}, {"y_pred", InputValue::text(c.y_pred)}};
        FigureContext ctx;
        ctx.inputs = &inputs;
        ctx.descriptors = input_descriptors(labels_pack(), "fx_agree");
        EvalBudget budget = test::fresh_budget(labels_pack(), "fx_agree");
        const std::optional<EngineResult> first = evaluate_within_budget(budget, inputs);
        ASSERT_TRUE(first.has_value()) << c.name;
        ctx.outputs = result_outputs(labels_pack(), "fx_agree", *first);
        ctx.series = {SeriesRef::whole("agree")};
        const std::vector<SweepInput> swept = sweep_inputs(ctx.descriptors, inputs, 100);
        ASSERT_FALSE(swept.empty()) << c.name;
        // A copy, because the series to plot is set on it further down.
        SweepInput in = swept.front();  // entry 1 of y_true
        EXPECT_TRUE(in.labels) << c.name;
        // The classes are the sorted union of both lists without repeats: 0, 1, 3, 0 with 5, 1, 0,
        // 3 gives 0, 1, 3, 5.
        EXPECT_EQ(in.values, std::optional(c.classes)) << c.name;
        in.series = ctx.series;
        const OptDraft d = sweep_figure(budget, ctx, in, 9);
        ASSERT_TRUE(d.has_value()) << c.name;
        // The key has no closing quote, so a path of any class starting with qnp-c is caught.
        // Joining classes by a line would suggest values between them.
        EXPECT_FALSE(has(d->body, "<path class=\"qnp-c")) << c.name << ": a line through the classes";
        EXPECT_EQ(has(d->body, "<circle class=\"qnp-d\""), !c.bars) << c.name;
        if (c.bars) {
            std::vector<std::string> ticks = texts_of(d->body, "qnp-t");
            // Value axis ticks are drawn first, so the last texts are the class names under the
            // bars.
            ticks.erase(ticks.begin(), ticks.end() - static_cast<std::ptrdiff_t>(c.classes.size()));
            std::vector<std::string> want;
            // The cast drops the decimals that to_string would print for a double, so 1000 is
            // expected as "1000".
            for (double k : c.classes) want.push_back(std::to_string(static_cast<int>(k)));
            std::size_t bars = 0;
            // Matching only the start of the class name also counts a bar drawn in a variant of
            // the class.
            for (std::size_t at = d->body.find("<rect class=\"qnp-b"); at != std::string::npos;
                 at = d->body.find("<rect class=\"qnp-b", at + 1))
                ++bars;
            EXPECT_EQ(bars, c.classes.size()) << c.name;
            EXPECT_EQ(ticks, want) << c.name;
            EXPECT_TRUE(has(d->caption, " Highlighted: your ")) << c.name << ": " << d->caption;
        }
    }
}

// A swept input can take a class away or add one: an entry drawn as "weight of class 1" is read
// at class 1's place in each result, and is absent where class 1 is, never another class's value.
TEST(LabelSweep, AClassEntryIsReadAtItsClassInEachResult) {
    // Builds a result with a declared class list and a weights list. The meaning text is the one
    // thing that differs between weights held per class and weights read by place.
    auto result = [](const char* classes, const char* weights, const char* meaning) {
        return std::vector<ResultOutput>{{"classes", "", "classes in sorted order", parse_json(classes).value(), true},
                                         {"weights", "", meaning, parse_json(weights).value()}};
    };
    // The base result fixes which class an entry stands for. Its weights differ from every wanted
    // value, so reading from the base instead of the other result would be noticed.
    const auto base = result("[0, 1, 2]", "[0.5, 1.5, 2.5]", "weight of each class");
    struct Case {
        const char* name;
        std::vector<ResultOutput> outs;
        std::size_t entry;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"the same classes", result("[0, 1, 2]", "[1, 2, 3]", "weight of each class"), 1, 2.0},
        {"class 1 taken away", result("[0, 2]", "[0.75, 2]", "weight of each class"), 1, std::nullopt},
        {"class 2 moved up a place", result("[0, 2]", "[0.75, 2]", "weight of each class"), 2, 2.0},
        {"a class added before", result("[-1, 0, 1, 2]", "[4, 5, 6, 7]", "weight of each class"), 0, 5.0},
    };
    // The entry is turned into a class through the base and then looked up in the other result.
    // Entry 2 is class 2, found at place 1 of [0, 2], giving 2; entry 0 is class 0, found at place
    // 1 of [-1, 0, 1, 2], giving 5.
    for (const Case& c : cases)
        EXPECT_EQ(series_value_of(base, c.outs, SeriesRef::element("weights", c.entry)), c.want) << c.name;
    // A list not said to hold one value per class is read by place.
    const auto plain = result("[0, 1, 2]", "[0.5, 1.5, 2.5]", "weights");
    // The same numbers as the case where class 1 is taken away, yet here place 1 of [0.75, 2] is
    // read and gives 2 instead of nothing.
    EXPECT_EQ(series_value_of(plain, result("[0, 2]", "[0.75, 2]", "weights"), SeriesRef::element("weights", 1)), 2.0);
}

}  // namespace
}  // namespace qn::figures
