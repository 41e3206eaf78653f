/*
 * Exercises figure planning at two levels. Some tests run build_figures whole on a fixture pack,
 * whose answer is set beforehand through fixture_answer; the others hand made-up outputs straight
 * to the helpers that choose series, labels, marker lines, unit groups and bars. The fixture's
 * answer is shared state that outlives a call, so a test has to set it before build_figures runs.
 * Captions are compared as full strings, which makes their wording and number format part of what
 * is fixed here.
 */
#include "qn/figures/figure.h"

#include <gtest/gtest.h>

#include "figures/figure_fixture.h"
#include "qn/figures/context.h"
#include "qn/figures/kinds.h"

namespace qn::figures {
namespace {

using test::fixture_answer;
using test::fixture_pack;

// Unwraps the parse result without a check, so the text passed in has to be valid JSON.
Json json(const char* text) { return parse_json(text).value(); }

// Sets the fixture's answer and plans without a prior result, so the outputs drawn come from an
// evaluation of fx_fig. The answer stays set after the return.
std::vector<Figure> figures_for(std::vector<std::pair<std::string, Json>> outputs, const InputPairs& inputs = {}) {
    test::StillClock clock;
    fixture_answer() = {std::move(outputs), 0, true};
    return build_figures(fixture_pack(), "fx_fig", inputs, 0, std::nullopt, false, 0, false, std::nullopt);
}

TEST(FigurePlanner, SlugKeyAndCaptionTail) {
    EXPECT_EQ(slug_key("a_b"), "a-b");
    EXPECT_EQ(caption_tail({}), "");
    InputPairs nine;
    // Nine inputs, one more than the tail lists: x9 has to be missing, with no sign of the cut.
    for (int i = 1; i <= 9; ++i) nine.emplace_back("x" + std::to_string(i), InputValue::integer(i));
    EXPECT_EQ(caption_tail(nine), " Your inputs: x1 = 1, x2 = 2, x3 = 3, x4 = 4, x5 = 5, x6 = 6, x7 = 7, x8 = 8.");
    // One value of each awkward kind. The list is not written out, and the text is cut to 27
    // characters plus the ellipsis, 28 in all.
    const InputPairs mixed = {{"v", InputValue::json(json("[1, 2]"))},
                              {"t", InputValue::text("a very long text of more than 28 characters")},
                              {"f", InputValue::number(0.5)}};
    EXPECT_EQ(caption_tail(mixed), " Your inputs: v = (list), t = a very long text of more th\u2026, f = 0.5.");
}

// The fixture answers a and b while the prior holds c and a, so the caption shows which of the two
// was drawn.
TEST(FigurePlanner, PriorResultIsUsedOnlyWhenSolved) {
    test::StillClock clock;
    fixture_answer() = {{{"a", Json(1)}, {"b", Json(2)}}, 0, true};
    EngineResult prior;
    prior.outcome = "INVALID_INPUT";
    // Not SOLVED: the planner evaluates itself and draws the two answers.
    EXPECT_EQ(build_figures(fixture_pack(), "fx_fig", {}, 0, std::nullopt, false, 0, false, PriorResult{prior, 0}).size(),
              1u);
    // From here on the fixture gives no answer. The unsolved prior therefore leads to no figure,
    // and the figure drawn from the SOLVED prior further down cannot come from an evaluation.
    fixture_answer().solves = false;
    EXPECT_TRUE(build_figures(fixture_pack(), "fx_fig", {}, 0, std::nullopt, false, 0, false, PriorResult{prior, 0})
                    .empty());
    // A SOLVED prior is drawn as it is, without evaluating.
    prior.outcome = "SOLVED";
    // The caption keeps this order, c before a, and takes the meanings from the pack, since the
    // prior carries none.
    prior.values = {{"c", Json(3), ""}, {"a", Json(4), ""}};
    const auto figs = build_figures(fixture_pack(), "fx_fig", {}, 0, std::nullopt, false, 0, false, PriorResult{prior, 500});
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(figs[0].caption, "Every answer of one unit for your inputs: c (meaning of c) = 3; a (meaning of a) = 4.");
    // SOLVED but without values: there is nothing to draw, and the result is an empty list.
    prior.values.clear();
    EXPECT_TRUE(build_figures(fixture_pack(), "fx_fig", {}, 0, std::nullopt, false, 0, false, PriorResult{prior, 0})
                    .empty());
}

TEST(FigurePlanner, MatrixAnswerAsHeatMap) {
    // The value ends in a control character, which the caption keeps as entered but the SVG text
    // must not contain.
    const InputPairs inputs = {{"n", InputValue::text("1 \x01")}};
    const auto figs = figures_for({{"edges_matrix", json("[[0, 1], [1, 0]]")}, {"m", json("[[1, 2], [3, 4]]")}}, inputs);
    // The pairs of edges_matrix are the network figure's, drawn first; the heat map shows m.
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_EQ(figs[0].title, "The computed edges_matrix as a graph");
    // The underscore of fx_fig has become a hyphen, and the 2 is the figure's place in the list.
    EXPECT_EQ(figs[1].slug, "fx-fig-live-2");
    // The meaning names the symbol m: the title names the output by it.
    EXPECT_EQ(figs[1].title, "The computed m (2 x 2)");
    EXPECT_EQ(figs[1].caption,
              "Each cell is one entry of m for your inputs (row by row; shade by size and sign). Your inputs: n = 1 \x01.");
    // The control character is no part of the document.
    EXPECT_EQ(figs[1].svg.find('\x01'), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this tests what the
    // document begins with.
    EXPECT_EQ(figs[1].svg.rfind("<svg class=\"qnp\" viewBox=\"0 0 520 340\" role=\"img\"", 0), 0u);

    EXPECT_TRUE(figures_for({{"m", json("[[5]]")}}).empty());  // one entry is no map
    // A single row is enough as soon as it has two entries.
    EXPECT_EQ(figures_for({{"m", json("[[5, 6]]")}}).size(), 1u);
}

TEST(FigurePlanner, ContextSeries) {
    const std::vector<ResultOutput> outs = {{"a", "m", "", Json(10)},   {"b", "m", "", Json(200)},
                                            {"c", "m", "", Json(301)},  {"d", "m", "", Json(0.5)},
                                            {"e", "m", "", Json(20)},   {"f", "s", "", Json(11)}};
    EXPECT_EQ(plotted_series(outs, "a"),
              (std::vector<SeriesRef>{SeriesRef::whole("a"), SeriesRef::whole("b"), SeriesRef::whole("d")}));
    const std::vector<ResultOutput> unitless = {{"a", "1", "", Json(1)}, {"b", "1", "", Json(2)}};
    // The unit 1 does not tie outputs together: b is plotted alone although a carries the same
    // unit.
    EXPECT_EQ(plotted_series(unitless, "b"), (std::vector<SeriesRef>{SeriesRef::whole("b")}));
    const std::vector<ResultOutput> zero = {{"a", "m", "", Json(0)}, {"b", "m", "", Json(2)}};
    // Against a subject of 0 no ratio of sizes can be formed, and the other output in metres is
    // not added.
    EXPECT_EQ(plotted_series(zero, "a").size(), 1u);
    const std::vector<ResultOutput> lists = {{"s", "", "", json("[1, \"x\"]")},
                                             {"l", "", "", json("[1, 2, 3, 4, 5, 6, 7]")},
                                             {"p", "", "", json("[1, 2, 3, 4, 5]")}};
    // The subject q is none of the outputs, so entries of a list are plotted instead. s contains a
    // text and l has seven entries, and both are passed over; p supplies the first four of its
    // five entries, counted from 0.
    EXPECT_EQ(plotted_series(lists, "q"),
              (std::vector<SeriesRef>{SeriesRef::element("p", 0), SeriesRef::element("p", 1),
                                      SeriesRef::element("p", 2), SeriesRef::element("p", 3)}));
}

TEST(FigurePlanner, ContextLabelOutputAndMarkerLine) {
    const std::vector<ResultOutput> labels = {{"closed_form", "", "", Json("x")}, {"x_exact", "", "", Json("1/3")},
                                              {"verdict", "", "", Json(true)}};
    // The true-or-false answer wins over the two texts, although it comes last.
    EXPECT_EQ(label_output(labels), "verdict");
    // A plain number is no label.
    EXPECT_EQ(label_output({{"n", "", "", Json(1)}}), std::nullopt);

    const std::vector<ResultOutput> short_ones = {{"a", "m", "", Json(1.5)}, {"b", "", "", Json(2)}};
    // The subject leads, each value is followed by its unit if it has one, and two blanks stand
    // after the semicolon.
    EXPECT_EQ(marker_line(short_ones, "a", {SeriesRef::whole("a")}), "a = 1.5 m;  b = 2");
    // A long text answer and a number: together 61 characters or more, the number first.
    const std::vector<ResultOutput> text_first = {{"w", "", "", Json(std::string(48, 't'))},
                                                  {"count_of_items", "", "", Json(1.25)}};
    EXPECT_EQ(marker_line(text_first, "w", {}), "count_of_items = 1.25;  w = " + std::string(48, 't'));
    const std::vector<ResultOutput> long_subject = {{"a", "", "", Json(std::string(31, 's'))}, {"b", "", "", Json(2)}};
    // This line is 43 characters long, 35 for the subject, 3 for the separator and 5 for the rest,
    // so the long text keeps its place in front.
    EXPECT_EQ(marker_line(long_subject, "a", {}), "a = " + std::string(31, 's') + ";  b = 2");
    const std::vector<ResultOutput> long_number = {{"abcdefghijabcdefghijabcdefghij", "", "", Json(1.25)},
                                                   {"b", "", "", Json(2)}};
    // The number alone takes 37 characters, 30 of name, 3 around the equals sign and 4 of value. b
    // is left off, though the line with it would have only 45.
    EXPECT_EQ(marker_line(long_number, "abcdefghijabcdefghijabcdefghij", {}), "abcdefghijabcdefghijabcdefghij = 1.25");
}

TEST(FigurePlanner, UnitAnswers) {
    FigureContext ctx;
    // a and c share metres and form the one group of two. b is alone in its unit, and d is a
    // number too large for a double, built from text because no finite literal could hold it.
    ctx.outputs = {{"a", "m", "", Json(1)}, {"b", "s", "", Json(2)}, {"c", "m", "", Json(3)},
                   {"d", "", "", *Json::number_from_text("1e999")}};
    const auto d = unit_answers_figure(ctx, 2);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->title, "The computed values side by side");
    EXPECT_EQ(d->caption, "Every answer of one unit for your inputs: a (a) = 1; c (c) = 3.");
    EXPECT_NE(d->body.find(">Value (m)</text>"), std::string::npos);

    FigureContext pairs;
    // Seconds and metres both have two answers; the tie goes to the unit that appears first.
    pairs.outputs = {{"a", "s", "", Json(1)}, {"b", "m", "", Json(2)}, {"c", "s", "", Json(3)}, {"e", "m", "", Json(4)}};
    EXPECT_EQ(unit_answers_figure(pairs, 2)->caption, "Every answer of one unit for your inputs: a (a) = 1; c (c) = 3.");

    FigureContext single;
    single.outputs = {{"x", "1", "", Json(1.5)}};
    // The second argument is the smallest group worth drawing: one answer is refused at 2 and
    // drawn at 1. The unit 1 is not written on the axis.
    EXPECT_FALSE(unit_answers_figure(single, 2).has_value());
    const auto one = unit_answers_figure(single, 1);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->title, "The computed x");  // a symbol keeps its case
    EXPECT_EQ(one->caption, "The answer for your inputs: x (x) = 1.5.");
    EXPECT_NE(one->body.find(">Value</text>"), std::string::npos);

    FigureContext many;
    for (int i = 0; i < 15; ++i) many.outputs.push_back({"v" + std::to_string(i), "", "", Json(i + 1)});
    const auto twelve = unit_answers_figure(many, 2);
    EXPECT_EQ(twelve->title, "The computed values side by side");
    // Of the 15 answers v0 to v11 may be shown, twelve in all, so the thirteenth name must be
    // absent.
    EXPECT_EQ(twelve->caption.find("v12"), std::string::npos);
}

// The minimum counts the numeric entries, texts being skipped. An object with both re and im is
// one complex number rather than two bars, while re beside another key is an ordinary entry.
TEST(FigurePlanner, BarsForInputs) {
    struct Case {
        const char* name;
        const char* value;
        std::size_t minimum;
        bool drawn;
    } cases[] = {
        {"two numbers", R"({"a": 1, "b": 2})", 2, true},
        {"complex number", R"({"re": 1, "im": 2})", 1, false},
        {"only re", R"({"re": 1, "x": 2})", 2, true},
        {"one number of two", R"({"a": 1, "b": "text"})", 2, false},
        {"one number, fallback", R"({"a": 1, "b": "text"})", 1, true},
        {"not an object", "[1, 2]", 1, false},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        ctx.outputs = {{"scores", "", "the scores", json(c.value)}};
        EXPECT_EQ(bars_for_inputs(ctx, c.minimum).has_value(), c.drawn) << c.name;
    }
    FigureContext ctx;
    ctx.outputs = {{"scores", "m", "the per-class scores", json(R"({"a": 1, "abcdefghijkl": 2.5})")}};
    const auto d = bars_for_inputs(ctx, 2);
    // The title and the caption start with the output's meaning, its first letter raised to a
    // capital.
    EXPECT_EQ(d->title, "The per-class scores, as computed");
    EXPECT_EQ(d->caption, "The per-class scores for your inputs: a 1, abcdefghijkl 2.5.");
    EXPECT_NE(d->body.find(">abcdefghijkl</text>"), std::string::npos);  // a key is never cut where it fits

    std::string big = "{";
    // Builds an object with 31 numeric keys, k0 to k30, which is too many bars to draw.
    for (int i = 0; i < 31; ++i) big += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    FigureContext wide;
    wide.outputs = {{"s", "", "", json((big + "}").c_str())}};
    EXPECT_FALSE(bars_for_inputs(wide, 2).has_value());
}

}  // namespace
}  // namespace qn::figures
