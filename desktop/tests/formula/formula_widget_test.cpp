/*
 * Checks formula layout and painting with the interface's real fonts, without a visible window.
 * Text measuring comes first, since layout rests on it; then the trees of the embedded manifest
 * are laid out, and single draw items are painted. The last test runs the page widgets whole and
 * looks at the height they take and the vertices they add. Painting is judged by growth of the
 * window's vertex buffer, so these tests show that something was drawn, not how it looks.
 */
#include "formula/formula_widget.h"

#include <cmath>

#include <gtest/gtest.h>

#include "app/headless_gui.h"
#include "data/manifest.h"
#include "qn/formula/formula_tree.h"

namespace desk {
namespace {

// EXPECT_TRUE records a failure without leaving the function, so a text that does not parse still
// needs a value to return: a default Json.
qn::Json tree(std::string_view text) {
    auto t = qn::parse_json(text);
    EXPECT_TRUE(t.ok()) << text;
    return t.ok() ? t.value() : qn::Json();
}

// The comparison with 0 already fails on NaN but would let infinity through, hence the isfinite
// checks. Ascent and descent are judged by their sum, so either one alone may be zero or negative.
bool finite_and_drawn(const FormulaBox& b) {
    return b.width > 0 && std::isfinite(b.width) && std::isfinite(b.ascent) && std::isfinite(b.descent) &&
           b.ascent + b.descent > 0;
}

TEST(FormulaWidget, MeasuresRunsWithTheFamiliesFonts) {
    HeadlessGui gui;
    const ImGuiFormulaFonts fonts;
    struct Case {
        const char* name;
        const char* text;
        const char* family;
        float size;
    };
    const Case cases[] = {
        {"serif at the display size", "x", "math", 21},
        {"italic at a script size", "xy", "math-it", 14.91f},
        {"bold at the condition size", "β", "math-bf", 15.5f},
        {"prose", "if", "prose", 15.5f},
    };
    for (const Case& c : cases) {
        const TextMetrics m = fonts.measure(c.text, c.family, c.size);
        EXPECT_TRUE(m.has_glyph) << c.name;
        EXPECT_GT(m.width, 0) << c.name;
        // The baseline is measured from the top of the text. At size 21 it must fall between 10.5
        // and 25.2, wide enough for different faces but not for a wrong scale.
        EXPECT_GT(m.baseline, 0.5f * c.size) << c.name;
        EXPECT_LT(m.baseline, 1.2f * c.size) << c.name;
    }
    EXPECT_FALSE(fonts.measure("", "math", 21).has_glyph);
    // The width scales with the size even where one baked font serves both.
    EXPECT_NEAR(fonts.measure("abc", "math", 10.5f).width * 2, fonts.measure("abc", "math", 21).width, 0.5f);
    // The families are different faces.
    EXPECT_NE(fonts.measure("mmmm", "math", 21).width, fonts.measure("mmmm", "prose", 21).width);
}

TEST(FormulaWidget, EveryShippedTreeLaysOutInTheInterfaceFonts) {
    HeadlessGui gui;
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_NE(manifest, nullptr);
    const ImGuiFormulaFonts fonts;
    int trees = 0;
    // Each formula is laid out twice, on one line and broken to a width of 300, because breaking
    // builds new boxes that could go wrong by themselves.
    for (const auto& [key, cap] : manifest->caps) {
        if (cap.math) {
            ++trees;
            EXPECT_TRUE(finite_and_drawn(layout_formula_in_fonts(0xFFFFFFFFu, *cap.math, kFormulaSize))) << key;
            for (const FormulaBox& line : formula_lines(fonts, 0xFFFFFFFFu, *cap.math, 300))
                EXPECT_TRUE(finite_and_drawn(line)) << key << " broken at 300";
        }
        for (const auto& cond : cap.cond_math)
            if (cond) {
                ++trees;
                EXPECT_TRUE(finite_and_drawn(condition_box(fonts, 0xFFFFFFFFu, *cond, 600))) << key << " condition";
            }
    }
    // Without this count the test would pass on a manifest whose trees had all gone missing.
    EXPECT_GT(trees, 100);
}

TEST(FormulaWidget, PaintingEmitsEveryKindOfItem) {
    HeadlessGui gui;
    struct Case {
        const char* name;
        DrawItem item;
    };
    auto text = std::make_shared<LaidText>(LaidText{"x", "math-it", 21, 0xFF0000FFu, 10});
    // Coordinates are relative to the painting origin with y growing downwards, so the text's -17
    // puts its top above the baseline.
    const Case cases[] = {
        {"text", TextRun{text, 0, -17}},
        {"rect", FilledRect{0, -6, 20, -5}},
        {"polyline", Polyline{{{0, 0}, {5, 5}, {10, -10}}, 1.2f}},
        {"dot", Dot{3, -3, 2}},
        {"ring", Ring{3, -3, 4, 1}},
    };
    for (const Case& c : cases) {
        // Starts below zero so that a frame which never ran the code would fail the check too.
        int vertices = -1;
        gui.frame([&] {
            // A window of a given size: on its first frame an auto-sized one clips everything.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(300, 300));
            ImGui::Begin("paint");
            ImDrawList& painter = *ImGui::GetWindowDrawList();
            // Taken after Begin, which has already added the window's own background and title to
            // the same list.
            const int before = painter.VtxBuffer.Size;
            const ImVec2 at = ImGui::GetCursorScreenPos();
            // The shift by 50 keeps the items with negative coordinates, down to -17, inside the
            // window, where they are not clipped away.
            paint_glyph_runs(painter, {c.item}, 0xFFFFFFFFu, at.x + 50, at.y + 50);
            vertices = painter.VtxBuffer.Size - before;
            ImGui::End();
        });
        EXPECT_GT(vertices, 0) << c.name;
    }
}

TEST(FormulaWidget, PageWidgetsReserveTheirLines) {
    HeadlessGui gui;
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_NE(manifest, nullptr);
    const Palette& p = palette_of(true);
    struct Case {
        const char* name;
        float width;
        float min_height;  // of the widget's rectangles
    };
    // A long sum broken at its one-em spaces takes more height in a narrow column.
    const qn::Json long_formula = tree(
        R"(["g", [["i","a"],["o","="],["n","1"],["s",1],["i","b"],["o","="],["n","2"],["s",1],["i","c"],["o","="],["n","3"],["s",1],["i","d"],["o","="],["n","4"]]])");
    CapData d;
    d.math = long_formula;
    float wide = 0, narrow = 0;
    for (auto [width, out] : {std::pair{900.0f, &wide}, std::pair{90.0f, &narrow}}) {
        gui.frame([&] {
            ImGui::SetNextWindowSize(ImVec2(width + 16, 600));
            // Dear ImGui keeps a window's state under its title, so two titles keep the wide and
            // the narrow run apart.
            ImGui::Begin(width > 100 ? "wide" : "narrow");
            const float top = ImGui::GetCursorPosY();
            // The widget moves the cursor down past what it reserves, so the change in cursor
            // height is the height it took.
            formula_widget(d, p);
            *out = ImGui::GetCursorPosY() - top;
            ImGui::End();
        });
    }
    EXPECT_GT(wide, 21);
    // The slack of 10 allows for spacing that does not double with the lines: if the wide column
    // takes 40, the narrow one must take more than 70.
    EXPECT_GT(narrow, 2 * wide - 10) << "the narrow column holds the formula on several lines";

    // Without a tree, or with one the check rejects, the plain runs stand in; the condition row
    // shows the text without a tree.
    CapData plain;
    plain.eq = {{"y = x", 0}};
    // An identifier node without its text, so the tree is present but cannot be used and the run
    // in eq has to take its place.
    plain.math = tree(R"(["i"])");
    int vertices = 0;
    gui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 300));
        ImGui::Begin("plain");
        ImDrawList& painter = *ImGui::GetWindowDrawList();
        const int before = painter.VtxBuffer.Size;
        formula_widget(plain, p);
        // The null tree makes this row fall back to the text; the call after it passes a tree for
        // the same condition and takes the other path.
        condition_row(p.text, p.accent, nullptr, qn::Json("n > 0"));
        const qn::Json cond = tree(R"(["g", [["i","n"],["o",">"],["n","0"]]])");
        condition_row(p.text, p.accent, &cond, qn::Json("n > 0"));
        vertices = painter.VtxBuffer.Size - before;
        ImGui::End();
    });
    EXPECT_GT(vertices, 0);
}

}  // namespace
}  // namespace desk
