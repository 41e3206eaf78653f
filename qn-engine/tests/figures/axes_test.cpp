#include "qn/figures/axes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace qn::figures {
namespace {

TEST(FigureAxes, LinearTicks) {
    struct Case {
        const char* name;
        double low, high;
        std::vector<double> ticks;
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
        ASSERT_EQ(t.size(), c.ticks.size()) << c.name;
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-12) << c.name;
        for (double v : t) {
            if (std::fabs(v) < 1e-9) {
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
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i] / c.ticks[i], 1, 1e-12) << c.name;
    }
    for (double v : axis_ticks(Axis::vertical(0, 10, true))) EXPECT_TRUE(std::isfinite(v) && v > 0);
}

TEST(FigureAxes, PathLiftsThePen) {
    const Axis x = Axis::horizontal(0, 10, false);
    const Axis y = Axis::vertical(-100, 100, false);
    struct Case {
        const char* name;
        std::vector<OptPoint> points;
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
    EXPECT_EQ(path_data({Point{0, 10}, Point{5, 0}, Point{10, 100}}, x, ly), "M96.0,161.0 M504.0,44.0");
}

TEST(FigureAxes, LegendPlacedFromTheRight) {
    std::string out;
    legend_row(out, {{"aa", "qnp-b"}, {"b", "qnp-b2"}, {"", "qnp-b3"}, {"c", "qnp-b4"}, {"d", "qnp-b"}});
    // 22 units plus 7 per character each, leftwards from 504; the empty label takes no place.
    EXPECT_EQ(out,
              "<rect class=\"qnp-b\" x=\"475.0\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"qnp-lt\" "
              "x=\"491.0\" y=\"37\">d</text>"
              "<rect class=\"qnp-b4\" x=\"446.0\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"qnp-lt\" "
              "x=\"462.0\" y=\"37\">c</text>"
              "<rect class=\"qnp-b2\" x=\"417.0\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"qnp-lt\" "
              "x=\"433.0\" y=\"37\">b</text>"
              "<rect class=\"qnp-b\" x=\"381.0\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"qnp-lt\" "
              "x=\"397.0\" y=\"37\">aa</text>");
    std::string five;
    legend_row(five, {{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}, {"e", "x"}});
    EXPECT_EQ(five.find(">a<"), std::string::npos);
    EXPECT_NE(five.find(">b<"), std::string::npos);
}

TEST(FigureAxes, AxesTitlesAndMarker) {
    std::string out;
    draw_axes(out, Axis::horizontal(0, 1, false), std::nullopt, "", "", "");
    EXPECT_EQ(out.find("qnp-l"), std::string::npos);
    EXPECT_EQ(out.find("qnp-mt"), std::string::npos);
    EXPECT_NE(out.find("<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"), std::string::npos);
    std::string titled;
    draw_axes(titled, std::nullopt, Axis::vertical(0, 10, false), "x <", "y", "v = 1");
    EXPECT_NE(titled.find("<text class=\"qnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">x &lt;</text>"),
              std::string::npos);
    EXPECT_NE(titled.find("<text class=\"qnp-t\" x=\"90\" y=\"283.0\" text-anchor=\"end\">0</text>"), std::string::npos);
    EXPECT_NE(titled.find("<text class=\"qnp-mt\" x=\"96\" y=\"20\">v = 1</text>"), std::string::npos);
}

}  // namespace
}  // namespace qn::figures
