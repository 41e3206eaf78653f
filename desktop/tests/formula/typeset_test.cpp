#include "formula/typeset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/manifest.h"
#include "qn/base/utf8.h"

namespace desk {
namespace {

// Every character half an em wide, the baseline 0.8 em below the top: widths are easy to
// reckon and the layout's own proportions show through.
class FakeFonts : public FormulaFonts {
public:
    TextMetrics measure(std::string_view text, std::string_view family, float size) const override {
        last_family = std::string(family);
        const float chars = float(qn::decode_utf8(text).size());
        return {0.5f * size * chars, 0.8f * size, !text.empty()};
    }
    mutable std::string last_family;
};

const FakeFonts kFonts;
const TypesetContext kCtx{kFonts, 0xFF000000u, 0xFF000000u};

qn::Json tree(std::string_view text) {
    auto t = qn::parse_json(text);
    EXPECT_TRUE(t.ok()) << text;
    return t.ok() ? t.value() : qn::Json();
}

FormulaBox lay(std::string_view text, float size, bool display = false, float base = 0) {
    return layout_node(kCtx, tree(text), {size, base > 0 ? base : size, display});
}

// The text runs of a box, in painting order: text, x, y and size.
struct Run {
    std::string text;
    float x, y, size;
};
std::vector<Run> runs(const FormulaBox& box) {
    std::vector<Run> out;
    for (const DrawItem& item : box.items)
        if (auto* r = std::get_if<TextRun>(&item)) out.push_back({r->text->text, r->x, r->y, r->text->size});
    return out;
}

template <class T>
std::vector<T> items_of(const FormulaBox& box) {
    std::vector<T> out;
    for (const DrawItem& item : box.items)
        if (auto* it = std::get_if<T>(&item)) out.push_back(*it);
    return out;
}

constexpr float kTol = 1e-4f;

TEST(Typeset, TextRunsTakeTheirExtentFromTheirCharacters) {
    struct Case {
        const char* node;
        float ascent, descent;
        bool single;
    };
    const Case cases[] = {
        {R"j(["i", "x"])j", 10.8f, 0.4f, true},   {R"j(["i", "xy"])j", 10.8f, 4.4f, false},
        {R"j(["i", "d"])j", 14.8f, 0.4f, true},   {R"j(["n", "7"])j", 14.8f, 0.4f, false},
        {R"j(["i", "β"])j", 10.8f, 4.4f, true},   {R"j(["r", "Σ"])j", 14.8f, 0.4f, false},
        {R"j(["r", "(x)"])j", 14.8f, 4.4f, false}, {R"j(["i", ""])j", 10.8f, 0.4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const FormulaBox box = lay(c.node, 20);
        EXPECT_NEAR(box.ascent, c.ascent, kTol);
        EXPECT_NEAR(box.descent, c.descent, kTol);
        EXPECT_EQ(box.single_letter, c.single);
    }
    // An empty run has no glyph: it sits 0.93 em above the baseline.
    const FormulaBox empty = lay(R"j(["n", ""])j", 20);
    EXPECT_EQ(empty.width, 0);
    EXPECT_NEAR(runs(empty).at(0).y, -18.6f, kTol);
    EXPECT_NEAR(runs(lay(R"j(["n", "1"])j", 20)).at(0).y, -16.0f, kTol);
}

TEST(Typeset, FamiliesFollowTheKinds) {
    const std::pair<const char*, const char*> cases[] = {
        {R"j(["i", "x"])j", "math-it"}, {R"j(["k", "w"])j", "math-bf"}, {R"j(["n", "1"])j", "math"},
        {R"j(["o", "="])j", "math"},    {R"j(["t", "if"])j", "prose"},  {R"j(["r", "log"])j", "math"},
    };
    for (const auto& [node, family] : cases) {
        lay(node, 20);
        EXPECT_EQ(kFonts.last_family, family) << node;
    }
    EXPECT_NEAR(runs(lay(R"j(["t", "if"])j", 20)).at(0).size, 18.8f, kTol);
}

TEST(Typeset, RowSpacing) {
    // x positions of the runs of a row at size 20 (each character 10 wide).
    struct Case {
        const char* what;
        const char* node;
        float size, base;
        std::vector<float> xs;
        float width;
    };
    const Case cases[] = {
        {"binary minus", R"j(["g", [["i", "a"], ["o", "−"], ["i", "b"]]])j", 20, 20, {0, 14.4f, 28.8f}, 38.8f},
        {"leading minus", R"j(["g", [["o", "−"], ["i", "b"]]])j", 20, 20, {0, 10}, 20},
        {"minus after an opening bracket", R"j(["g", [["r", "("], ["o", "−"], ["i", "b"]]])j", 20, 20, {0, 10, 20}, 30},
        {"relation", R"j(["g", [["o", "="], ["i", "b"]]])j", 20, 20, {5.6f, 21.2f}, 31.2f},
        {"ASCII hyphen is a relation-like gap", R"j(["g", [["i", "a"], ["o", "-"], ["i", "b"]]])j", 20, 20,
         {0, 15.6f, 31.2f}, 41.2f},
        {"operator gaps shrink in scripts", R"j(["g", [["i", "a"], ["o", "+"], ["i", "b"]]])j", 14.91f, 21,
         {0, 9.42362f, 18.84724f}, 26.30224f},
        {"word after an identifier gets thin spaces", R"j(["g", [["i", "y"], ["r", "log"], ["i", "x"]]])j", 20, 20,
         {0, 14, 48}, 58},
        {"word before a bracket does not", R"j(["g", [["r", "log"], ["r", "("], ["i", "x"], ["r", ")"]]])j", 20, 20,
         {0, 30, 40, 50}, 60},
        {"word after a closing bracket", R"j(["g", [["r", ")"], ["r", "ln"]]])j", 20, 20, {0, 14}, 34},
        {"punctuation space", R"j(["g", [["i", "i"], ["p", ","], ["i", "j"]]])j", 20, 20, {0, 10, 23.4f}, 33.4f},
        {"non-nodes are skipped", R"j(["g", [["i", "a"], 7, ["o", "−"], ["i", "b"]]])j", 20, 20, {0, 14.4f, 28.8f},
         38.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FormulaBox box = lay(c.node, c.size, false, c.base);
        const auto rs = runs(box);
        ASSERT_EQ(rs.size(), c.xs.size());
        for (std::size_t i = 0; i < rs.size(); ++i) EXPECT_NEAR(rs[i].x, c.xs[i], 1e-3f) << i;
        EXPECT_NEAR(box.width, c.width, 1e-3f);
    }
}

TEST(Typeset, Spaces) {
    EXPECT_NEAR(lay(R"j(["s", 1])j", 21).width, 21, kTol);
    EXPECT_NEAR(lay(R"j(["s", 0.17])j", 15.5f).width, 2.635f, kTol);
}

TEST(Typeset, Fractions) {
    // Display style keeps the parts at full size; text style shrinks them.
    EXPECT_NEAR(runs(lay(R"j(["f", ["n", "1"], ["n", "2"]])j", 20, true)).at(0).size, 20, kTol);
    EXPECT_NEAR(runs(lay(R"j(["f", ["n", "1"], ["n", "2"]])j", 20, false)).at(0).size, 14.2f, kTol);
    EXPECT_NEAR(runs(lay(R"j(["f", ["n", "1"], ["n", "2"]])j", 12, false, 20)).at(0).size, 10, kTol);
    const FormulaBox f = lay(R"j(["f", ["n", "1"], ["n", "22"]])j", 20, true);
    EXPECT_NEAR(f.width, 20 + 4.8f, kTol);
    const auto bars = items_of<FilledRect>(f);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].x0, 1.2f, kTol);
    EXPECT_NEAR(bars[0].y1 - bars[0].y0, 1.1f, kTol);
    EXPECT_NEAR((bars[0].y0 + bars[0].y1) / 2, -6.0f, kTol);  // on the math axis
    // The numerator's descent sits g + t/2 above the bar.
    const auto rs = runs(f);
    EXPECT_NEAR(rs[0].x, 7.4f, kTol);
    EXPECT_NEAR(rs[0].y + 16.0f, -(6 + 0.55f + 3.2f + 0.4f), kTol);
    EXPECT_TRUE(items_of<FilledRect>(lay(R"j(["f", ["n", "1"], ["n", "2"], 0])j", 20)).empty());
    EXPECT_TRUE(items_of<FilledRect>(lay(R"j(["f", ["n", "1"], ["n", "2"], -0])j", 20)).empty());
    EXPECT_EQ(items_of<FilledRect>(lay(R"j(["f", ["n", "1"], ["n", "2"], 0.0])j", 20)).size(), 1u);
    // The bar is never thinner than a pixel.
    const auto thin = items_of<FilledRect>(lay(R"j(["f", ["n", "1"], ["n", "2"]])j", 10));
    EXPECT_NEAR(thin.at(0).y1 - thin.at(0).y0, 1.0f, kTol);
}

TEST(Typeset, Radicals) {
    const FormulaBox plain = lay(R"j(["q", ["i", "x"]])j", 20);
    const auto sign = items_of<Polyline>(plain).at(0);
    EXPECT_NEAR(sign.points.at(0).first, 0, kTol);
    EXPECT_NEAR(plain.width, 12.4f + 10 + 3.2f, kTol);
    // An index wider than 0.35 of the sign pushes the sign right by the excess.
    const FormulaBox indexed = lay(R"j(["q", ["i", "x"], ["n", "12345"]])j", 20);
    const float index_width = 5 * 0.5f * std::fmax(0.71f * std::fmax(0.71f * 20, 10), 10);
    EXPECT_NEAR(items_of<Polyline>(indexed).at(0).points.at(0).first, index_width - 0.35f * 12.4f, 1e-3f);
}

TEST(Typeset, Scripts) {
    // Kern after a single letter 0.06 em, after anything else 0.02 em.
    EXPECT_NEAR(runs(lay(R"j(["^", ["i", "x"], ["n", "2"]])j", 20)).at(1).x, 11.2f, kTol);
    EXPECT_NEAR(runs(lay(R"j(["^", ["g", [["i", "x"]]], ["n", "2"]])j", 20)).at(1).x, 10.4f, kTol);
    // A subscript alone drops max(0.18 em, descent + 0.06 em, ascent − 0.55 em): no 0.25 em floor.
    const auto sub = runs(lay(R"j(["_", ["i", "x"], ["i", "i"]])j", 20));
    EXPECT_NEAR(sub.at(1).y + 0.8f * 14.2f, 3.6f, kTol);
    // Both scripts keep 0.12 em between the superscript's bottom and the subscript's top.
    const FormulaBox both = lay(R"j(["^_", ["i", "x"], ["n", "7"], ["n", "2"]])j", 20);
    const auto rs = runs(both);
    const float ss = 14.2f, b = 0.8f * ss;
    const float sup_baseline = rs.at(1).y + b, sub_baseline = rs.at(2).y + b;
    const float gap = (sub_baseline - 0.74f * ss) - (sup_baseline + 0.02f * ss);
    EXPECT_GE(gap, 0.12f * 20 - kTol);
    EXPECT_NEAR(both.width, 10 + std::fmax(1.2f + 7.1f, 0.4f + 7.1f) + 0.8f, kTol);
    EXPECT_FALSE(both.single_letter);
}

TEST(Typeset, Primes) {
    const auto prime = runs(lay(R"j(["^", ["i", "f"], ["r", "′"]])j", 20));
    ASSERT_EQ(prime.size(), 2u);
    EXPECT_NEAR(prime[1].x, 10 + 3.4f, kTol);
    EXPECT_NEAR(prime[1].size, 18.4f, kTol);
    EXPECT_NEAR(prime[1].y + 0.8f * 18.4f, -1.2f, kTol);
    EXPECT_NEAR(lay(R"j(["^", ["i", "f"], ["r", "′"]])j", 20).width, 10 + 3.4f + 9.2f, kTol);
    // A prime then 2: the 2 is a superscript after the grown base, which no longer counts as a letter.
    const auto both = runs(lay(R"j(["^", ["i", "f"], ["g", [["r", "′"], ["n", "2"]]]])j", 20));
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[2].text, "2");
    EXPECT_NEAR(both[2].x, 10 + 3.4f + 9.2f + 0.4f, kTol);
}

void expect_same_box(const FormulaBox& a, const FormulaBox& b) {
    EXPECT_NEAR(a.width, b.width, kTol);
    EXPECT_NEAR(a.ascent, b.ascent, kTol);
    EXPECT_NEAR(a.descent, b.descent, kTol);
    const auto ra = runs(a), rb = runs(b);
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i) {
        EXPECT_EQ(ra[i].text, rb[i].text);
        EXPECT_NEAR(ra[i].x, rb[i].x, kTol);
        EXPECT_NEAR(ra[i].y, rb[i].y, kTol);
    }
}

TEST(Typeset, LargeOperators) {
    expect_same_box(lay(R"j(["_", ["L", "∑", null, null], ["i", "i"]])j", 20, true),
                    lay(R"j(["L", "∑", ["i", "i"], null])j", 20, true));
    // Display: the symbol at 1.45 em, limits stacked 0.12 em away.
    const FormulaBox display = lay(R"j(["L", "∑", ["i", "i"], ["i", "n"]])j", 20, true);
    const auto d = runs(display);
    EXPECT_NEAR(d.at(0).size, 29, kTol);
    EXPECT_NEAR(d.at(1).x, d.at(2).x, kTol);  // both limits centred over the symbol
    EXPECT_NEAR(display.width, 14.5f + 2, kTol);
    // Text style: 1.1 em, limits at the side.
    const auto t = runs(lay(R"j(["L", "∑", ["i", "i"], ["i", "n"]])j", 20, false));
    EXPECT_NEAR(t.at(0).size, 22, kTol);
    EXPECT_NEAR(t.at(1).x, 11 + 0.8f, kTol);
    EXPECT_NEAR(t.at(2).x, 11, kTol);
    // Integrals keep their limits at the side in display style, the lower one 0.18 em further left.
    const auto i = runs(lay(R"j(["L", "∫", ["n", "0"], ["n", "1"]])j", 20, true));
    EXPECT_NEAR(i.at(0).size, 35, kTol);
    EXPECT_NEAR(i.at(1).x - i.at(2).x, 3.6f, kTol);
    // A word operator stacks its limit below it, in text style too.
    const FormulaBox max = lay(R"j(["L", "max", ["i", "k"], null])j", 20, false);
    const auto m = runs(max);
    EXPECT_NEAR(m.at(0).size, 20, kTol);
    EXPECT_GT(m.at(1).y, 0);
    EXPECT_NEAR(max.width, 30 + 2, kTol);
}

TEST(Typeset, Delimiters) {
    // A short body: plain runs 0.04 em from it.
    const FormulaBox plain = lay(R"j(["d", "(", ")", ["i", "x"]])j", 20);
    const auto rs = runs(plain);
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_NEAR(rs[1].x, 10.8f, kTol);
    EXPECT_NEAR(rs[2].x, 21.6f, kTol);
    EXPECT_TRUE(items_of<Polyline>(plain).empty());
    // A display fraction is tall: 17-point arcs 9.45 wide, 2.1 from the body, 1.68 beyond it.
    const FormulaBox tall = lay(R"j(["d", "(", ")", ["f", ["n", "1"], ["n", "2"]]])j", 21, true);
    const auto arcs = items_of<Polyline>(tall);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].points.size(), 17u);
    const FormulaBox body = lay(R"j(["f", ["n", "1"], ["n", "2"]])j", 21, true);
    EXPECT_NEAR(arcs[0].points.front().second, -(body.ascent + 1.68f), kTol);
    EXPECT_NEAR(arcs[0].points.back().second, body.descent + 1.68f, kTol);
    EXPECT_NEAR(tall.width, 2 * 9.45f + 2 * 2.1f + body.width, 1e-3f);
    // An empty side is a blank of 0.05 em.
    EXPECT_NEAR(runs(lay(R"j(["d", "", ")", ["i", "x"]])j", 20)).at(0).x, 1.0f + 0.8f, kTol);
}

TEST(Typeset, StretchedShapes) {
    struct Case {
        const char* text;
        std::size_t lines, points;
    };
    const Case cases[] = {{"(", 1, 17}, {")", 1, 17}, {"[", 1, 4}, {"⌊", 1, 3}, {"|", 1, 2},
                          {"‖", 2, 2},  {"⟨", 1, 3},  {"{", 1, 49}, {"}", 1, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaBox box = stretched_delimiter(kFonts, 0, c.text, 30, 10, 20);
        const auto lines = items_of<Polyline>(box);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0].points.size(), c.points);
        EXPECT_NEAR(box.width, 9, kTol);
        EXPECT_EQ(box.ascent, 30);
        EXPECT_EQ(box.descent, 10);
        EXPECT_NEAR(lines[0].stroke, 1.5f, kTol);
    }
    // The brace curls in to 0.08 at its middle and out to 0.82 at its ends.
    const auto brace = items_of<Polyline>(stretched_delimiter(kFonts, 0, "{", 30, 10, 20)).at(0).points;
    EXPECT_NEAR(brace[24].first, 0.08f * 9, kTol);
    EXPECT_NEAR(brace[0].first, 0.82f * 9, kTol);
    EXPECT_NEAR(brace[12].first, 0.45f * 9, kTol);
    // No shape: a plain run, not stretched.
    const FormulaBox other = stretched_delimiter(kFonts, 0, "x", 30, 10, 20);
    EXPECT_TRUE(items_of<Polyline>(other).empty());
    EXPECT_NEAR(other.ascent, 10.8f, kTol);
}

TEST(Typeset, Accents) {
    // Over an italic letter the hat leans 0.08 em right of the middle; over a group it is centred.
    const auto hat = items_of<Polyline>(lay(R"j(["a", "hat", ["i", "x"]])j", 20)).at(0);
    EXPECT_NEAR(hat.points[1].first, 5 + 1.6f, kTol);
    const auto centred = items_of<Polyline>(lay(R"j(["a", "hat", ["g", [["i", "x"]]]])j", 20)).at(0);
    EXPECT_NEAR(centred.points[1].first, 5, kTol);
    // The half-width stays between 0.18 em and 2 em.
    const auto narrow = items_of<FilledRect>(lay(R"j(["a", "bar", ["g", [["n", ""]]]])j", 20)).at(0);
    EXPECT_NEAR(narrow.x1 - narrow.x0, 7.2f, kTol);
    const auto wide = items_of<FilledRect>(lay(R"j(["a", "bar", ["n", "12345678901"]])j", 20)).at(0);
    EXPECT_NEAR(wide.x1 - wide.x0, 80, kTol);
    // Unknown names draw the tilde's wave.
    const auto tilde = items_of<Polyline>(lay(R"j(["a", "tilde", ["i", "x"]])j", 20)).at(0).points;
    const auto foo = items_of<Polyline>(lay(R"j(["a", "foo", ["i", "x"]])j", 20)).at(0).points;
    ASSERT_EQ(tilde.size(), 13u);
    EXPECT_EQ(tilde, foo);
    EXPECT_LT(tilde[3].second, tilde[0].second);  // rising first (y grows downward)
    const FormulaBox dots = lay(R"j(["a", "ddot", ["i", "x"]])j", 20);
    EXPECT_EQ(items_of<Dot>(dots).size(), 2u);
    EXPECT_NEAR(dots.ascent, 10.8f + 2 + 4.4f, kTol);
    EXPECT_FALSE(dots.single_letter);
}

TEST(Typeset, Matrices) {
    // The manifest's cases: a 49-point brace, 0.18 em, the left-aligned grid (gap 1 em), 0.18 em.
    const FormulaBox cases = lay(R"j(["m", [[["n", "1"], ["t", "if"]], [["n", "22"], ["t", "else"]]], "{", "", "l"])j", 20);
    const auto brace = items_of<Polyline>(cases);
    ASSERT_EQ(brace.size(), 1u);
    EXPECT_EQ(brace[0].points.size(), 49u);
    const auto rs = runs(cases);
    const float grid_x = 9 + 3.6f;
    EXPECT_NEAR(rs.at(0).x, grid_x, kTol);
    EXPECT_NEAR(rs.at(2).x, grid_x, kTol);
    EXPECT_NEAR(rs.at(1).x, grid_x + 20 + 20, kTol);
    EXPECT_NEAR(cases.width, grid_x + 20 + 20 + 4 * 9.4f + 3.6f, 1e-3f);
    // "rl": right, left, right, left; gaps 1 em, 0, 1 em.
    const auto rl = runs(lay(R"j(["m", [[["n", "1"], ["n", "1"], ["n", "1"], ["n", "1"]], [["n", "22"], ["n", "22"], ["n", "22"], ["n", "22"]]], "", "", "rl"])j", 20));
    EXPECT_NEAR(rl.at(0).x, 10, kTol);
    EXPECT_NEAR(rl.at(1).x, 20 + 20, kTol);
    EXPECT_NEAR(rl.at(2).x, 20 + 20 + 20 + 10, kTol);
    EXPECT_NEAR(rl.at(3).x, 20 + 20 + 20 + 20 + 20, kTol);
    // An empty matrix still gets its delimiters: 1.26 em, reaching 0.36 em above and 0.06 em below.
    const FormulaBox empty = lay(R"j(["m", [], "(", ")"])j", 20);
    EXPECT_NEAR(empty.width, 25.2f, kTol);
    EXPECT_NEAR(empty.ascent, 7.2f, kTol);
    EXPECT_NEAR(empty.descent, 1.2f, kTol);
}

TEST(Typeset, LayoutFormulaReportsWhatCannotBeShown) {
    const FormulaLayout empty = layout_formula(kFonts, tree(R"j(["g", []])j"), 21);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.problem, "empty or not finite: 0 x 0+0");
    const FormulaLayout space = layout_formula(kFonts, tree(R"j(["s", 1])j"), 21);
    EXPECT_TRUE(space.ok);
    EXPECT_EQ(space.width, 21);
    EXPECT_EQ(space.ascent, 0);
    EXPECT_EQ(space.descent, 0);
    EXPECT_EQ(layout_formula(kFonts, tree(R"j(["i"])j"), 21).problem, "i: text");
}

// Widths of the lines a formula breaks into.
std::vector<float> line_widths(std::string_view node, float avail) {
    std::vector<float> out;
    for (const FormulaBox& b : formula_lines(kFonts, 0, tree(node), avail)) out.push_back(b.width);
    return out;
}

TEST(Typeset, LineBreaking) {
    // Segments of ten digits (105 wide at 21) between breaking spaces of one em.
    const std::string seg = R"j(["n", "0123456789"])j";
    const std::string three = R"j(["g", [)j" + seg + R"j(, ["s", 1], )j" + seg + R"j(, ["s", 1], )j" + seg + "]]";
    const auto lines = line_widths(three, 250);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0], 231, 1e-3f);
    EXPECT_NEAR(lines[1], 105, 1e-3f);
    // Exactly as wide as the space: one line.
    EXPECT_EQ(line_widths(three, 357).size(), 1u);
    // Below 80 counts as 80: each segment then gets a line, shrunk to fit.
    const auto narrow = line_widths(three, 10);
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_NEAR(narrow[0], 80, 1e-3f);
    // A 0.28 em space never breaks; the single segment shrinks to at most 70 % and is clipped.
    const std::string unbroken = R"j(["g", [)j" + seg + R"j(, ["s", 0.28], )j" + seg + "]]";
    const auto one = line_widths(unbroken, 100);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0], 0.7f * (210 + 0.28f * 21), 1e-3f);
    // Two wide spaces in a row: the second starts the next segment and stays in it.
    const std::string twice = R"j(["g", [)j" + seg + R"j(, ["s", 1], ["s", 1], )j" + seg + "]]";
    const auto two = line_widths(twice, 150);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], 105, 1e-3f);
    EXPECT_NEAR(two[1], 126, 1e-3f);
}

TEST(Typeset, ProseTooWideForALineBreaksAtItsClausesAndSpacesUnshrunk) {
    // Prose characters are 9.87 wide (half of 0.94 em at 21), digits 10.5.
    const qn::Json formula =
        tree(R"j(["g", [["n", "0123456789"], ["s", 1], ["t", "p = 0: d = y, p = 1: d = 2 y ln y, p = 2: d = 2 ln y"]]])j");
    using Lines = std::vector<std::string>;
    struct Case {
        float avail;
        Lines lines;
    } cases[] = {
        {400, {"0123456789p = 0: d = y,", "p = 1: d = 2 y ln y,p = 2: d = 2 ln y"}},
        {200, {"0123456789", "p = 0: d = y,", "p = 1: d = 2 y ln y,", "p = 2: d = 2 ln y"}},
        {100, {"0123456789", "p = 0: d =", "y,", "p = 1: d =", "2 y ln y,", "p = 2: d =", "2 ln y"}},
    };
    for (const Case& c : cases) {
        Lines texts;
        for (const FormulaBox& line : formula_lines(kFonts, 0, formula, c.avail)) {
            std::string text;
            for (const auto& r : runs(line)) {
                text += r.text;
                if (r.text[0] == 'p' || r.text[0] == 'y' || r.text[0] == '2') {
                    EXPECT_NEAR(r.size, 0.94f * 21, kTol) << "prose is never shrunk: " << r.text;
                }
            }
            if (text != "0123456789") {
                EXPECT_LE(line.width, c.avail + kTol) << text;
            }
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.lines) << c.avail;
    }
}

TEST(Typeset, ConditionsShrinkToFitDownToThreeQuarters) {
    // 200 wide at 15.5; at 100 available it would need 7.75, so it stops at 11.625.
    const std::string node = R"j(["s", )j" + std::to_string(200 / 15.5) + "]";
    const FormulaBox box = condition_box(kFonts, 0, tree(node), 100);
    EXPECT_NEAR(box.width, 200 * 0.75f, 1e-3f);
    EXPECT_NEAR(condition_box(kFonts, 0, tree(node), 180).width, 180, 1e-3f);
}

TEST(Typeset, EveryShippedTreeLaysOut) {
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_NE(manifest, nullptr);
    int formulas = 0;
    for (const auto& [key, cap] : manifest->caps) {
        for (float size : {21.0f, 15.5f}) {
            if (cap.math) {
                const FormulaLayout l = layout_formula(kFonts, *cap.math, size);
                EXPECT_TRUE(l.ok) << key << ": " << l.problem;
                ++formulas;
            }
            for (const auto& cond : cap.cond_math)
                if (cond) {
                    const FormulaLayout l = layout_formula(kFonts, *cond, size);
                    EXPECT_TRUE(l.ok) << key << " condition: " << l.problem;
                }
        }
    }
    EXPECT_GT(formulas, 0);
}

}  // namespace
}  // namespace desk
