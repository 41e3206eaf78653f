// The truth-table figure: its table and Karnaugh-map geometry (the reference texts come from
// truth_table_geometry.py), the row texts it sends back, and the figure over capabilities that
// evaluate formulas, with the clock standing still.
#include "qn/figures/truth_table.h"

#include <gtest/gtest.h>

#include "figures/figure_fixture.h"
#include "figures/truth_fixture.h"
#include "qn/embedded/figure_karnaugh_map.h"
#include "qn/embedded/figure_truth_table.h"
#include "qn/engine/compute.h"
#include "qn/figures/context.h"
#include "qn/figures/kinds.h"
#include "qn/figures/svg.h"

namespace qn::figures {
namespace {

using test::native_calls;
using test::received;
using test::truth_pack;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Advances by one character, so overlapping matches count. A search for class qnp-b needs its
// closing quote, since the bare prefix also matches qnp-bt and qnp-b4.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Single letters from 'a' on, so names(3) is a, b, c; the count must stay within the alphabet.
std::vector<std::string> names(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t j = 0; j < n; ++j) out.push_back(std::string(1, static_cast<char>('a' + j)));
    return out;
}

// The first member marks a cell as defined; a default-constructed cell is drawn as undefined in
// the tests below.
std::vector<TruthCell> every_cell(std::size_t rows, double value) {
    return std::vector<TruthCell>(rows, TruthCell{true, value});
}

// The table is centred on x = 260 and y = 184. With two variables and one column, three columns of
// 72 make 216, running from x = 152 to 368, and five rows of 24 make 120, running from y = 124 to
// 244.
TEST(TruthTableDrawing, GeometryFollowsRowsAndColumns) {
    struct Case {
        const char* name;
        std::size_t variables, columns;
        const char* font_size;
        const char* first_header;  // the x and y of the first header text
        const char* grid;          // the two grid lines
    };
    // Sixteen rows and a header would need 17 x 24 = 408, so they are squeezed into 300, from y =
    // 34 to 334. Eight columns likewise shrink from 72 to 55 each, filling 440. The vertical grid
    // line divides variables from value columns; the horizontal one lies under the headers.
    const Case cases[] = {
        {"one variable", 1, 1, "14", "x=\"224.0\" y=\"165.3\"",
         "<line class=\"qnp-g\" x1=\"260.0\" y1=\"148.0\" x2=\"260.0\" y2=\"220.0\"/><line class=\"qnp-g\" "
         "x1=\"188.0\" "
         "y1=\"172.0\" x2=\"332.0\" y2=\"172.0\"/>"},
        {"two variables", 2, 1, "14", "x=\"188.0\" y=\"141.3\"",
         "<line class=\"qnp-g\" x1=\"296.0\" y1=\"124.0\" x2=\"296.0\" y2=\"244.0\"/><line class=\"qnp-g\" "
         "x1=\"152.0\" "
         "y1=\"148.0\" x2=\"368.0\" y2=\"148.0\"/>"},
        {"three variables, three columns", 3, 3, "14", "x=\"80.0\" y=\"93.3\"",
         "<line class=\"qnp-g\" x1=\"260.0\" y1=\"76.0\" x2=\"260.0\" y2=\"292.0\"/><line class=\"qnp-g\" x1=\"44.0\" "
         "y1=\"100.0\" x2=\"476.0\" y2=\"100.0\"/>"},
        // rh = 300/17 and the font size 0.72 rh, every digit of its shortest form.
        {"four variables", 4, 1, "12.705882352941178", "x=\"116.0\" y=\"46.7\"",
         "<line class=\"qnp-g\" x1=\"368.0\" y1=\"34.0\" x2=\"368.0\" y2=\"334.0\"/><line class=\"qnp-g\" x1=\"80.0\" "
         "y1=\"51.6\" x2=\"440.0\" y2=\"51.6\"/>"},
        {"four variables, four columns", 4, 4, "12.705882352941178", "x=\"67.5\" y=\"46.7\"",
         "<line class=\"qnp-g\" x1=\"260.0\" y1=\"34.0\" x2=\"260.0\" y2=\"334.0\"/><line class=\"qnp-g\" x1=\"40.0\" "
         "y1=\"51.6\" x2=\"480.0\" y2=\"51.6\"/>"},
    };
    for (const Case& c : cases) {
        std::vector<TruthColumn> columns;
        for (std::size_t i = 0; i < c.columns; ++i)
            columns.push_back({"v" + std::to_string(i), every_cell(std::size_t{1} << c.variables, 1)});
        const std::string body = draw_truth_table(names(c.variables), columns, std::nullopt, "");
        EXPECT_TRUE(has(body, std::string("<text class=\"qnp-bt\" ") + c.first_header +
                                  " text-anchor=\"middle\" font-size=\"" + c.font_size + "\">a</text>"))
            << c.name << ": " << body.substr(0, 200);
        EXPECT_TRUE(has(body, c.grid)) << c.name;
        // Each column has a header and one text per row: two variables and one value column give 3
        // x (4 + 1) = 15 texts.
        const std::size_t texts = (c.variables + c.columns) * ((std::size_t{1} << c.variables) + 1);
        EXPECT_EQ(occurrences(body, std::string("font-size=\"") + c.font_size + "\""), texts) << c.name;
        // No row was passed to ring, so the ring's class must not appear.
        EXPECT_FALSE(has(body, "qnp-k")) << c.name;
    }
}

// The ellipsis counts towards the limit: ten characters are nine letters and the mark, eight are
// seven and the mark. The same cut applies to variable names and value columns.
TEST(TruthTableDrawing, HeadersAreCutToTheColumnWidth) {
    struct Case {
        const char* name;
        std::size_t columns;
        const char* header;  // of a variable named "abcdefghijkl"
        const char* value;   // of a column named "satisfiable"
    };
    const Case cases[] = {
        {"72 wide: ten characters", 1, ">abcdefghi\u2026</text>", ">satisfiab\u2026</text>"},
        {"55 wide: eight characters", 4, ">abcdefg\u2026</text>", ">satisfi\u2026</text>"},
    };
    for (const Case& c : cases) {
        // Sixteen cells match the four variables. One value column makes five columns in all,
        // which keep the full width; four make eight, which do not.
        const std::vector<TruthColumn> columns(c.columns, TruthColumn{"satisfiable", every_cell(16, 1)});
        const std::string body = draw_truth_table({"abcdefghijkl", "b", "c", "d"}, columns, std::nullopt, "");
        EXPECT_TRUE(has(body, c.header)) << c.name;
        EXPECT_TRUE(has(body, c.value)) << c.name;
    }
    // Names are escaped once, in the table's headers and in the map's group labels.
    const std::string table = draw_truth_table({"a<b", "c&d"}, {{"x>0", every_cell(4, 1)}}, std::nullopt, "");
    // Escaping twice would turn the first name into "a&amp;lt;b", so these exact texts catch a
    // second pass.
    EXPECT_TRUE(has(table, ">a&lt;b</text>"));
    EXPECT_TRUE(has(table, ">c&amp;d</text>"));
    EXPECT_TRUE(has(table, ">x&gt;0</text>"));
    // With five variables the first two label the rows and the last three the columns, so both
    // awkward names land in one row label.
    const std::string map = draw_karnaugh_map({"a<b", "c&d", "e", "f", "g"}, every_cell(32, 1), std::nullopt, "");
    EXPECT_TRUE(has(map, ">e f g</text>"));
    EXPECT_TRUE(has(map, ">a&lt;b c&amp;d</text>"));
}

TEST(TruthTableDrawing, CellsShadesAndRing) {
    // Two variables (rows 24 high from y0 = 124, columns 72 wide from x0 = 152): row r starts
    // at y = 148 + 24 r, the value column at x = 296.
    std::vector<TruthCell> cells = {{true, 0}, {true, 1}, {false, 0}, {true, 0.25}};
    // Row 2 is undefined and row 3 is ringed, so shading, dash and ring are checked in one
    // drawing.
    const std::string body = draw_truth_table({"a", "b"}, {{"out", cells}}, 3, "out = 1");
    // A reverse search limited to position 0 tests for a prefix: the heading has to come before
    // everything else in the body.
    EXPECT_EQ(body.rfind("<text class=\"qnp-mt\" x=\"96\" y=\"20\">out = 1</text>", 0), 0u);
    struct Case {
        const char* name;
        const char* drawn;
    };
    // Shading is inset by 3 at each side and 1 above and below, so 72 x 24 becomes 66 x 22. The
    // ring goes 2 beyond the table at each side, from 152 - 2 = 150 over 216 + 4 = 220. The
    // undefined case shows its dash in the plain text class.
    const Case cases[] = {
        {"zero shaded grey",
         "<rect class=\"qnp-b4\" x=\"299.0\" y=\"149.0\" width=\"66.0\" height=\"22.0\"/><text class=\"qnp-bt\" "
         "x=\"332.0\" y=\"165.3\" text-anchor=\"middle\" font-size=\"14\">0</text>"},
        {"one shaded in colour",
         "<rect class=\"qnp-b\" x=\"299.0\" y=\"173.0\" width=\"66.0\" height=\"22.0\"/><text class=\"qnp-bt\" "
         "x=\"332.0\" y=\"189.3\" text-anchor=\"middle\" font-size=\"14\">1</text>"},
        {"undefined: a dash only",
         "<text class=\"qnp-t\" x=\"332.0\" y=\"213.3\" text-anchor=\"middle\" font-size=\"14\">-</text>"},
        {"other values in colour, four digits", "<rect class=\"qnp-b\" x=\"299.0\" y=\"221.0\""},
        {"value text", ">0.25</text>"},
        {"bits of row 2",
         "<text class=\"qnp-t\" x=\"188.0\" y=\"213.3\" text-anchor=\"middle\" font-size=\"14\">1</text>"
         "<text class=\"qnp-t\" x=\"260.0\" y=\"213.3\" text-anchor=\"middle\" font-size=\"14\">0</text>"},
        {"ring over the whole last row",
         "<rect class=\"qnp-k\" x=\"150.0\" y=\"220.0\" width=\"220.0\" height=\"24.0\"/>"},
    };
    for (const Case& c : cases) EXPECT_TRUE(has(body, c.drawn)) << c.name << "\n" << body;
    EXPECT_EQ(occurrences(body, "qnp-k"), 1u);
    // A column shorter than the table leaves its missing rows undefined.
    const std::string short_column = draw_truth_table({"a", "b"}, {{"out", every_cell(1, 1)}}, std::nullopt, "");
    // One of four rows was supplied, which leaves three dashes.
    EXPECT_EQ(occurrences(short_column, ">-</text>"), 3u);
}

// Neighbouring labels differ in one bit, also from the last back to the first, which is what puts
// adjacent map cells one variable apart. Each equals i xor i/2: position 4 is 100 xor 010 = 110.
TEST(TruthTableDrawing, GrayLabels) {
    struct Case {
        std::size_t width;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {1, {"0", "1"}},
        {2, {"00", "01", "11", "10"}},
        {3, {"000", "001", "011", "010", "110", "111", "101", "100"}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(gray_label(i, c.width), c.labels[i]) << i;
}

// Both maps have eight columns centred on x = 310: 8 x 47.5 = 380 starts at 120, and 8 x 30 = 240
// starts at 190. Five variables give four rows, six give eight.
TEST(KarnaughDrawing, GeometryOfFiveAndSixVariables) {
    struct Case {
        std::size_t variables;
        std::vector<std::string> drawn;
    };
    // Cells are drawn 2 smaller than their pitch, 45.5 of 47.5 and 28 of 30, leaving a gap. The
    // expected texts also fix how exact ties round: the first column's centre 143.75 prints as
    // 143.8, but the last one's 476.25 prints as 476.2, each to the even digit.
    const Case cases[] = {
        // s = 47.5, x0 = 120: columns by c d e, rows by a b.
        {5,
         {"<text class=\"qnp-l\" x=\"310.0\" y=\"48\" text-anchor=\"middle\">c d e</text><text class=\"qnp-l\" "
          "x=\"80.0\" "
          "y=\"68.0\" text-anchor=\"end\">a b</text>",
          "<text class=\"qnp-lt\" x=\"143.8\" y=\"68.0\" text-anchor=\"middle\">000</text>",
          "<text class=\"qnp-lt\" x=\"476.2\" y=\"68.0\" text-anchor=\"middle\">100</text>",
          "<text class=\"qnp-lt\" x=\"114.0\" y=\"101.8\" text-anchor=\"end\">00</text>",
          "<text class=\"qnp-lt\" x=\"114.0\" y=\"244.2\" text-anchor=\"end\">10</text>",
          "<rect class=\"qnp-b\" x=\"120.0\" y=\"74.0\" width=\"45.5\" height=\"45.5\"/><text class=\"qnp-bt\" "
          "x=\"142.8\" y=\"102.7\" text-anchor=\"middle\" font-size=\"14\">1</text>"}},
        // s = 30, x0 = 190: columns by d e f, rows by a b c.
        {6,
         {"<text class=\"qnp-l\" x=\"310.0\" y=\"48\" text-anchor=\"middle\">d e f</text><text class=\"qnp-l\" "
          "x=\"150.0\" "
          "y=\"68.0\" text-anchor=\"end\">a b c</text>",
          "<text class=\"qnp-lt\" x=\"184.0\" y=\"93.0\" text-anchor=\"end\">000</text>",
          "<rect class=\"qnp-b\" x=\"190.0\" y=\"74.0\" width=\"28.0\" height=\"28.0\"/><text class=\"qnp-bt\" "
          "x=\"204.0\" y=\"93.2\" text-anchor=\"middle\" font-size=\"12\">1</text>"}},
    };
    for (const Case& c : cases) {
        const std::string body =
            draw_karnaugh_map(names(c.variables), every_cell(std::size_t{1} << c.variables, 1), std::nullopt, "");
        for (const std::string& part : c.drawn) EXPECT_TRUE(has(body, part)) << c.variables << ": " << part;
        // One filled rectangle per assignment; the closing quote keeps the text class out of the
        // count.
        EXPECT_EQ(occurrences(body, "<rect class=\"qnp-b\""), std::size_t{1} << c.variables);
    }
}

TEST(KarnaughDrawing, CellIndexFollowsGrayOrder) {
    // Row label 01 (second row) and column label 110 (fifth column) hold the assignment 01110.
    std::vector<TruthCell> cells(32);
    // The sole defined cell is a zero, so its grey shade can appear in one place. In binary order
    // rather than Gray order, column bits 110 would be the seventh column and the rectangle would
    // move.
    cells[0b01110] = {true, 0};
    const std::string body = draw_karnaugh_map(names(5), cells, 0b01110, "");
    // The fifth column starts at 120 + 4 x 47.5 = 310 and the second row at 74 + 47.5 = 121.5. The
    // ring starts 2 before both and is 4 larger than the cell.
    EXPECT_TRUE(has(body, "<rect class=\"qnp-b4\" x=\"310.0\" y=\"121.5\" width=\"45.5\" height=\"45.5\"/>")) << body;
    EXPECT_TRUE(has(body, "<rect class=\"qnp-k\" x=\"308.0\" y=\"119.5\" width=\"49.5\" height=\"49.5\"/>")) << body;
    // Every other cell is an empty frame; cells past the end of a short list are too.
    EXPECT_EQ(occurrences(body, "<rect class=\"qnp-f\""), 31u);
    const std::string none = draw_karnaugh_map(names(5), every_cell(3, 1), std::nullopt, "");
    // Three of the 32 cells were supplied, so 29 frames remain.
    EXPECT_EQ(occurrences(none, "<rect class=\"qnp-f\""), 29u);
}

// The row's bits go to the assignments in the order written, first one most significant: row 2 of
// "p = false ,q:0" is 10, so p turns true and q stays 0. Names, spacing and separators come
// through untouched.
TEST(TruthRows, AssignmentsRewrittenInTheUsersStyle) {
    struct Case {
        const char* text;
        std::size_t row;
        const char* rewritten;
    };
    // Each value keeps its own style: digit, single letter or word, and its case. Words in
    // irregular case follow their first letter, so "FaLSE" becomes "True" and "tRUE" becomes
    // "false". In the last case an underscore after a value separates two assignments.
    const Case cases[] = {
        {"a=1, b=0", 0, "a=0, b=0"},
        {"a=1, b=0", 1, "a=0, b=1"},
        {"a=1, b=0", 3, "a=1, b=1"},
        {"A: True; B: False", 0, "A: False; B: False"},
        {"A: True; B: False", 3, "A: True; B: True"},
        {"x=T", 0, "x=F"},
        {"x=TRUE", 0, "x=FALSE"},
        {"x=t", 0, "x=f"},
        {"x=f", 1, "x=t"},
        {"x=FaLSE", 1, "x=True"},
        {"x=tRUE", 0, "x=false"},
        {"p = false ,q:0", 2, "p = true ,q:0"},
        {"a=1_b=0", 1, "a=0_b=1"},
    };
    for (const Case& c : cases) {
        const auto list = read_assignments(c.text);
        // Checked fatally because the next line dereferences the list.
        ASSERT_TRUE(list.has_value()) << c.text;
        EXPECT_EQ(rewrite_assignments(c.text, *list, c.row), c.rewritten) << c.text << " row " << c.row;
    }
}

// Bits follow the order of the variable list, not of appearance: in "(b|a) -> b" row 1 is 01, so a
// is false and b true although b comes first in the text. Operators, parentheses and spaces are
// copied as they are.
TEST(TruthRows, VariablesReplacedByConstants) {
    struct Case {
        const char* formula;
        std::vector<std::string> variables;
        std::size_t row;
        const char* true_text;
        const char* false_text;
        const char* substituted;
    };
    // In the last case row 2 is 10: "A" takes the 1 and "a" the 0, so names are compared with
    // their letter case.
    const Case cases[] = {
        {"a and not b", {"a", "b"}, 2, "1", "0", "1 and not 0"},
        {"(b|a) -> b", {"a", "b"}, 1, "true", "false", "(true|false) -> true"},
        // Only the listed variables have bits; any other token counts as 0.
        {"x1 & zz", {"x1"}, 1, "1", "0", "1 & 0"},
        {"A xor a", {"A", "a"}, 2, "T", "F", "T xor F"},
    };
    for (const Case& c : cases) {
        // The tokens are read from the same text that is rewritten below; the two have to match.
        const auto f = read_bool_formula(c.formula);
        ASSERT_TRUE(f.has_value()) << c.formula;
        EXPECT_EQ(substitute_variables(c.formula, f->tokens, c.variables, row_bits(c.row, c.variables.size()),
                                       c.true_text, c.false_text),
                  c.substituted)
            << c.formula;
    }
}

// The kind asked directly, on a context built from the capability's answer to the inputs.
struct TruthRun {
    InputPairs inputs;
    // Holds a pointer to inputs above once prepared, so the object must stay where it is. That is
    // why ask() hands out a unique_ptr instead of a copy.
    FigureContext ctx;
    EvalBudget budget;
    OptDraft draft;
};

// Solves first, then fills the context from that answer. It returns void because a fatal assertion
// requires it; such a failure leaves this function but not the calling test.
void prepare(TruthRun& run, const char* key, std::uint64_t cap) {
    const EngineResult solved = compute(truth_pack(), key, run.inputs);
    ASSERT_EQ(solved.outcome, "SOLVED") << solved.message;
    run.ctx.inputs = &run.inputs;
    run.ctx.primary = primary_output_name(truth_pack(), key, solved);
    run.ctx.outputs = result_outputs(truth_pack(), key, solved);
    run.ctx.descriptors = input_descriptors(truth_pack(), key);
    // The series needs the outputs and the primary name, and the marker line needs the series, so
    // these assignments keep their order.
    run.ctx.series = plotted_series(run.ctx.outputs, run.ctx.primary);
    run.ctx.marker_line = marker_line(run.ctx.outputs, run.ctx.primary, run.ctx.series);
    run.budget = test::fresh_budget(truth_pack(), key, cap);
    // Cleared after the solve, so a test sees the texts and calls of the figure alone.
    received().clear();
    native_calls() = 0;
}

// Solves on the inputs, then asks the kind with `cap` evaluations.
std::unique_ptr<TruthRun> ask(const char* key, InputPairs inputs, std::uint64_t cap = kMaxEvaluations) {
    // Stays in scope through both the solve and the figure, so neither sees time pass.
    test::StillClock clock;
    auto run = std::make_unique<TruthRun>();
    // The inputs must be in place before prepare(), which solves on them and stores their address.
    run->inputs = std::move(inputs);
    prepare(*run, key, cap);
    run->draft = truth_table_figure(run->budget, run->ctx);
    return run;
}

TEST(TruthAssignments, EveryOtherRowEvaluatedOnce) {
    // The point a=1, b=0 is row 2, binary 10, and makes the rule true. It is the one row of four
    // that does.
    const auto run = ask("fx_rule", {{"rule", InputValue::text("a and not b")}, {"at", InputValue::text("a=1, b=0")}});
    ASSERT_TRUE(run->draft.has_value());
    // The user's row (10) comes from the solved result.
    EXPECT_EQ(received()["at"], (std::vector<std::string>{"a=0, b=0", "a=0, b=1", "a=1, b=1"}));
    // Four rows less the one already solved.
    EXPECT_EQ(run->budget.made, 3u);
    EXPECT_EQ(run->draft->title, "Truth table: value for every value of a, b");
    EXPECT_EQ(
        run->draft->caption,
        "The rule's value for each of the 4 assignments of 0 and 1 to a, b, each computed with that assignment as "
        "at and your other inputs as entered; 1 of 4 give a nonzero value. Ringed row: your at (a=1, b=0) gives "
        "value = 1.");
    // One value column, named after the answer, and the ring on row 2.
    EXPECT_TRUE(has(run->draft->body, ">value</text>"));
    // Row 2 starts at 148 + 2 x 24 = 196.
    EXPECT_TRUE(
        has(run->draft->body, "<rect class=\"qnp-k\" x=\"150.0\" y=\"196.0\" width=\"220.0\" height=\"24.0\"/>"));
    // The other three rows are zeros, shaded grey.
    EXPECT_EQ(occurrences(run->draft->body, "<rect class=\"qnp-b4\""), 3u);
}

// Follows the rewriting through to the capability, which receives the rows in ascending order
// without the user's own. Here that is row 10, so 00, 01 and 11 are sent.
TEST(TruthAssignments, RowsWrittenAsTheUserWrote) {
    struct Case {
        const char* at;
        std::vector<std::string> sent;
    };
    // The last case mixes styles in one list: A stays an upper-case word while B stays a digit.
    const Case cases[] = {
        {"A: True; B: False", {"A: False; B: False", "A: False; B: True", "A: True; B: True"}},
        {"A=T, B=F", {"A=F, B=F", "A=F, B=T", "A=T, B=T"}},
        {"A=TRUE B=0", {"A=FALSE B=0", "A=FALSE B=1", "A=TRUE B=1"}},
    };
    for (const Case& c : cases) {
        const auto run = ask("fx_rule", {{"rule", InputValue::text("A or B")}, {"at", InputValue::text(c.at)}});
        ASSERT_TRUE(run->draft.has_value()) << c.at;
        EXPECT_EQ(received()["at"], c.sent) << c.at;
    }
}

// The cost is known beforehand, 4 - 1 = 3. With two evaluations left nothing is spent, rather than
// drawing a table with a gap.
TEST(TruthAssignments, BudgetChecksBeforeEvaluating) {
    struct Case {
        std::uint64_t left;
        bool drawn;
    };
    // Two assignments: four rows, one of them the solved result's.
    const Case cases[] = {{2, false}, {3, true}};
    for (const Case& c : cases) {
        const auto run =
            ask("fx_rule", {{"rule", InputValue::text("a xor b")}, {"at", InputValue::text("a=1, b=1")}}, c.left);
        EXPECT_EQ(run->draft.has_value(), c.drawn) << c.left;
        EXPECT_EQ(run->budget.made, c.drawn ? 3u : 0u) << c.left;
        if (c.drawn) {
            // A dash would mark a row without an answer, so its absence shows that the solved row
            // was filled in too.
            EXPECT_EQ(occurrences(run->draft->body, ">-</text>"), 0u) << "every row filled";
        }
    }
}

TEST(TruthAssignments, FiveNamesMakeAKarnaughMap) {
    // The rule needs a or b (3 ways), c (1 way) and d equal to e (2 ways), so 3 x 1 x 2 = 6 of the
    // 32 cells are true. At the user's point d and e differ, hence the ringed value 0.
    const auto run = ask("fx_rule", {{"rule", InputValue::text("(a | b) & c & !(d ^ e)")},
                                     {"at", InputValue::text("a=1 b=0 c=1 d=1 e=0")}});
    ASSERT_TRUE(run->draft.has_value());
    // Thirty-two rows less the solved one.
    EXPECT_EQ(run->budget.made, 31u);
    EXPECT_EQ(run->draft->title, "Truth table: value for every value of a, b, c, d, e");
    EXPECT_TRUE(has(run->draft->caption, " to a, b, c, d, e (cells ordered as a Karnaugh map), each "))
        << run->draft->caption;
    EXPECT_TRUE(has(run->draft->caption,
                    "; 6 of 32 give a nonzero value. Ringed cell: your at (a=1 b=0 c=1 d=1 e=0) "
                    "gives value = 0."))
        << run->draft->caption;
    // The user's 10110 sits at row label 10 (fourth row) and column label 110 (fifth column).
    EXPECT_TRUE(
        has(run->draft->body, "<rect class=\"qnp-k\" x=\"308.0\" y=\"214.5\" width=\"49.5\" height=\"49.5\"/>"));
    // Counts the coloured cells, which have to agree with the 6 in the caption.
    EXPECT_EQ(occurrences(run->draft->body, "<rect class=\"qnp-b\""), 6u);
}

TEST(TruthAssignments, WhatGivesNothing) {
    struct Case {
        const char* name;
        const char* at;
        std::uint64_t cap;
        const char* rule_later;  // the rule the re-evaluations see, when it differs
        std::uint64_t made;
    };
    // "made" tells the two failures apart: the first spends its three evaluations and finds too
    // few answers, the second stops before spending one, since 63 further rows exceed 20.
    const Case cases[] = {
        // Every re-evaluation fails: only the user's own row has an answer.
        {"one row defined", "a=1, b=1", 400, "a and zz", 3},
        // The list reads but its 64 rows do not fit; the formula in "rule" is not tried instead.
        {"list too long for the budget", "a=1,b=1,c=0,d=0,e=0,f=0", 20, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Written out instead of calling ask(), because the rule has to change between the solve
        // and the figure.
        test::StillClock clock;
        TruthRun run;
        run.inputs = {{"rule", InputValue::text("a and b")}, {"at", InputValue::text(c.at)}};
        prepare(run, "fx_rule", c.cap);
        // Reaches the figure because the context points at these inputs. "zz" has no value in the
        // list, so each later evaluation ends in an error.
        if (c.rule_later) run.inputs[0].second = InputValue::text(c.rule_later);
        EXPECT_FALSE(truth_table_figure(run.budget, run.ctx).has_value()) << c.name;
        EXPECT_EQ(run.budget.made, c.made) << c.name;
    }
}

// When one formula alone decides the answer, its column already is the answer, so a separate one
// would repeat it and cost four more evaluations.
TEST(TruthFormulas, OneFormulaThatMattersIsItsOwnColumn) {
    const auto run = ask("fx_sat", {{"f", InputValue::text("a and b")}});
    ASSERT_TRUE(run->draft.has_value());
    // The probe, the relevance test and one evaluation per row; no answer column.
    EXPECT_EQ(received()["f"], (std::vector<std::string>{"1", "0", "0 and 0", "0 and 1", "1 and 0", "1 and 1"}));
    EXPECT_EQ(run->draft->title, "Truth table of f over a, b");
    EXPECT_EQ(
        run->draft->caption,
        "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of f replaced "
        "by those values. Column f: the formula's value in that row; 1 of 4 rows make it true. Ringed: witness "
        "(a = 1, b = 1).");
    EXPECT_TRUE(has(run->draft->body, ">f</text>"));
    EXPECT_FALSE(has(run->draft->body, ">satisfiable</text>"));
    // The witness a = 1, b = 1 is row 3, at 148 + 3 x 24 = 220.
    EXPECT_TRUE(
        has(run->draft->body, "<rect class=\"qnp-k\" x=\"150.0\" y=\"220.0\" width=\"220.0\" height=\"24.0\"/>"));
}

TEST(TruthFormulas, TwoFormulasAndTheAnswer) {
    const auto run = ask("fx_sat", {{"f", InputValue::text("a -> b")}, {"g", InputValue::text("b or c")}});
    ASSERT_TRUE(run->draft.has_value());
    // One probe, a relevance test for each of f and g, then eight rows for each of three columns:
    // 1 + 2 + 24 = 27.
    EXPECT_EQ(run->budget.made, 1u + 2u + 3u * 8u);
    EXPECT_EQ(run->draft->title, "Truth table of f and g over a, b, c");
    // With a = 0 the rows need b or c, three of four; with a = 1 they need b, two of four. That
    // makes 5 of 8, and the first of them is 001, the witness.
    EXPECT_EQ(
        run->draft->caption,
        "Every assignment of true (1) and false (0) to a, b, c (8 rows), each computed with the variables of f and g "
        "replaced by those values. Columns f, g: each formula's value in that row; column satisfiable (some "
        "assignment satisfies f and g): the answer for that row's values alone; 5 of 8 rows give true. Ringed: "
        "witness (a = 0, b = 0, c = 1).");
    // The answer column sends both formulas of a row at once.
    const auto& f = received()["f"];
    // Adding a key to a std::map leaves references to other entries valid, so f above can still be
    // used.
    const auto& g = received()["g"];
    // Both inputs travel with every evaluation, even when one alone is being tested; equal lengths
    // let the same index name the same call.
    ASSERT_EQ(f.size(), g.size());
    EXPECT_EQ(f.back(), "1 -> 1");
    EXPECT_EQ(g.back(), "1 or 1");
    // The answer column is evaluated last, so its eight rows end the lists: row 0 is eighth from
    // the end and row 7 is last.
    EXPECT_EQ(f[f.size() - 8], "0 -> 0");
    EXPECT_EQ(g[g.size() - 8], "0 or 0");
}

TEST(TruthFormulas, CapabilityThatReadsOnlyWords) {
    const auto run = ask("fx_sat_words", {{"f", InputValue::text("a and b")}});
    ASSERT_TRUE(run->draft.has_value());
    // The probe "1" ends in an error here, so "true" is tried next and the words are used from
    // then on. The failed probe costs one evaluation more than with digits.
    EXPECT_EQ(received()["f"], (std::vector<std::string>{"1", "true", "false", "false and false", "false and true",
                                                         "true and false", "true and true"}));
    EXPECT_TRUE(has(run->draft->caption, " 1 of 4 rows make it true.")) << run->draft->caption;
}

TEST(TruthFormulas, IgnoredAndFourthFormulas) {
    // h is read and ignored by the capability, so it gets no column; k, the fourth, is never touched.
    const auto run = ask("fx_sat", {{"f", InputValue::text("a and b")},
                                    {"g", InputValue::text("c or a")},
                                    {"h", InputValue::text("not d")},
                                    {"k", InputValue::text("x or y")}});
    ASSERT_TRUE(run->draft.has_value());
    EXPECT_EQ(run->draft->title, "Truth table of f and g and h over a, b, c, d");
    // One probe, three relevance tests, sixteen rows each for f and g, and sixteen for the answer:
    // 1 + 3 + 32 + 16 = 52. The variable d occurs in h alone, yet it still doubles the rows.
    EXPECT_EQ(run->budget.made, 1u + 3u + 2u * 16u + 16u);
    EXPECT_TRUE(
        has(run->draft->caption, "of f and g and h replaced by those values. Columns f, g: each formula's value"))
        << run->draft->caption;
    EXPECT_FALSE(has(run->draft->body, ">h</text>"));
    // k is sent along unchanged each time, and its x and y add no variables.
    for (const std::string& k : received()["k"]) EXPECT_EQ(k, "x or y");
}

// Each case is refused before the first probe, so the budget stays untouched. Seven variables are
// one more than the largest map drawn above, and a bare name such as "a" does not count as a
// formula.
TEST(TruthFormulas, WhatGivesNothing) {
    struct Case {
        const char* name;
        InputPairs inputs;
        bool number_answer;  // the answer read as the number 1 instead of true
    };
    const Case cases[] = {
        {"seven variables", {{"f", InputValue::text("a&b&c&d")}, {"g", InputValue::text("e&f&g")}}, false},
        {"no boolean output", {{"f", InputValue::text("a and b")}}, true},
        {"no formula", {{"f", InputValue::text("a")}}, false},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        TruthRun run;
        run.inputs = c.inputs;
        prepare(run, "fx_sat", kMaxEvaluations);
        // Changed after the solve, in the context alone: output 0 is the answer, and a number
        // there is not taken for a boolean even when it is 1.
        if (c.number_answer) run.ctx.outputs[0].value = Json(1);
        EXPECT_FALSE(truth_table_figure(run.budget, run.ctx).has_value()) << c.name;
        EXPECT_EQ(run.budget.made, 0u) << c.name;
    }
}

// "a and b or c" is true in the four rows with c = 1 and in 110, which gives the 5 of 8 in the
// caption.
TEST(TruthFormulas, BudgetChecksBeforeProbing) {
    struct Case {
        std::uint64_t left;
        bool drawn;
    };
    // Three variables: eight rows and the probe. With nine left the relevance test is skipped
    // (8 - 1 < 2 x 8) and the answer column takes the other eight.
    const Case cases[] = {{8, false}, {9, true}};
    for (const Case& c : cases) {
        const auto run = ask("fx_sat", {{"f", InputValue::text("a and b or c")}}, c.left);
        EXPECT_EQ(run->draft.has_value(), c.drawn) << c.left;
        EXPECT_EQ(run->budget.made, c.drawn ? 9u : 0u) << c.left;
        // Without a draft there is no caption or body to look at.
        if (!c.drawn) continue;
        EXPECT_TRUE(has(run->draft->caption, " (8 rows), ")) << run->draft->caption;
        EXPECT_TRUE(has(run->draft->caption,
                        " column satisfiable (some assignment satisfies f and g): the answer for "
                        "that row's values alone; 5 of 8 rows give true."))
            << run->draft->caption;
        EXPECT_EQ(occurrences(run->draft->body, ">-</text>"), 0u);
    }
}

TEST(TruthFormulas, RingFromAnOutputThatSpellsAnAssignment) {
    struct Case {
        const char* name;
        Json witness;
        const char* ring;  // the caption's ring sentence; null when nothing is ringed
    };
    // True and nonzero numbers count as 1, so 2.5 sets b. The second case rings a = 0, b = 1,
    // where the formula is false: the ring shows what the output says and is not checked against
    // the table. An unknown name, a text value or an empty object drops the ring but not the
    // table.
    const Case cases[] = {
        {"true and zero", Json::object({{"a", Json(true)}, {"b", Json(0)}}), " Ringed: witness (a = 1, b = 0)."},
        {"missing variable is 0", Json::object({{"b", Json(2.5)}}), " Ringed: witness (a = 0, b = 1)."},
        {"key that is no variable", Json::object({{"a", Json(true)}, {"z", Json(1)}}), nullptr},
        {"more keys than variables", Json::object({{"a", Json(1)}, {"b", Json(1)}, {"c", Json(1)}}), nullptr},
        {"text value", Json::object({{"a", Json("yes")}}), nullptr},
        {"no keys", Json::object(), nullptr},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        TruthRun run;
        run.inputs = {{"f", InputValue::text("a and not b")}};
        prepare(run, "fx_sat", kMaxEvaluations);
        // Replaces the solved witness, a = 1, b = 0, which would otherwise be ringed in every
        // case.
        run.ctx.outputs[1].value = c.witness;
        const OptDraft d = truth_table_figure(run.budget, run.ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        if (c.ring) {
            EXPECT_TRUE(d->caption.ends_with(c.ring)) << c.name << ": " << d->caption;
            EXPECT_EQ(occurrences(d->body, "qnp-k"), 1u) << c.name;
        } else {
            // With no ring the caption stops at the row count, and the body must agree by having
            // no ring element.
            EXPECT_TRUE(d->caption.ends_with(" rows make it true.")) << c.name << ": " << d->caption;
            EXPECT_FALSE(has(d->body, "qnp-k")) << c.name;
        }
    }
}

// Goes through the planner instead of asking the kind directly: the truth table has to come first
// among the figures, and the sentence about the user's inputs is added to its caption.
TEST(TruthFormulas, InThePlannersOrder) {
    test::StillClock clock;
    const InputPairs inputs = {{"f", InputValue::text("a -> b")}, {"g", InputValue::text("b or c")}};
    const EngineResult prior = compute(truth_pack(), "fx_sat", inputs);
    ASSERT_EQ(prior.outcome, "SOLVED");
    const auto figs =
        build_figures(truth_pack(), "fx_sat", inputs, 0, std::nullopt, false, 0, false, PriorResult{prior, 0});
    // Fatal, because the lines below index the first figure.
    ASSERT_FALSE(figs.empty());
    EXPECT_EQ(figs[0].title, "Truth table of f and g over a, b, c");
    EXPECT_TRUE(figs[0].caption.ends_with(" Your inputs: f = a -> b, g = b or c.")) << figs[0].caption;
}

// Whole documents, byte for byte: a table with two formula columns, the answer and a ring,
// and a Karnaugh map of five assignments.
std::string document(const char* key, InputPairs inputs) {
    // Held in a variable because the inputs and the draft are both used below.
    const auto run = ask(key, std::move(inputs));
    std::vector<Figure> figs;
    finish_figure(caption_tail(run->inputs), slug_key(key), figs, run->draft);
    // No figure gives an empty text, so the comparison fails cleanly instead of reading the front
    // of an empty vector.
    return figs.empty() ? std::string() : figs.front().svg;
}

// The two documents pin what the partial checks leave open, such as element order, number format
// and the frame around the body. A deliberate change to the drawing therefore needs new embedded
// references too.
TEST(TruthGoldenSvg, TableAndMapByteForByte) {
    test::expect_golden_svg(document("fx_sat", {{"f", InputValue::text("a -> b")}, {"g", InputValue::text("b or c")}}),
                            embedded_figure_truth_table(), "truth_table.svg");
    test::expect_golden_svg(document("fx_rule", {{"rule", InputValue::text("(a | b) & c & !(d ^ e)")},
                                                 {"at", InputValue::text("a=1 b=0 c=1 d=1 e=0")}}),
                            embedded_figure_karnaugh_map(), "karnaugh_map.svg");
}

}  // namespace
}  // namespace qn::figures
