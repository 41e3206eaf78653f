// Typeset formulas on screen: the toolkit's fonts behind FormulaFonts, painting a laid-out box on
// a draw list, the page's formula box and its condition rows.
#pragma once

#include <vector>

#include <imgui.h>

#include "app/theme.h"
#include "data/manifest.h"
#include "formula/typeset.h"

namespace desk {

// The baked families of the current ImGui context: a run's width from the font at the size, its
// baseline from the font's ascent scaled to the size.
class ImGuiFormulaFonts : public FormulaFonts {
public:
    TextMetrics measure(std::string_view text, std::string_view family, float size) const override;
};

// Typesets a tree in display style through the current context's fonts. The fonts must have been
// built (a frame has begun, or the atlas was baked); otherwise the program stops.
FormulaBox layout_formula_in_fonts(ImU32 ink, const qn::Json& tree, float size);

// Paints the items with the box's origin at (x, y), y the baseline; `colour` is for geometry and
// for a run that carries none.
void paint_glyph_runs(ImDrawList& painter, const std::vector<DrawItem>& items, ImU32 colour, float x, float y);

// The page's formula box: the typeset tree broken into lines, or the plain runs without a usable tree.
void formula_widget(const CapData& d, const Palette& p);

// One "Holds when" entry: an accent bullet, then the checked tree (or null) typeset, or the text.
void condition_row(ImU32 text, ImU32 accent, const qn::Json* tree, const qn::Json& condition);

}  // namespace desk
