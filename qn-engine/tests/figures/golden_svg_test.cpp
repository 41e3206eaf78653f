// One whole document per chart on a small fixture, byte for byte: the templates, number texts
// and layout of every element at once. Each file passes xmllint --noout.
#include <gtest/gtest.h>

#include "figures/figure_fixture.h"
#include "qn/embedded/figure_bar_chart.h"
#include "qn/embedded/figure_heat_map.h"
#include "qn/embedded/figure_line_chart.h"
#include "qn/figures/charts.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"

namespace qn::figures {
namespace {

// Puts a chart body through the finishing step shared by the three fixtures and keeps only the
// svg. The inputs note contains < and &, which XML text cannot hold raw. front() relies on
// finish_figure having added a figure to the empty vector.
std::string document(const std::string& body, const char* title) {
    std::vector<Figure> figs;
    finish_figure(" Your inputs: x = 2, note = a < b & c.", "fx-chart", figs, FigureDraft{title, body, "What is drawn."});
    return figs.front().svg;
}

std::string line_document() {
    LineChart c;
    // The missing third point leaves a gap in rising, and -0.5 takes falling below zero.
    c.series = {{"rising", {Point{0, 1}, Point{1, 2.5}, std::nullopt, Point{3, 4}, Point{4, 3.5}}},
                {"falling", {Point{0, 4}, Point{1, 3}, Point{2, 2}, Point{3, 1}, Point{4, -0.5}}}};
    // x = 2 has no band, so it separates the two low samples from the two high ones.
    c.bands = {{0, "low"}, {1, "low"}, {2, std::nullopt}, {3, "high"}, {4, "high"}};
    c.x_low = 0;
    c.x_high = 4;
    c.x_label = "Input x";
    c.y_label = "Answer (m)";
    // The marker sits on falling, which is 2 at x = 2.
    c.marker = Point{2, 2};
    c.marker_label = "your x = 2";
    c.marker_line = "y = 2 m";
    return document(line_chart(c), "Answer against x");
}

std::string bar_document() {
    // beta is negative in 2023 and has no value in 2024.
    const std::string body = bar_chart({"alpha", "beta", "gamma"}, {{"2023", {1.5, -0.75, 3}}, {"2024", {2, std::nullopt, 2.25}}},
                                       {}, "Group", "Score", "score = 1.5");
    return document(body, "Scores by group");
}

std::string heat_document() {
    // The -1 brings in a negative cell. The accuracy text is a literal, not worked out from the
    // cells.
    return document(heat_cells({{3, 1, 0}, {0, 2, 1}, {1, -1, 4}}, 3, {"1", "2", "3"}, {"1", "2", "3"}, "accuracy = 0.75"),
                    "The computed matrix (3 x 3)");
}

TEST(FigureGoldenSvg, EachChartByteForByte) {
    test::expect_golden_svg(line_document(), embedded_figure_line_chart(), "line_chart.svg");
    test::expect_golden_svg(bar_document(), embedded_figure_bar_chart(), "bar_chart.svg");
    test::expect_golden_svg(heat_document(), embedded_figure_heat_map(), "heat_map.svg");
}

}  // namespace
}  // namespace qn::figures
