/*
 * Checks how chart axes choose ticks, turn data into SVG path text and lay out labels, legend,
 * marker line and titles. Tick tests compare numbers from axis_ticks directly; the drawing tests
 * let draw_axes, legend_row or marker_text append to a string and then examine the markup. Text
 * positions are read back with texts_of and combined with text_width, so the layout rules are
 * stated as gaps and edges. The expected coordinates rest on one frame, 96 to 504 across and 44 to
 * 278 down, and change with it.
 */
#include "qn/figures/axes.h"

#include <gtest/gtest.h>

#include "qn/figures/text_metrics.h"

#include <cfloat>
#include <cmath>

namespace qn::figures {
namespace {

TEST(FigureAxes, LinearTicks) {
    // Linear steps follow the range: 0 to 10 steps by 2, and 0 to 30 by 5. Where no usable range
    // exists, the result is the low end alone: equal ends, reversed ends, or a range whose width
    // overflows to infinity.
    struct Case {
        const char* name;
        double low, high;
        std::vector<double> ticks;
        // Raises a step below 1 to 1 and leaves larger steps alone. The range -0.06 to 1.06 gets
        // just 0 and 1, while 0 to 30 still steps by 5.
        bool whole = false;  // an axis of whole numbers
    } cases[] = {
        {"0 to 10", 0, 10, {0, 2, 4, 6, 8, 10}},
        {"near zero written as 0", -0.3, 0.9, {-0.2, 0, 0.2, 0.4, 0.6, 0.8}},
        {"equal ends", 3, 3, {3}},
        {"reversed", 5, 1, {5}},
        {"infinite range", -DBL_MAX, DBL_MAX, {-DBL_MAX}},
        {"step 5", 0, 30, {0, 5, 10, 15, 20, 25, 30}},
        {"whole: a padded 0 to 4", -0.24, 4.24, {0, 1, 2, 3, 4}, true},
        {"whole: a padded 0 to 1, no 0.2 steps", -0.06, 1.06, {0, 1}, true},
        {"whole: steps above 1 stay", 0, 30, {0, 5, 10, 15, 20, 25, 30}, true},
        {"whole: negative labels", -3.3, -0.7, {-3, -2, -1}, true},
    };
    for (const Case& c : cases) {
        Axis axis = Axis::horizontal(c.low, c.high, false);
        axis.whole = c.whole;
        const std::vector<double> t = axis_ticks(axis);
        // Stops before the loop below indexes both lists.
        ASSERT_EQ(t.size(), c.ticks.size()) << c.name;
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-12) << c.name;
        for (double v : t) {
            if (std::fabs(v) < 1e-9) {
                // Negative zero equals zero, so the comparison above would let it through; only
                // the sign bit shows it, and it could be written as "-0".
                EXPECT_EQ(std::signbit(v), false) << c.name;
            }
        }
    }
    // Exactly 0, not the 5.55e-17 that repeated addition leaves.
    EXPECT_EQ(axis_ticks(Axis::horizontal(-0.3, 0.9, false))[1], 0.0);
}

TEST(FigureAxes, LogarithmicTicks) {
    struct Case {
        const char* name;
        double low, high;
        // Ticks are powers of ten, thinned over many decades: 12 decades step by three, 8 by two.
        // With no power inside the range there is one tick at the geometric mean, so 2 to 9 gives
        // sqrt(2·9), about 4.24.
        std::vector<double> ticks;
    } cases[] = {
        {"decades", 1, 1000, {1, 10, 100, 1000}},
        {"every third", 1e-6, 1e6, {1e-6, 1e-3, 1, 1e3, 1e6}},
        {"no power inside", 2, 9, {std::sqrt(18.0)}},
        // The high end overflowed: only the finite ticks, at once.
        {"infinite high end", 1, INFINITY, {1}},
        {"high end overflowed by the margin", 1e300, DBL_MAX * 1.3, {1e300}},
        {"every second", 1e300, 1e308, {1e300, 1e302, 1e304, 1e306, 1e308}},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = axis_ticks(Axis::vertical(c.low, c.high, true));
        ASSERT_EQ(t.size(), c.ticks.size()) << c.name;
        // The ratio is compared because the values run from 1e-6 to 1e308, where one absolute
        // tolerance could not suit them all.
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i] / c.ticks[i], 1, 1e-12) << c.name;
    }
    // A low end of 0 has no logarithm. The number of ticks is left open here, and an empty list
    // passes too; what matters is that none is zero, negative or infinite.
    for (double v : axis_ticks(Axis::vertical(0, 10, true))) EXPECT_TRUE(std::isfinite(v) && v > 0);
    // Every k-th decade counts from the one at or below the largest value drawn, so that nothing
    // runs a decade or more above the top label.
    struct Anchored {
        const char* name;
        // The decade of top is the anchor, and steps run both ways from it. For 1e-6 to 1e6 the
        // step is three decades, so a top of 10 gives 1e-2 and 1e-5 below and 1e4 above, instead
        // of the 1e-6, 1e-3, 1 of the table before. For 138 decades the step is 24, and the next
        // tick above 1 would be 1e24, outside the axis. A top of 50 between the labelled 10 and
        // 100 gets no tick of its own.
        double low, high, top;
        std::vector<double> ticks;
    } anchored[] = {
        {"posteriors near 1 over 138 decades", 1e-130, 1e8, 1, {1e-120, 1e-96, 1e-72, 1e-48, 1e-24, 1}},
        {"a top inside a step", 1e-6, 1e6, 10, {1e-5, 1e-2, 10, 1e4}},
        // 0.9999998 is written "1": its decade is 1's.
        {"a top written as a power", 1e-7, 5.9, 0.9999998, {1e-6, 1e-4, 1e-2, 1}},
        // More than twice above the last decade, the top is labelled at its place.
        {"a top just below where it is written as a power", 1e-7, 5.9, 0.99949, {1e-7, 1e-5, 1e-3, 1e-1, 0.99949}},
        {"every decade", 1, 1000, 50, {1, 10, 100, 1000}},
    };
    for (const Anchored& c : anchored) {
        Axis a = Axis::vertical(c.low, c.high, true);
        a.top_value = c.top;
        const std::vector<double> t = axis_ticks(a);
        ASSERT_EQ(t.size(), c.ticks.size()) << c.name;
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i] / c.ticks[i], 1, 1e-12) << c.name;
    }
}

TEST(FigureAxes, PathLiftsThePen) {
    // One unit of x is 40.8 wide, so x = 5 lands on 300.0.
    const Axis x = Axis::horizontal(0, 10, false);
    // Zero lies at the middle height, 161, and one unit is 1.17 high. A fall from 80 to -80 is
    // thus 187.2 high and is split, while 50 to -50 is 117, half the frame, and is joined.
    const Axis y = Axis::vertical(-100, 100, false);
    struct Case {
        const char* name;
        std::vector<OptPoint> points;
        // M moves without drawing and L draws a line. A point that is missing or not finite gives
        // no command itself, but makes the next good point start with M. No points give an empty
        // string.
        const char* d;
    } cases[] = {
        {"gap", {Point{0, 0}, std::nullopt, Point{10, 0}}, "M96.0,161.0 M504.0,161.0"},
        {"jump across zero split", {Point{0, 80}, Point{5, -80}}, "M96.0,67.4 M300.0,254.6"},
        {"jump of 117 across zero joined", {Point{0, 50}, Point{5, -50}}, "M96.0,102.5 L300.0,219.5"},
        {"no points", {}, ""},
        {"non-finite point lifts", {Point{0, 1}, Point{1, NAN}, Point{2, 1}}, "M96.0,159.8 M177.6,159.8"},
    };
    for (const Case& c : cases) EXPECT_EQ(path_data(c.points, x, y), c.d) << c.name;
    // The same tall jump between two positive values is joined.
    EXPECT_EQ(path_data({Point{0, 100}, Point{5, 1}}, x, Axis::vertical(0, 100, false)), "M96.0,44.0 L300.0,275.7");
    const Axis ly = Axis::vertical(1, 100, true);
    // Zero has no place on a logarithmic axis, so it lifts the pen just as a missing point does.
    EXPECT_EQ(path_data({Point{0, 10}, Point{5, 0}, Point{10, 100}}, x, ly), "M96.0,161.0 M504.0,44.0");
}

// The texts of one class drawn into `svg`, with their x and y attributes.
struct Drawn {
    std::string text;
    double x, y;
};
// Finds only elements whose attributes start with class, x and y in that order, so reordering them
// in the drawing code makes this return too little. Results come in the order of the markup, and
// the text is still escaped.
std::vector<Drawn> texts_of(const std::string& svg, const std::string& css_class) {
    std::vector<Drawn> out;
    const std::string open = "<text class=\"" + css_class + "\" x=\"";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t xs = at + open.size();
        const std::size_t ys = svg.find("y=\"", xs) + 3;
        const std::size_t gt = svg.find('>', at) + 1;
        // std::stod stops at the closing quote, so the number needs no cutting out.
        out.push_back({svg.substr(gt, svg.find("</text>", gt) - gt), std::stod(svg.substr(xs)), std::stod(svg.substr(ys))});
    }
    return out;
}

TEST(FigureAxes, LegendPlacedFromTheRight) {
    std::string out;
    // Entries are given from left to right but drawn from the last one backwards, so the first
    // text found is "d" and the fourth is "aa".
    legend_row(out, {{"aa", "qnp-b"}, {"b", "qnp-b2"}, {"", "qnp-b3"}, {"c", "qnp-b4"}, {"d", "qnp-b"}});
    const std::vector<Drawn> t = texts_of(out, "qnp-lt");
    ASSERT_EQ(t.size(), 4u);  // the empty label takes no place
    EXPECT_EQ(t[0].text, "d");
    EXPECT_EQ(t[3].text, "aa");
    // Each text ends a gap before the next swatch; the last ends that gap before the frame's edge.
    // (Positions are written with one decimal.)
    EXPECT_NEAR(t[0].x + text_width("d", kLegendStyle), 494, 0.05);
    // Each text starts 16 after its swatch's left edge, and 10 separates the end of a text from
    // the next swatch. For the rightmost text that gives 504 - 10 = 494. The tolerance is wider
    // here because two rounded positions enter.
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_NEAR(t[i].x + text_width(t[i].text, kLegendStyle) + 10, t[i - 1].x - 16, 0.1) << i;
    // legend_left has to agree with what legend_row draws, since the wrapped marker line is
    // checked against it further down.
    EXPECT_NEAR(legend_left({{"aa", "qnp-b"}, {"b", "qnp-b2"}, {"", "qnp-b3"}, {"c", "qnp-b4"}, {"d", "qnp-b"}}),
                t[3].x - 16, 0.05);
    // A key for every entry while one row holds them all; else the last four.
    std::string five;
    legend_row(five, {{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}, {"e", "x"}});
    // "a" is the leftmost entry and so the first to go if the row were limited to four.
    EXPECT_NE(five.find(">a<"), std::string::npos);
    std::string five_wide;
    const std::string long_label = "a rather long legend label";
    legend_row(five_wide, {{"first " + long_label, "x"}, {"second " + long_label, "x"}, {"third " + long_label, "x"},
                           {"fourth " + long_label, "x"}, {"fifth " + long_label, "x"}});
    EXPECT_EQ(texts_of(five_wide, "qnp-lt").size(), 4u);
    // Four long labels are cut so that the row stays over the frame.
    std::string wide;
    legend_row(wide, {{"one " + long_label, "x"}, {"two " + long_label, "x"}, {"three " + long_label, "x"}, {"four " + long_label, "x"}});
    // The last text found is the leftmost one, and its swatch must not start left of the frame's
    // edge at 96.
    EXPECT_GE(texts_of(wide, "qnp-lt").back().x - 16, 96);
    EXPECT_NE(wide.find("\xE2\x80\xA6"), std::string::npos);
}

TEST(FigureAxes, WholeNumberTicksAndLabels) {
    struct Case {
        const char* name;
        double low, high;
        // Chooses which axis is drawn; the tick labels of the two differ in how long large numbers
        // stay written in full.
        bool vertical;
        std::vector<std::string> labels;
    } cases[] = {
        // Whole numbers step by 1 at least: no 1.2, 1.4, ...
        {"small range", 0.9, 3.1, false, {"1", "2", "3"}},
        {"counts in full on x", 200000, 250000, false, {"200,000", "210,000", "220,000", "230,000", "240,000", "250,000"}},
        {"in full on y up to 999,999", 999990, 1000000, true,
         {"999,990", "999,992", "999,994", "999,996", "999,998", "1e+06"}},
        {"negative", -3.2, 0.2, true, {"-3", "-2", "-1", "0"}},
    };
    for (const Case& c : cases) {
        Axis a = c.vertical ? Axis::vertical(c.low, c.high, false) : Axis::horizontal(c.low, c.high, false);
        a.whole = true;
        std::string out;
        // The other axis is passed as nullopt, so each tick label found belongs to the axis under
        // test.
        draw_axes(out, c.vertical ? std::nullopt : std::optional(a), c.vertical ? std::optional(a) : std::nullopt, "", "", "");
        std::vector<std::string> got;
        for (const Drawn& d : texts_of(out, "qnp-t")) got.push_back(d.text);
        EXPECT_EQ(got, c.labels) << c.name;
    }
}

TEST(FigureAxes, CrowdedXLabelsAreThinnedAndKeptInside) {
    // Labels of up to ten characters, such as "10,000,000", are too wide for one at each tick.
    Axis a = Axis::horizontal(0, 11000000, false);
    a.whole = true;
    std::string out;
    draw_axes(out, a, std::nullopt, "", "", "");
    const std::vector<Drawn> t = texts_of(out, "qnp-t");
    ASSERT_GE(t.size(), 2u);
    // Only labels are dropped: axis_ticks still returns the full list, which makes it the measure
    // here.
    EXPECT_LT(t.size(), axis_ticks(a).size());
    // Labels are centred on their ticks, so two neighbours stay apart when their distance exceeds
    // half the sum of their widths.
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_GT(t[i].x - t[i - 1].x, (text_width(t[i].text, kTickStyle) + text_width(t[i - 1].text, kTickStyle)) / 2);
    // Half of a label reaches past its tick, so the last one may cross the frame's edge at 504,
    // but by 15 at most.
    for (const Drawn& d : t) EXPECT_LE(d.x + text_width(d.text, kTickStyle) / 2, 519);
}

TEST(FigureAxes, LongMarkerLineWrapsBeforeTheLegend) {
    const std::string line = "w_new = [0.999, -1.999, 0.5, 0.25, ...], m_new = [0.05, -0.1], v_new = [0.00025, 0.001]";
    std::string out;
    const std::vector<LegendEntry> legend{{"first", "qnp-b"}, {"second", "qnp-b2"}};
    // The legend is passed along because its left end limits the marker text; here only the second
    // line has to stop short of it.
    draw_axes(out, std::nullopt, Axis::vertical(0, 1, false), "", "", line, legend);
    const std::vector<Drawn> t = texts_of(out, "qnp-mt");
    // A wrapped marker takes two lines, at 16 and 34, instead of the single line at 20. The first
    // may run on to 518, beyond the frame.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].y, 16);
    EXPECT_EQ(t[1].y, 34);
    EXPECT_LE(96 + text_width(t[0].text, kMarkerStyle), 518);
    EXPECT_EQ(t[0].text.back(), ',');  // broken at a blank
    EXPECT_LE(96 + text_width(t[1].text, kMarkerStyle), legend_left(legend));
    // A short one stays one line at its old place.
    std::string one;
    marker_text(one, "v = 1");
    EXPECT_EQ(one, "<text class=\"qnp-mt\" x=\"96\" y=\"20\">v = 1</text>");
}

TEST(FigureAxes, TitlesAreCutToTheFigure) {
    // W is a wide letter, so 80 of them cannot fit in either direction.
    const std::string title(80, 'W');
    std::string out;
    draw_axes(out, Axis::horizontal(0, 1, false), Axis::vertical(0, 1, false), title, title, "");
    // The title is centred on the frame, 96 + 408 / 2 = 300, and that position tells it from the y
    // title, which has the same class and text.
    const std::size_t x_at = out.find("<text class=\"qnp-l\" x=\"300.0\"");
    ASSERT_NE(x_at, std::string::npos);
    const std::size_t gt = out.find('>', x_at) + 1;
    const std::string shown = out.substr(gt, out.find("</text>", gt) - gt);
    EXPECT_LE(300 + text_width(shown, kAxisTitleStyle) / 2, 518);
    // The lower bound catches a cut that is too eager: the title must still use most of the width
    // it has.
    EXPECT_GT(300 + text_width(shown, kAxisTitleStyle) / 2, 480);
}

TEST(FigureAxes, AxesTitlesAndMarker) {
    std::string out;
    // Empty titles and an empty marker must leave no element behind, not even an empty one, while
    // the frame is drawn regardless.
    draw_axes(out, Axis::horizontal(0, 1, false), std::nullopt, "", "", "");
    EXPECT_EQ(out.find("qnp-l"), std::string::npos);
    EXPECT_EQ(out.find("qnp-mt"), std::string::npos);
    EXPECT_NE(out.find("<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"), std::string::npos);
    std::string titled;
    // The x title is drawn although there is no x axis, and its "<" must be escaped or the SVG
    // would be malformed.
    draw_axes(titled, std::nullopt, Axis::vertical(0, 10, false), "x <", "y", "v = 1");
    EXPECT_NE(titled.find("<text class=\"qnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">x &lt;</text>"),
              std::string::npos);
    // Labels of the y axis end at 90, six left of the frame. The label for 0 has its baseline at
    // 283, five below the frame's bottom at 278, which centres the digits roughly on the tick.
    EXPECT_NE(titled.find("<text class=\"qnp-t\" x=\"90\" y=\"283.0\" text-anchor=\"end\">0</text>"), std::string::npos);
    EXPECT_NE(titled.find("<text class=\"qnp-mt\" x=\"96\" y=\"20\">v = 1</text>"), std::string::npos);
}

}  // namespace
}  // namespace qn::figures
