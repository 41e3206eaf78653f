#include "qn/figures/charts.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>

namespace qn::figures {
namespace {

std::size_t count(const std::string& s, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

BarSeries one(std::vector<std::optional<double>> values) { return {"", std::move(values)}; }

TEST(BarChart, Geometry) {
    const std::string three = bar_chart({"a", "b", "c"}, {one({1, 2, 3})}, {}, "", "", "");
    // group 136, bars 60 apart from each centre's left by 30, 59 wide.
    EXPECT_TRUE(has(three, "<rect class=\"qnp-b\" x=\"134.0\""));
    EXPECT_TRUE(has(three, "width=\"59.0\""));
    EXPECT_EQ(count(three, "<text class=\"qnp-bt\""), 3u);

    // Room for a value text above the tallest bar and below the deepest one: the -3 bar hangs
    // from zero, its label 13 below it and still inside the frame.
    const std::string signs = bar_chart({"p", "n"}, {one({2, -3})}, {}, "", "", "");
    EXPECT_TRUE(has(signs, "<rect class=\"qnp-b\" x=\"372.0\" y=\"141.8\" width=\"59.0\" height=\"115.1\"/>"));
    EXPECT_TRUE(has(signs, "<text class=\"qnp-bt\" x=\"402.0\" y=\"269.9\" text-anchor=\"middle\">-3</text>"));

    const std::string zeros = bar_chart({"a", "b"}, {one({0, 0})}, {}, "", "", "");
    EXPECT_EQ(count(zeros, "height=\"0.5\""), 2u);
    EXPECT_TRUE(has(zeros, ">-1</text>"));  // the axis padded to -1 ... 1

    EXPECT_TRUE(bar_chart({}, {one({})}, {}, "x", "y", "").empty());
    EXPECT_TRUE(bar_chart({"a"}, {one({std::nullopt})}, {}, "x", "y", "").empty());
}

TEST(BarChart, LogarithmicOnlyPastTenThousand) {
    EXPECT_TRUE(has(bar_chart({"a", "b"}, {one({1, 20000})}, {}, "", "", ""), ">10,000</text>"));
    const std::string linear = bar_chart({"a", "b"}, {one({1, 5000})}, {}, "", "", "");
    EXPECT_TRUE(has(linear, ">0</text>"));
}

TEST(BarChart, LabelsHighlightsAndLegend) {
    std::vector<std::string> cats;
    std::vector<std::optional<double>> a, b;
    for (int i = 0; i < 20; ++i) {
        cats.push_back("category" + std::to_string(i));
        a.push_back(i + 1);
        b.push_back(i + 2);
    }
    const std::string many = bar_chart(cats, {{"first", a}, {"second", b}}, {1}, "", "", "");
    // Every second category, too wide for one row: alternating between two.
    EXPECT_EQ(count(many, "y=\"298\""), 5u);
    EXPECT_EQ(count(many, "y=\"315\""), 5u);
    // Cut alike, the names keep the part where they differ.
    EXPECT_TRUE(has(many, ">\u2026y0</text>")) << many;
    EXPECT_TRUE(has(many, ">\u2026y18</text>"));
    EXPECT_EQ(count(many, "qnp-bt"), 0u);  // 40 bars: no value labels
    EXPECT_EQ(count(many, "class=\"qnp-b2\""), 21u);  // highlights ignored with two series; legend swatch
    EXPECT_TRUE(has(many, ">second</text>"));

    const std::string lit = bar_chart_highlight({"a", "b", "c"}, one({1, 2, 3}), 1, "", "", "");
    EXPECT_EQ(count(lit, "class=\"qnp-b\""), 1u);
    EXPECT_EQ(count(lit, "class=\"qnp-b4\""), 2u);

    // A tall bar's value label stays inside the frame, clear of it.
    EXPECT_TRUE(has(bar_chart({"a"}, {one({10})}, {}, "", "", ""), "y=\"61.1\" text-anchor=\"middle\">10<"));
}

LineSeries line(std::vector<OptPoint> points, std::string label = "") { return {std::move(label), std::move(points)}; }

std::vector<OptPoint> along(const std::vector<double>& ys) {
    std::vector<OptPoint> out;
    for (std::size_t i = 0; i < ys.size(); ++i) out.push_back(Point{static_cast<double>(i), ys[i]});
    return out;
}

TEST(LineChart, RobustAndLogarithmicRanges) {
    std::vector<double> ys;
    for (int i = 1; i <= 19; ++i) ys.push_back(i);
    ys.push_back(1000);
    LineChart c;
    c.series = {line(along(ys))};
    c.x_high = 19;
    // Cut to 1 ... 35, widened to -1.04 ... 37.04: the tick 0 sits 1.04 above the bottom.
    const std::string robust = line_chart(c);
    EXPECT_TRUE(has(robust, "<line class=\"qnp-g\" x1=\"96\" y1=\"271.6\" x2=\"504\" y2=\"271.6\"/>"));
    EXPECT_TRUE(has(robust, "<clipPath id=\"CLIPID\">"));

    c.series = {line(along({0.01, 1, 100}))};
    c.x_high = 2;
    EXPECT_TRUE(has(line_chart(c), ">0.01</text>"));
    c.series = {line(along({0, 0.01, 1, 100}))};
    EXPECT_FALSE(has(line_chart(c), ">0.01</text>"));
}

TEST(LineChart, XPaddingDotsAndNoYAxis) {
    LineChart c;
    c.x_low = c.x_high = 5;
    c.series = {line({Point{5, 1}})};
    // 4.44 ... 5.56: the tick 5 in the middle.
    EXPECT_TRUE(has(line_chart(c), "<circle class=\"qnp-d\" cx=\"300.0\""));

    std::vector<double> ys(13, 0);
    for (int i = 0; i < 13; ++i) ys[i] = i * i;
    c.x_low = 0;
    c.x_high = 12;
    c.series = {line(along(ys))};
    EXPECT_EQ(count(line_chart(c), "<circle"), 0u);
    c.discrete = true;
    EXPECT_EQ(count(line_chart(c), "<circle"), 13u);

    LineChart empty;
    empty.bands = {{0, "A"}, {1, "A"}};
    const std::string bare = line_chart(empty);
    EXPECT_FALSE(has(bare, "clipPath"));
    EXPECT_TRUE(has(bare, "qnp-s"));
}

TEST(LineChart, MarkerAnchors) {
    struct Case {
        const char* name;
        Point marker;
        const char* label;
        const char* text;
    } cases[] = {
        // The rising line runs through the place right of the marker: the label goes left of it.
        {"left of a rising line", {0.5, 5}, "abc", "<text class=\"qnp-mt\" x=\"290.0\" y=\"151.0\" text-anchor=\"end\">abc</text>"},
        // px = 460.7 (the x range padded for the dots at its ends): 470.7 + 45 > 504, so the label
        // ends at 450.7.
        {"end", {480.0 / 408 - 96.0 / 408, 5}, "abcde",
         "<text class=\"qnp-mt\" x=\"450.7\" y=\"151.0\" text-anchor=\"end\">abcde</text>"},
        {"below near the top", {0.5, 9.5}, "",
         "<text class=\"qnp-mt\" x=\"310.0\" y=\"89.0\" text-anchor=\"start\"></text>"},
    };
    for (const Case& c : cases) {
        LineChart chart;
        chart.series = {line({Point{0, 0}, Point{1, 10}})};
        chart.marker = c.marker;
        chart.marker_label = c.label;
        const std::string body = line_chart(chart);
        EXPECT_TRUE(has(body, c.text)) << c.name << "\n" << body;
    }
}

TEST(LineChart, BandsAndTheirLegend) {
    LineChart c;
    c.x_high = 4;
    c.series = {line(along({1, 2, 3, 4, 5}))};
    c.bands = {{0, "A"}, {1, "A"}, {2, "B"}, {3, "B"}, {4, "A"}};
    const std::string body = line_chart(c);
    EXPECT_EQ(count(body, "<rect class=\"qnp-s\" x="), 2u);  // the two A bands
    EXPECT_EQ(count(body, "<rect class=\"qnp-s2\" x="), 1u);
    // The swatches inside the frame are solid: a shade over another band would show a third colour.
    EXPECT_EQ(count(body, "<rect class=\"qnp-d\" x="), 1u);
    EXPECT_EQ(count(body, "<rect class=\"qnp-d2\" x="), 1u);
    // The rising line runs through the lower left corner: the legend stands in the upper left.
    EXPECT_TRUE(has(body, "<rect class=\"qnp-d\" x=\"104.0\" y=\"51.0\" width=\"12\" height=\"10\"/><text "
                          "class=\"qnp-lt\" x=\"120.0\" y=\"60.0\">A</text>")) << body;
    EXPECT_TRUE(has(body, "<text class=\"qnp-lt\" x=\"120.0\" y=\"76.0\">B</text>"));
    // A falling line leaves the lower left corner to it.
    c.series = {line(along({5, 4, 3, 2, 1}))};
    EXPECT_TRUE(has(line_chart(c), "<text class=\"qnp-lt\" x=\"120.0\" y=\"270.0\">B</text>"));
}

}  // namespace
}  // namespace qn::figures
