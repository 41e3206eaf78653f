/*
 * Checks a heat map in its two steps: matrix_rows turns a JSON value into rows of numbers or
 * refuses it, and heat_cells draws such rows as SVG text. Small helpers write tables and label
 * lists of a given size, and the tests search the drawn text for exact elements or count how often
 * a piece occurs. The searches are literal, so attribute order, decimals and class names are all
 * part of what is checked.
 */
#include "qn/figures/heat_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qn::figures {
namespace {

// The text has to parse, so a refusal seen in the cases below is that of matrix_rows and not of
// the parser.
Json json(const std::string& text) { return parse_json(text).value(); }

std::size_t count(const std::string& s, std::string_view part) {
    std::size_t n = 0;
    // Moves on by one character, so overlapping matches count too.
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

std::vector<std::string> numbered(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i));
    return out;
}

// Writes a table of any shape, numbered row by row from 1: square(2, 3) gives [[1,2,3],[4,5,6]].
std::string square(std::size_t rows, std::size_t cols) {
    std::string t = "[";
    for (std::size_t i = 0; i < rows; ++i) {
        t += i ? ",[" : "[";
        for (std::size_t j = 0; j < cols; ++j) t += (j ? "," : "") + std::to_string(i * cols + j + 1);
        t += "]";
    }
    return t + "]";
}

TEST(HeatMap, MatrixRowsReadsOnlyRectangularNumbers) {
    struct Case {
        const char* name;
        std::string value;
        std::optional<std::size_t> rows, cols;
    } cases[] = {
        {"unequal rows", "[[1, 2], [3]]", std::nullopt, std::nullopt},
        {"one row", "[[1, 2, 3]]", 1, 3},
        {"empty", "[]", std::nullopt, std::nullopt},
        {"41 rows", square(41, 1), std::nullopt, std::nullopt},
        {"40 by 40", square(40, 40), 40, 40},
        {"41 columns", square(1, 41), std::nullopt, std::nullopt},
        {"empty first row", "[[]]", std::nullopt, std::nullopt},
        {"a string", "[[1, \"2\"]]", std::nullopt, std::nullopt},
        {"infinite number", "[[1, 1e999]]", std::nullopt, std::nullopt},
        {"not rows", "[1, 2]", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<MatrixRows> m = matrix_rows(json(c.value));
        // rows alone says whether a case is accepted; cols is read only after a refused case has
        // been skipped.
        ASSERT_EQ(m.has_value(), c.rows.has_value()) << c.name;
        if (!m) continue;
        EXPECT_EQ(m->size(), *c.rows) << c.name;
        EXPECT_EQ(m->front().size(), *c.cols) << c.name;
    }
}

TEST(HeatMap, ThreeByThreeGeometry) {
    const MatrixRows rows = {{1, -2, 0}, {4, 5, 6}, {7, 8, -9}};
    // With cells 70 apart and drawn 69 wide, column 2 starts at 202 + 2 * 70 = 342 and row 2 at 52
    // + 2 * 70 = 192. The opacities fit 0.12 + 0.78 * |v| / 9, which gives 0.21 for the value 1.
    const std::string body = heat_cells(rows, 3, numbered(3), numbered(3), "");
    // s = 70, x0 = 202; the largest magnitude (9) has opacity 0.90, 0 takes the positive class.
    EXPECT_NE(body.find("<rect class=\"qnp-hp\" x=\"202.0\" y=\"52.0\" width=\"69.0\" height=\"69.0\" "
                        "fill-opacity=\"0.21\"/><text class=\"qnp-hs\" x=\"237.0\" y=\"91.9\" text-anchor=\"middle\" "
                        "font-size=\"14\">1</text>"),
              std::string::npos);
    EXPECT_NE(body.find("<rect class=\"qnp-hn\" x=\"272.0\" y=\"52.0\""), std::string::npos);
    EXPECT_NE(body.find("<rect class=\"qnp-hp\" x=\"342.0\" y=\"52.0\" width=\"69.0\" height=\"69.0\" "
                        "fill-opacity=\"0.12\"/>"),
              std::string::npos);
    // The -9 in the last cell: opacity follows the magnitude, not the sign.
    EXPECT_NE(body.find("x=\"342.0\" y=\"192.0\" width=\"69.0\" height=\"69.0\" fill-opacity=\"0.90\""),
              std::string::npos);
    EXPECT_NE(body.find("<text class=\"qnp-hl\" x=\"197.0\" y=\"91.0\" text-anchor=\"end\" font-size=\"12\">1</text>"),
              std::string::npos);
    EXPECT_NE(body.find("<text class=\"qnp-hl\" x=\"237.0\" y=\"277.0\" text-anchor=\"middle\" font-size=\"12\">1</text>"),
              std::string::npos);
}

TEST(HeatMap, WideValuesAreWrittenSmallerWithinTheirCell) {
    const std::string five = heat_cells(MatrixRows(5, std::vector<double>(5, 123456)), 5, {}, {}, "");
    // s = 50.8: "1.23e+05" at 14 px would be 67 wide, so it is written at 9 px.
    EXPECT_EQ(count(five, "font-size=\"9\">1.23e+05</text>"), 25u);
    // In the cells of a 12 x 12 table it would be smaller than 6 px: no value texts.
    EXPECT_EQ(count(heat_cells(MatrixRows(12, std::vector<double>(12, 123456)), 12, {}, {}, ""), "<text class=\"qnp-h"), 0u);
    // The same 12 x 12 table with one-character values keeps its texts, so it was the width of the
    // text that removed them above, not the number of cells.
    EXPECT_EQ(count(heat_cells(MatrixRows(12, std::vector<double>(12, 1)), 12, {}, {}, ""), "<text class=\"qnp-h"), 144u);
}

TEST(HeatMap, LargeTablesAndBlankCells) {
    const MatrixRows big = *matrix_rows(json(square(40, 40)));
    std::vector<std::string> columns;
    // The c prefix keeps column labels apart from the plain row numbers in the searches below.
    for (std::size_t i = 1; i <= 40; ++i) columns.push_back("c" + std::to_string(i));
    const std::string body = heat_cells(big, 40, numbered(40), columns, "m = 1");
    // rfind from position 0 can only match at the very start, so the title must come first in the
    // body.
    EXPECT_EQ(body.rfind("<text class=\"qnp-mt\" x=\"96\" y=\"20\">m = 1</text>", 0), 0u);
    EXPECT_EQ(count(body, "<text class=\"qnp-ht") + count(body, "<text class=\"qnp-hs"), 0u);  // 1600 > 144: no value texts
    EXPECT_EQ(count(body, "text-anchor=\"end\""), 14u);  // row labels 1, 4, ..., 40
    // Column labels every third, each whole where it fits its room by width (on two rows):
    // "c1", "c4", "c10", never a character cut such as "\u20260".
    EXPECT_NE(body.find(">c4</text>"), std::string::npos) << body;
    EXPECT_NE(body.find(">c10</text>"), std::string::npos) << body;
    EXPECT_EQ(body.find(">\u2026"), std::string::npos) << body;
    EXPECT_EQ(body.find(">c2</text>"), std::string::npos);
    EXPECT_EQ(count(heat_cells(*matrix_rows(json(square(12, 12))), 12, {}, {}, ""), "<text class=\"qnp-h"), 144u);
    // 12 x 13 makes 156 cells, just over the 144 that still get value texts.
    EXPECT_EQ(count(heat_cells(*matrix_rows(json(square(12, 13))), 12, {}, {}, ""), "<text class=\"qnp-h"), 0u);
    // The second argument is the number of rows, as in the other calls: one row of two cells.
    const std::string blank = heat_cells({{NAN, 2}}, 1, {}, {}, "");
    EXPECT_NE(blank.find("<rect class=\"qnp-f\" x=\"237.0\" y=\"52.0\" width=\"70.0\" height=\"70.0\"/>"),
              std::string::npos);
    // The 2 still counts as the largest magnitude, so the NaN beside it must not enter the
    // maximum.
    EXPECT_NE(blank.find("fill-opacity=\"0.90\""), std::string::npos);
    // With only zeros the largest magnitude is 0, which cannot be divided by; both cells stay at
    // the lowest opacity.
    EXPECT_EQ(count(heat_cells({{0, 0}}, 1, {}, {}, ""), "fill-opacity=\"0.12\""), 2u);
}

}  // namespace
}  // namespace qn::figures
