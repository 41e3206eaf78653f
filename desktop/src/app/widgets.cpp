/*
 * Adds layout and text widgets to ImGui, mostly by painting into the window's draw list and
 * reserving the painted area as a layout item. Box and Grid narrow the window's right edge while
 * they are open and put it back on closing, so nested ones have to close in reverse order. Boxes
 * share one splitter and a depth counter, which let a frame be drawn after its content yet lie
 * behind it. Wrapped text is split by wrap_lines, using the advances of the font that draws it.
 */
#include "app/widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui_internal.h>

namespace desk {

namespace {

// Boxes nest: the outermost splits the draw list once; a box at depth d draws its frame into
// channel d, behind the content of every box, which goes into the last channel.
constexpr int kMaxDepth = 4;
int g_depth = 0;
ImDrawListSplitter g_splitter;
ImDrawList* g_split_list = nullptr;
bool g_animate = false;

// Moves the right edge that GetContentRegionAvail and full-width items go by. The old values go to
// the caller, who has to hand them back to restore_right.
void limit_right(float right, float& saved_work, float& saved_content) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    saved_work = w->WorkRect.Max.x;
    saved_content = w->ContentRegionRect.Max.x;
    w->WorkRect.Max.x = right;
    w->ContentRegionRect.Max.x = right;
}

void restore_right(float saved_work, float saved_content) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->WorkRect.Max.x = saved_work;
    w->ContentRegionRect.Max.x = saved_content;
}

}  // namespace

Box::Look card_look(const Palette& p) { return {p.card, p.border, 10, ImVec2(16, 16)}; }

Box::Box(const Look& look, float width) : look_(look) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    depth_ = g_depth;
    if (g_depth == 0 || g_split_list != dl) {
        // A box in another window (a popup) starts its own nesting.
        depth_ = 0;
        if (g_depth == 0) {
            // Five channels: 0 to 3 for the frames of nested boxes, 4 for all content.
            g_splitter.Split(dl, kMaxDepth + 1);
            g_split_list = dl;
        }
    }
    ++g_depth;
    g_splitter.SetCurrentChannel(dl, kMaxDepth);
    start_ = ImGui::GetCursorScreenPos();
    const float w = width > 0 ? width : ImGui::GetContentRegionAvail().x;
    right_ = start_.x + w;
    // A box 300 wide at x = 100 with padding 16 has right_ = 400 and content from 116 to 384.
    limit_right(right_ - look.pad.x, saved_work_, saved_content_);
    ImGui::SetCursorScreenPos(ImVec2(start_.x + look.pad.x, start_.y + look.pad.y));
    // The group makes new lines start at the padded x, and its rectangle gives the destructor the
    // content's height.
    ImGui::BeginGroup();
}

Box::~Box() {
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + look_.pad.y;
    restore_right(saved_work_, saved_content_);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 a = start_, b(right_, bottom);
    g_splitter.SetCurrentChannel(dl, std::min(depth_, kMaxDepth - 1));
    dl->AddRectFilled(a, b, look_.fill, look_.radius);
    if (look_.stroke) dl->AddRect(a, b, look_.stroke, look_.radius, 0, 1.0f);
    g_splitter.SetCurrentChannel(dl, kMaxDepth);
    --g_depth;
    // Only the outermost box merges. Channels are joined in ascending order, so outer frames lie
    // under inner ones and the content on top.
    if (g_depth == 0) {
        g_splitter.Merge(dl);
        g_split_list = nullptr;
    }
    // Back to the corner, so that the layout sees the whole box, padding included, as one item.
    ImGui::SetCursorScreenPos(a);
    ImGui::Dummy(ImVec2(b.x - a.x, b.y - a.y));
}

// SameLine moves the cursor behind the previous item, which makes the available width the rest of
// that line; NewLine undoes it when w doesn't fit. An item wider than a whole line still gets its
// own line.
void WrapRow::next(float w) {
    if (!first_) {
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < w) ImGui::NewLine();
    }
    first_ = false;
}

void text_coloured(ImU32 colour, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

// The scope has to open first, because text_wrapped measures and paints with the current font.
void text_styled(Family family, float size, ImU32 colour, std::string_view text) {
    FontScope f(family, size);
    text_wrapped(colour, text);
}

// The font's table holds advances at its baked size: 8.5 in a 17 font drawn at 16 counts as 8.
// Characters beyond the table get the fallback advance. The result keeps the font pointer, so it
// must not outlive the atlas's fonts.
Advance font_advance(const ImFont* font, float size) {
    const float scale = size / font->FontSize;
    return [font, scale](std::size_t, char32_t c) {
        const bool indexed = c < char32_t(font->IndexAdvanceX.Size);
        return (indexed ? font->IndexAdvanceX.Data[c] : font->FallbackAdvanceX) * scale;
    };
}

Advance current_font_advance() { return font_advance(ImGui::GetFont(), ImGui::GetFontSize()); }

namespace {

float widest(const std::vector<TextLine>& lines) {
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    return std::ceil(w);
}

// Line under line, as far apart as the toolkit sets the lines of one text.
void paint_lines(ImDrawList* dl, ImVec2 pos, std::string_view text, const std::vector<TextLine>& lines, ImU32 colour) {
    const float h = ImGui::GetFontSize();
    for (std::size_t i = 0; i < lines.size(); ++i)
        dl->AddText(ImGui::GetFont(), h, ImVec2(pos.x, pos.y + h * float(i)), colour, text.data() + lines[i].begin,
                    text.data() + lines[i].end);
}

}  // namespace

void text_wrapped(ImU32 colour, std::string_view text) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const std::vector<TextLine> lines = wrap_lines(text, width, current_font_advance());
    // Placed as the toolkit places a text item, on the line's text baseline.
    const ImVec2 pos(w->DC.CursorPos.x, w->DC.CursorPos.y + w->DC.CurrLineTextBaseOffset);
    const ImVec2 size(widest(lines), ImGui::GetFontSize() * float(lines.size()));
    ImGui::ItemSize(size, 0.0f);
    // ItemSize has already reserved the space, so text that is clipped away skips the painting
    // without shifting the layout.
    if (!ImGui::ItemAdd(ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y)), 0)) return;
    paint_lines(w->DrawList, pos, text, lines, colour);
}

float text_width(Family family, float size, std::string_view text) {
    ImFont* f = family_font(family, size);
    return f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

bool link(std::string_view text, ImU32 colour, const char* id) {
    // A label longer than its column wraps rather than running over the card's edge.
    const float wrap = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const std::vector<TextLine> lines = wrap_lines(text, wrap, current_font_advance());
    const float h = ImGui::GetFontSize();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Without an id the text itself identifies the link, so equal texts in one ID scope need
    // different ids.
    ImGui::PushID(id ? id : text.data(), id ? nullptr : text.data() + text.size());
    const bool clicked = ImGui::InvisibleButton("##link", ImVec2(std::max(widest(lines), 1.0f), h * float(lines.size())));
    ImGui::PopID();
    // Keyboard focus shows only while the user navigates with keys.
    const bool hovered = ImGui::IsItemHovered() || (ImGui::IsItemFocused() && !GImGui->NavDisableHighlight);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    paint_lines(dl, pos, text, lines, colour);
    if (hovered) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const float y = pos.y + h * float(i + 1) - 1;
            dl->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + lines[i].width, y), colour, 1.0f);
        }
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    return clicked;
}

void spinner(ImU32 colour) {
    const float r = ImGui::GetTextLineHeight() * 0.5f;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(2 * r + 2, ImGui::GetFrameHeight()));
    const ImVec2 c(pos.x + r + 1, pos.y + ImGui::GetFrameHeight() * 0.5f);
    const float t = float(ImGui::GetTime());
    const float a0 = t * 6.0f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The arc spans 4.2 radians, about 240 degrees, and at 6 radians a second turns once in about
    // 1.05 seconds.
    dl->PathArcTo(c, r - 1, a0, a0 + 4.2f, 24);
    dl->PathStroke(colour, 0, 2.0f);
    g_animate = true;
}

void runs_text(std::span<const Run> runs, float wrap_width) {
    if (wrap_width <= 0) wrap_width = ImGui::GetContentRegionAvail().x;
    wrap_width = std::max(wrap_width, 10.0f);
    if (runs.empty()) return;
    // The runs as one text, each character measured in its own run's font.
    std::string text;
    std::vector<std::size_t> ends;
    std::vector<Advance> advances;
    for (const Run& r : runs) {
        text += r.text;
        ends.push_back(text.size());
        advances.push_back(font_advance(family_font(r.family, r.size), r.size));
    }
    // Finds the run holding a byte as the first whose end lies beyond it. With ends {2, 5}, byte 1
    // is in run 0 and byte 2 in run 1; byte 5, the end of the text, is held to run 1.
    const auto run_at = [&](std::size_t at) {
        const auto i = std::size_t(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
        return std::min(i, runs.size() - 1);
    };
    const std::vector<TextLine> lines =
        wrap_lines(text, wrap_width, [&](std::size_t at, char32_t c) { return advances[run_at(at)](at, c); });
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    struct Piece {
        std::size_t run, b, e;
        float x;
    };
    std::vector<Piece> pieces;
    float top = 0, max_x = 0;
    for (const TextLine& line : lines) {
        pieces.clear();
        float x = 0, line_height = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // The part of the run that falls on this line: with ends {2, 5}, a line [1, 4) takes
            // [1, 2) from run 0 and [2, 4) from run 1.
            const std::size_t b = std::max(i ? ends[i - 1] : 0, line.begin), e = std::min(ends[i], line.end);
            if (b >= e) continue;
            pieces.push_back({i, b, e, x});
            // The offsets restart at 0 in the piece, which is harmless because font_advance
            // ignores them.
            x += text_advance(std::string_view(text).substr(b, e - b), advances[i]);
            line_height = std::max(line_height, runs[i].size * 1.2f);
        }
        // An empty line is as tall as the run it stands in.
        if (line_height == 0) line_height = runs[run_at(line.begin)].size * 1.2f;
        for (const Piece& p : pieces) {
            const Run& r = runs[p.run];
            const float h = r.size * 1.2f;
            float dy = (line_height - h) * 0.5f;
            if (r.align == Align::Top) dy = 0;
            if (r.align == Align::Bottom) dy = line_height - h;
            dl->AddText(family_font(r.family, r.size), r.size, ImVec2(origin.x + p.x, origin.y + top + dy + r.size * 0.1f),
                        r.colour, text.data() + p.b, text.data() + p.e);
        }
        top += line_height;
        max_x = std::max(max_x, x);
    }
    ImGui::Dummy(ImVec2(std::max(max_x, 1.0f), std::max(top, 1.0f)));
}

Grid::Grid(int columns, float gap_x) : columns_(std::max(columns, 1)), gap_(gap_x) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    x0_ = pos.x;
    y_ = bottom_ = pos.y;
    // With 616 available, three columns and a gap of 8, each column is (616 - 16) / 3 = 200 wide.
    width_ = (ImGui::GetContentRegionAvail().x - gap_ * float(columns_ - 1)) / float(columns_);
}

Grid::~Grid() {
    if (in_cell_) end_row(0);
}

void Grid::close_cell() {
    if (!in_cell_) return;
    ImGui::EndGroup();
    bottom_ = std::max(bottom_, ImGui::GetItemRectMax().y);
    restore_right(saved_work_, saved_content_);
    in_cell_ = false;
}

void Grid::cell(int i) {
    // Closing first restores the window's right edge; otherwise limit_right would save the
    // previous column's limit as the original.
    close_cell();
    const float x = x0_ + float(i) * (width_ + gap_);
    ImGui::SetCursorScreenPos(ImVec2(x, y_));
    limit_right(x + width_, saved_work_, saved_content_);
    ImGui::BeginGroup();
    in_cell_ = true;
}

void Grid::end_row(float gap_y) {
    close_cell();
    ImGui::SetCursorScreenPos(ImVec2(x0_, y_));
    // One item as tall as the tallest cell stands for the row, whichever cell was drawn last.
    ImGui::Dummy(ImVec2(width_ * float(columns_) + gap_ * float(columns_ - 1), bottom_ - y_));
    if (gap_y > 0) ImGui::Dummy(ImVec2(0, gap_y - ImGui::GetStyle().ItemSpacing.y));
    y_ = bottom_ = ImGui::GetCursorScreenPos().y;
}

bool animation_requested() { return g_animate; }
void request_frame() { g_animate = true; }
// The flag stays raised until this call, so it has to be read before it is cleared, or the request
// is lost.
void clear_animation_request() { g_animate = false; }

}  // namespace desk
