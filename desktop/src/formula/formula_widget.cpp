/*
 * Connects the typesetter to Dear ImGui: text is measured with the context's fonts, and finished
 * boxes are painted on the window's draw list. The formula box and the condition rows each ask the
 * typesetter for boxes, reserve a layout item of that size and paint into it, falling back to
 * plain text without a usable tree. Measuring and painting pick fonts through the same lookup, so
 * widths agree with what is drawn. All of it needs a current ImGui context with built fonts.
 */
#include "formula/formula_widget.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "app/widgets.h"
#include "qn/formula/formula_tree.h"

namespace desk {

namespace {

// The typesetter's "prose" family has no case of its own and lands on the proportional font, as
// does any unknown name.
Family family_of(std::string_view family) {
    if (family == "math") return Family::Math;
    if (family == "math-it") return Family::MathIt;
    if (family == "math-bf") return Family::MathBf;
    return Family::Proportional;
}

ImFont* font_for(std::string_view family, float size) {
    ImFont* f = family_font(family_of(family), size);
    if (!f || !ImGui::GetIO().Fonts->IsBuilt()) {
        // Every caller runs inside a frame; typesetting before the atlas exists is a programming error.
        std::fputs("formula typesetting before the fonts were built\n", stderr);
        std::abort();
    }
    return f;
}

// Paints the box in a rectangle of the layout: reserved, and painted only when visible, clipped
// to the rectangle grown by 2 pixels.
void reserve_and_paint(const FormulaBox& box, ImU32 colour, float width, float pad) {
    // Read before the dummy item, which moves the cursor.
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    // Space is reserved even when the item is out of view, so the page's height does not change
    // with scrolling.
    ImGui::Dummy(ImVec2(width, box.ascent + box.descent + 2 * pad));
    if (!ImGui::IsItemVisible()) return;
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const ImVec2 bottom_right = ImGui::GetItemRectMax();
    painter.PushClipRect(ImVec2(top_left.x - 2, top_left.y - 2), ImVec2(bottom_right.x + 2, bottom_right.y + 2), true);
    // Items are relative to the baseline, which lies the padding plus the box's ascent below the
    // top edge.
    paint_glyph_runs(painter, box.items, colour, top_left.x, top_left.y + pad + box.ascent);
    painter.PopClipRect();
}

// Styles 1 and 2 are small runs aligned to the top and bottom, standing as raised and lowered text
// beside the size 20 runs.
void plain_formula(const CapData& d, const Palette& p) {
    std::vector<Run> runs;
    for (const EqRun& r : d.eq) {
        if (r.style == 1)
            runs.push_back({Family::Proportional, 13.2f, p.text, r.text, Align::Top});
        else if (r.style == 2)
            runs.push_back({Family::Proportional, 13.2f, p.text, r.text, Align::Bottom});
        else
            runs.push_back({Family::Proportional, 20.0f, p.text, r.text, Align::Centre});
    }
    runs_text(runs);
}

// A string is shown without quotes; any other value appears as its JSON text.
std::string condition_text(const qn::Json& v) {
    if (auto s = v.as_string()) return std::string(*s);
    return v.to_string();
}

}  // namespace

TextMetrics ImGuiFormulaFonts::measure(std::string_view text, std::string_view family, float size) const {
    ImFont* f = font_for(family, size);
    TextMetrics m;
    if (text.empty()) return m;
    m.width = f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
    // The font's ascent belongs to its baked size and is scaled to the requested one: an ascent of
    // 24 at 32 becomes 12 at 16.
    m.baseline = f->Ascent * size / f->FontSize;
    m.has_glyph = true;
    return m;
}

FormulaBox layout_formula_in_fonts(ImU32 ink, const qn::Json& tree, float size) {
    const ImGuiFormulaFonts fonts;
    const TypesetContext ctx{fonts, ink, ink};
    return layout_node(ctx, tree, {size, size, true});
}

void paint_glyph_runs(ImDrawList& painter, const std::vector<DrawItem>& items, ImU32 colour, float x, float y) {
    for (const DrawItem& item : items) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            const LaidText& t = *run->text;
            // A colour of 0 in the run means it has none, and the caller's colour is used.
            painter.AddText(font_for(t.family, t.size), t.size, ImVec2(x + run->x, y + run->y),
                            t.colour ? t.colour : colour, t.text.data(), t.text.data() + t.text.size());
        } else if (const auto* r = std::get_if<FilledRect>(&item)) {
            painter.AddRectFilled(ImVec2(x + r->x0, y + r->y0), ImVec2(x + r->x1, y + r->y1), colour);
        } else if (const auto* line = std::get_if<Polyline>(&item)) {
            std::vector<ImVec2> points;
            points.reserve(line->points.size());
            for (auto [px, py] : line->points) points.emplace_back(x + px, y + py);
            painter.AddPolyline(points.data(), int(points.size()), colour, ImDrawFlags_None, line->stroke);
        } else if (const auto* dot = std::get_if<Dot>(&item)) {
            painter.AddCircleFilled(ImVec2(x + dot->x, y + dot->y), dot->radius, colour);
        } else if (const auto* ring = std::get_if<Ring>(&item)) {
            painter.AddCircle(ImVec2(x + ring->x, y + ring->y), ring->radius, colour, 0, ring->stroke);
        }
    }
}

void formula_widget(const CapData& d, const Palette& p) {
    const float available = ImGui::GetContentRegionAvail().x;
    // The box spans the page column whatever the formula's width.
    ImGui::Dummy(ImVec2(available, 0));
    // A problem reported by the check leads to the plain runs, so only a tree that passed is
    // typeset.
    if (!d.math || qn::check_formula_tree(*d.math)) {
        plain_formula(d, p);
        return;
    }
    const float avail = std::max(available, 80.0f);
    const ImGuiFormulaFonts fonts;
    // Each line is a layout item of its own, one under another. The width is capped because a line
    // may stay too wide even after shrinking; the clip then cuts the excess.
    for (const FormulaBox& line : formula_lines(fonts, p.text, *d.math, avail))
        reserve_and_paint(line, p.text, std::min(line.width, avail), 2);
}

// The tree is not checked here, so the caller must pass one that was.
void condition_row(ImU32 text, ImU32 accent, const qn::Json* tree, const qn::Json& condition) {
    text_coloured(accent, "•");
    ImGui::SameLine();
    if (!tree) {
        text_wrapped(text, condition_text(condition));
        return;
    }
    // Measured after the bullet, so it is the room left beside it.
    const float avail = std::max(ImGui::GetContentRegionAvail().x, 80.0f);
    const ImGuiFormulaFonts fonts;
    const FormulaBox box = condition_box(fonts, text, *tree, avail);
    reserve_and_paint(box, text, std::min(box.width, avail), 1);
}

}  // namespace desk
