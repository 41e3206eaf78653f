// The formula typesetter: a display formula tree (checked by check_formula_tree) becomes a box of
// positioned text runs and geometry around a baseline. Text comes from the toolkit's fonts through
// FormulaFonts; bars, radicals, stretched delimiters and accents are drawn from proportions of the
// current size. Coordinates are logical pixels, y grows downward, a box's origin is on its
// baseline at its left edge. Nothing is cached: a tree is typeset afresh every time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "qn/json/json.h"

namespace desk {

// A colour packed as the toolkit's 32-bit colours.
using Colour = std::uint32_t;

struct MathStyle {
    float size = 0;
    float base_size = 0;  // the size the formula started at; scripts stop at half of it
    bool display_style = false;
};

// Subscripts, superscripts, limits and text-style fraction parts.
MathStyle script_style(MathStyle style);
// The index of a root: the script size applied twice.
MathStyle second_script_style(MathStyle style);

// One run laid out without wrapping: its width and the distance from its top to the baseline of
// its first glyph (has_glyph false for an empty run).
struct TextMetrics {
    float width = 0;
    float baseline = 0;
    bool has_glyph = false;
};

// What the typesetter needs of the toolkit's font system. Families: "math" (serif), "math-it",
// "math-bf" and "prose" (the interface's proportional family).
class FormulaFonts {
public:
    virtual ~FormulaFonts() = default;
    virtual TextMetrics measure(std::string_view text, std::string_view family, float size) const = 0;
};

// A laid-out text, shared by the boxes that hold it.
struct LaidText {
    std::string text;
    std::string family;
    float size = 0;
    Colour colour = 0;
    float width = 0;
};

struct TextRun {
    std::shared_ptr<const LaidText> text;
    float x = 0, y = 0;  // the top-left corner of the laid-out text
};
struct FilledRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct Polyline {
    std::vector<std::pair<float, float>> points;
    float stroke = 0;
};
struct Dot {
    float x = 0, y = 0, radius = 0;
};
struct Ring {
    float x = 0, y = 0, radius = 0, stroke = 0;
};
using DrawItem = std::variant<TextRun, FilledRect, Polyline, Dot, Ring>;

struct FormulaBox {
    std::vector<DrawItem> items;  // in painting order
    float width = 0, ascent = 0, descent = 0;
    bool single_letter = false;  // an identifier of one character: scripts and accents lean after it
};

struct TypesetContext {
    const FormulaFonts& fonts;
    Colour ink = 0;        // every run but prose
    Colour prose_ink = 0;  // prose ("t")
};

// One text run in a family at a size; its vertical extent follows its characters, not the font.
FormulaBox glyph_metrics(const FormulaFonts& fonts, std::string_view text, std::string_view family, float size,
                         Colour colour);
// Moves the child's items by (dx, dy) into the parent and widens the parent's ascent and descent;
// the parent's width is the caller's.
void extend_box(FormulaBox& parent, FormulaBox child, float dx, float dy);
// The one entry: the box of any node.
FormulaBox layout_node(const TypesetContext& ctx, const qn::Json& node, MathStyle style);

// The kinds that draw geometry around other boxes. A null or missing limit is absent.
FormulaBox large_operator_node(const TypesetContext& ctx, std::string_view op, const qn::Json* lower,
                               const qn::Json* upper, MathStyle style);
FormulaBox accent_node(const TypesetContext& ctx, std::string_view name, const qn::Json& body, MathStyle style);
FormulaBox matrix_node(const TypesetContext& ctx, const qn::Json& rows, std::string_view left, std::string_view right,
                       float size, float base_size, std::string_view align);
FormulaBox delimited_node(const TypesetContext& ctx, std::string_view left, std::string_view right, FormulaBox body,
                          float size);
// A delimiter drawn to reach ascent T and descent B; a text without a shape is a plain run.
FormulaBox stretched_delimiter(const FormulaFonts& fonts, Colour ink, std::string_view text, float T, float B,
                               float size);

// The size of a typeset tree, or why it cannot be shown: the check's message, or
// "empty or not finite: {} x {}+{}".
struct FormulaLayout {
    bool ok = false;
    float width = 0, ascent = 0, descent = 0;
    std::string problem;
};
FormulaLayout layout_formula(const FormulaFonts& fonts, const qn::Json& tree, float size);

// A formula wider than the available width, broken at spaces of one em or more into lines filled
// greedily, each shrunk to fit down to 70 % (beyond that the caller clips). Prose standing alone
// between such spaces breaks at its clauses and spaces instead, so it is never shrunk or cut.
inline constexpr float kFormulaSize = 21.0f;
std::vector<FormulaBox> formula_lines(const FormulaFonts& fonts, Colour ink, const qn::Json& tree, float available);

// A condition typeset at 15.5 in text style, shrunk to fit down to 11.625.
inline constexpr float kConditionSize = 15.5f;
FormulaBox condition_box(const FormulaFonts& fonts, Colour ink, const qn::Json& tree, float available);

}  // namespace desk
