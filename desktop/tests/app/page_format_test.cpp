/*
 * Checks the functions that turn numbers, codes and widths into what a page shows: count and
 * duration texts, outcome titles, the cut of a long result, column counts, the page column and
 * figure sizes. Nearly all of it is tables of inputs and expected results run through one loop,
 * which streams the input or the case's name so that a failure tells which row broke. The tests
 * share no state, and the catalog line alone reads outside data, the embedded catalog.
 */
#include "app/page_format.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace desk {
namespace {

// The rows straddle the first separator, 999 and 1000, and end at the largest 64-bit value, whose
// 20 digits need six commas.
TEST(FormatCount, ThousandsSeparators) {
    struct Case {
        std::uint64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {3438, "3,438"},
        {1234567, "1,234,567"},
        {std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_count(c.n), c.text) << c.n;
}

// Decimals drop as the value grows: two at 0.5, one from 1.0, none from 100. NaN compares false
// with any threshold, so its row pins which text it falls through to.
TEST(FormatElapsed, DecimalsByMagnitude) {
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {0.5, "0.50 ms"}, {1.0, "1.0 ms"}, {99.94, "99.9 ms"}, {100, "100 ms"}, {345.6, "346 ms"},
        {std::numeric_limits<double>::quiet_NaN(), "nan ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_elapsed(c.ms), c.text) << c.ms;
}

// Codes match exactly: lower-case "solved" gets the same fallback title as an internal error.
TEST(OutcomeTitle, EveryCode) {
    struct Case {
        const char* code;
        const char* title;
    } cases[] = {
        {"SOLVED", "Answer"},
        {"AMBIGUOUS", "More than one reading"},
        {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        {"NEEDS_INPUT", "Not computed"},
        {"INTERNAL_ERROR", "Not computed"},
        {"solved", "Not computed"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome_title(c.code), c.title) << c.code;
}

TEST(ShownDisplay, CutAfter1500Characters) {
    const std::string exact(1500, '7');
    EXPECT_EQ(shown_display(exact), exact);
    // The ellipsis comes after the 1500 kept characters and a space, so a cut text is 1502
    // characters long.
    EXPECT_EQ(shown_display(exact + "8"), exact + " …");
    // Characters, not bytes: 1500 Greek letters are 3000 bytes and are shown whole.
    std::string greek;
    for (int i = 0; i < 1500; ++i) greek += "α";
    EXPECT_EQ(shown_display(greek), greek);
    EXPECT_EQ(shown_display(greek + "β"), greek + " …");
}

// The function pointer lets one table cover three layouts. Thresholds belong to the wider layout:
// 659.9 gives one column, 660 gives two.
TEST(Columns, ByAvailableWidth) {
    struct Case {
        const char* name;
        int (*columns)(float);
        float width;
        int n;
    } cases[] = {
        {"inputs below 660", input_grid_columns, 659.9f, 1}, {"inputs from 660", input_grid_columns, 660, 2},
        {"inputs from 990", input_grid_columns, 990, 3},     {"inputs very wide", input_grid_columns, 5000, 3},
        {"inputs very narrow", input_grid_columns, 10, 1},   {"topics below 720", overview_columns, 719, 1},
        {"topics from 720", overview_columns, 720, 2},       {"topics at 1100", overview_columns, 1100, 3},
        {"figures at 899", figure_columns, 899, 1},          {"figures at 900", figure_columns, 900, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.columns(c.width), c.n) << c.name;
}

// The column takes the room less 7 on each side, up to 1180, and the rest is split evenly: 1400
// leaves (1400 − 1180) / 2 = 110. Below 14 the width comes out negative and is not clamped, as 10
// − 14 = −4 shows.
TEST(PageColumn, CentredUpTo1180) {
    struct Case {
        float available, width, margin;
    } cases[] = {{1194, 1180, 7}, {1400, 1180, 110}, {1000, 986, 7}, {10, -4, 7}};
    for (const Case& c : cases) {
        const PageColumn col = page_column(c.available);
        EXPECT_FLOAT_EQ(col.width, c.width) << c.available;
        EXPECT_FLOAT_EQ(col.margin, c.margin) << c.available;
    }
}

// A figure's own size is its pixels over its scale: 1040 / 2 = 520 wide, so the cap is 1.6 × 520 =
// 832. In a room of 600 the height follows in proportion, 600 × 680 / 1040 = 392.3.
TEST(FigureDisplaySize, AtMostTheRoomAndOnePointSixTimesItsSizeAndPixelForPixelWhenDrawnForIt) {
    struct Case {
        const char* name;
        std::uint32_t tw, th;
        float scale;
        // The room in points, then the pixels per point: 800 pixels on a doubled display fill 400
        // points.
        FigureFit fit;
        float width, height;
    } cases[] = {
        {"drawn at scale 2, shown in less room", 1040, 680, 2, {600, 1}, 600, 392.30769f},
        {"drawn at scale 2, at most 1.6 times its size", 1040, 680, 2, {850, 1}, 832, 544},
        {"a fractional room is cut to whole points", 1040, 680, 2, {600.6f, 1}, 600, 392.30769f},
        {"drawn for the room: pixel for pixel", 400, 262, 400.0f / 520, {400.4f, 1}, 400, 262},
        {"drawn for the room on a doubled display", 800, 524, 800.0f / 520, {400, 2}, 400, 262},
        {"drawn for another room: stretched to this one", 400, 262, 400.0f / 520, {500, 1}, 500, 327.5f},
    };
    for (const Case& c : cases) {
        const ImageSize s = figure_display_size(c.tw, c.th, c.scale, c.fit);
        EXPECT_FLOAT_EQ(s.width, c.width) << c.name;
        EXPECT_FLOAT_EQ(s.height, c.height) << c.name;
    }
}

TEST(CatalogLine, OneModelOrMany) {
    const CatalogIndex& embedded = catalog_index();
    // A fatal check, because front() on an empty catalog would be undefined.
    ASSERT_EQ(embedded.size(), 1u);
    const IndexModel& m = embedded.front();
    EXPECT_EQ(catalog_line(embedded), format_count(m.capability_count()) + " capabilities in " +
                                          std::to_string(m.topics.size()) + " topics (model version 1.0.3).");
    // Parentheses pick the count constructor: 1200 copies of a model with one capability. The
    // model count is printed plain, the capability count with separators.
    CatalogIndex many(1200, IndexModel{"m", "M", "f", "s", "1", {IndexTopic{"t", {{"a", "A", "procedure"}}}}});
    EXPECT_EQ(catalog_line(many), "1200 models, 1,200 capabilities.");
    EXPECT_EQ(catalog_line(CatalogIndex{}), "0 models, 0 capabilities.");
}

}  // namespace
}  // namespace desk
