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
            g_splitter.Split(dl, kMaxDepth + 1);
            g_split_list = dl;
        }
    }
    ++g_depth;
    g_splitter.SetCurrentChannel(dl, kMaxDepth);
    start_ = ImGui::GetCursorScreenPos();
    const float w = width > 0 ? width : ImGui::GetContentRegionAvail().x;
    right_ = start_.x + w;
    limit_right(right_ - look.pad.x, saved_work_, saved_content_);
    ImGui::SetCursorScreenPos(ImVec2(start_.x + look.pad.x, start_.y + look.pad.y));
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
    if (g_depth == 0) {
        g_splitter.Merge(dl);
        g_split_list = nullptr;
    }
    ImGui::SetCursorScreenPos(a);
    ImGui::Dummy(ImVec2(b.x - a.x, b.y - a.y));
}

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

void text_styled(Family family, float size, ImU32 colour, std::string_view text) {
    FontScope f(family, size);
    text_coloured(colour, text);
}

void text_wrapped(ImU32 colour, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

float text_width(Family family, float size, std::string_view text) {
    ImFont* f = family_font(family, size);
    return f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

bool link(std::string_view text, ImU32 colour, const char* id) {
    // A label longer than its column wraps rather than running over the card's edge.
    const float wrap = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, wrap);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::PushID(id ? id : text.data(), id ? nullptr : text.data() + text.size());
    const bool clicked = ImGui::InvisibleButton("##link", ImVec2(std::max(size.x, 1.0f), size.y));
    ImGui::PopID();
    // Keyboard focus shows only while the user navigates with keys.
    const bool hovered = ImGui::IsItemHovered() || (ImGui::IsItemFocused() && !GImGui->NavDisableHighlight);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), pos, colour, text.data(), text.data() + text.size(), wrap);
    if (hovered) {
        dl->AddLine(ImVec2(pos.x, pos.y + size.y - 1), ImVec2(pos.x + size.x, pos.y + size.y - 1), colour, 1.0f);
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
    dl->PathArcTo(c, r - 1, a0, a0 + 4.2f, 24);
    dl->PathStroke(colour, 0, 2.0f);
    g_animate = true;
}

void runs_text(std::span<const Run> runs, float wrap_width) {
    if (wrap_width <= 0) wrap_width = ImGui::GetContentRegionAvail().x;
    wrap_width = std::max(wrap_width, 10.0f);
    struct Piece {
        const Run* run;
        const char *b, *e;
        float x, w;
        int line;
    };
    std::vector<Piece> pieces;
    std::vector<float> line_height{0};
    float x = 0;
    int line = 0;
    float max_x = 0;
    for (const Run& r : runs) {
        ImFont* font = family_font(r.family, r.size);
        const char* s = r.text.data();
        const char* end = s + r.text.size();
        const float h = r.size * 1.2f;
        while (s < end) {
            // A word with the blanks after it.
            const char* e = s;
            while (e < end && *e != ' ') ++e;
            while (e < end && *e == ' ') ++e;
            float w = font->CalcTextSizeA(r.size, FLT_MAX, 0, s, e).x;
            if (x > 0 && x + w > wrap_width) {
                ++line, x = 0;
                line_height.push_back(0);
            }
            if (w > wrap_width) {
                // A word longer than the line is broken where the line ends.
                const char* cut = font->CalcWordWrapPositionA(r.size / font->FontSize, s, e, wrap_width - x);
                if (cut == s) cut = s + 1;
                if (cut < e) e = cut;
                w = font->CalcTextSizeA(r.size, FLT_MAX, 0, s, e).x;
            }
            pieces.push_back({&r, s, e, x, w, line});
            line_height[line] = std::max(line_height[line], h);
            x += w;
            max_x = std::max(max_x, x);
            s = e;
        }
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    std::vector<float> line_top(line_height.size(), 0);
    float total = 0;
    for (std::size_t i = 0; i < line_height.size(); ++i) line_top[i] = total, total += line_height[i];
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (const Piece& p : pieces) {
        const float lh = line_height[p.line];
        const float h = p.run->size * 1.2f;
        float dy = (lh - h) * 0.5f;
        if (p.run->align == Align::Top) dy = 0;
        if (p.run->align == Align::Bottom) dy = lh - h;
        dl->AddText(family_font(p.run->family, p.run->size), p.run->size,
                    ImVec2(origin.x + p.x, origin.y + line_top[p.line] + dy + p.run->size * 0.1f), p.run->colour, p.b, p.e);
    }
    ImGui::Dummy(ImVec2(std::max(max_x, 1.0f), std::max(total, 1.0f)));
}

Grid::Grid(int columns, float gap_x) : columns_(std::max(columns, 1)), gap_(gap_x) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    x0_ = pos.x;
    y_ = bottom_ = pos.y;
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
    ImGui::Dummy(ImVec2(width_ * float(columns_) + gap_ * float(columns_ - 1), bottom_ - y_));
    if (gap_y > 0) ImGui::Dummy(ImVec2(0, gap_y - ImGui::GetStyle().ItemSpacing.y));
    y_ = bottom_ = ImGui::GetCursorScreenPos().y;
}

bool animation_requested() { return g_animate; }
void clear_animation_request() { g_animate = false; }

}  // namespace desk
