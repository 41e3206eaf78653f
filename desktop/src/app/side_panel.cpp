// The side panel: the search box with its hits and keys, or the catalog tree while the query
// is blank.
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/frame.h"
#include "app/widgets.h"
#include "data/catalog.h"
#include "qn/unicode/unicode.h"
#include "search/search_hits.h"

namespace desk {

namespace {

// Upper bound handed to search_hits, which runs again on each frame.
constexpr std::size_t kHitLimit = 60;

// A query of nothing but white space counts as blank, so the tree stays until a real character is
// typed.
bool blank(std::string_view text) { return qn::unicode::trim_white_space(text).empty(); }

// A row cut at the panel's edge shows itself whole under the mouse.
bool cut_row_hovered(const CutText& row) { return row.cut && ImGui::IsItemHovered(); }

// Where a hit is found: model, then topic. When that is cut, the topic goes first, so that
// what tells the hits apart stays readable.
CutText hit_place(const SearchHit& h, float width, const Advance& advance) {
    CutText place = cut_to_width(h.model_display + " · " + h.topic, width, advance);
    // With an empty topic there is nothing to put first, so the first cut stays.
    if (place.cut && !h.topic.empty()) place = cut_to_width(h.topic + " · " + h.model_display, width, advance);
    return place;
}

// Returns the clicked hit's position, or -1.
int hit_list(AppState& s, const std::vector<SearchHit>& hits, const Palette& p) {
    int clicked = -1;
    const ImU32 fill = premultiplied(p.accent, s.dark ? 0.22f : 0.10f);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SearchHit& h = hits[i];
        const bool selected = i == s.hit_index;
        // The position serves as the ID, so that hits with equal labels remain separate buttons.
        ImGui::PushID(int(i));
        const ImVec2 start = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        const Advance advance = current_font_advance();
        // The 16 is a margin of 8 on each side; the text is drawn 8 in from the left.
        const CutText label = cut_to_width(h.label, width - 16, advance);
        const CutText second = hit_place(h, width - 16, advance);
        const float h_text = ImGui::GetTextLineHeight();
        // Two text lines with half the item spacing between them and 5 above and below. A text
        // height of 16 and a spacing of 4 give 5 + 16 + 2 + 16 + 5 = 44, with the second line
        // starting at 23.
        const float height = 5 + h_text + ImGui::GetStyle().ItemSpacing.y * 0.5f + h_text + 5;
        // The button supplies click area and hover state but draws nothing itself. The fill is
        // painted afterwards and the text last, so that the text stays on top.
        if (ImGui::InvisibleButton("##hit", ImVec2(width, height))) clicked = int(i);
        if (cut_row_hovered(label) || cut_row_hovered(second))
            ImGui::SetTooltip("%s\n%s · %s", h.label.c_str(), h.model_display.c_str(), h.topic.c_str());
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 end(start.x + width, start.y + height);
        if (selected) {
            // The fill is premultiplied; drawn over the panel it is the straight colour.
            ImVec4 c = ImGui::ColorConvertU32ToFloat4(fill);
            // Dividing by alpha undoes the premultiplication: a channel of 0.8 stored as 0.176 at
            // alpha 0.22 becomes 0.8 again. An alpha of zero is left alone to avoid dividing by
            // it.
            if (c.w > 0) c.x /= c.w, c.y /= c.w, c.z /= c.w;
            dl->AddRectFilled(start, end, ImGui::ColorConvertFloat4ToU32(c), 6);
        } else if (ImGui::IsItemHovered()) {
            dl->AddRectFilled(start, end, ImGui::GetColorU32(ImGuiCol_HeaderHovered, 0.5f), 6);
        }
        dl->PushClipRect(start, end, true);
        dl->AddText(ImVec2(start.x + 8, start.y + 5), p.text, label.text.c_str());
        dl->AddText(ImVec2(start.x + 8, start.y + 5 + h_text + ImGui::GetStyle().ItemSpacing.y * 0.5f), p.muted,
                    second.text.c_str());
        dl->PopClipRect();
        // Scrolls only when the selected row is wholly out of view, as when the arrow keys move
        // past the edge; a partly visible row stays where it is.
        if (selected && hits.size() > 1 && !ImGui::IsRectVisible(start, end)) ImGui::SetScrollHereY(0.5f);
        ImGui::PopID();
    }
    return clicked;
}

// Draws the topics of the model kModelId. Clicks are only noted in the loop and applied after it,
// so the page behind shown does not change while rows are still compared with it.
void catalog_tree(AppState& s, const Palette& p) {
    const std::optional<CapabilityRef> marker = std::move(s.opened_capability);
    // A moved-from optional still holds a value, hence the reset. Taking the marker out makes it
    // act for one frame: it opens the topic and scrolls to the row, and afterwards the user can
    // fold the topic again.
    s.opened_capability.reset();
    const CapabilityPage* shown = s.page();
    std::optional<std::string> picked;
    bool overview = false;
    for (const IndexModel& m : catalog_index()) {
        if (m.id != kModelId) continue;
        const std::string all = "Overview · " + std::to_string(m.capability_count()) + " capabilities";
        if (link(all, p.accent)) overview = true;
        for (const IndexTopic& t : m.topics) {
            bool open_now = false;
            if (marker && marker->model == m.id)
                for (const CapabilityTriple& c : t.caps) open_now |= c[0] == marker->key;
            if (open_now) ImGui::SetNextItemOpen(true);
            ImGui::PushID(m.id.c_str());
            bool open;
            {
                FontScope f(Family::Proportional, 13.5f);
                ImGui::PushStyleColor(ImGuiCol_Text, p.muted);
                // The arrow and its padding take part of the row, so the name gets only what is
                // left.
                const float room = ImGui::GetContentRegionAvail().x - ImGui::GetTreeNodeToLabelSpacing();
                const CutText heading = cut_to_width(t.name, room, current_font_advance());
                // ImGui takes the ID from the "###" onwards, so a topic keeps its open state when
                // another panel width cuts its visible name differently.
                open = ImGui::TreeNodeEx((heading.text + "###" + t.name).c_str(), ImGuiTreeNodeFlags_SpanAvailWidth);
                ImGui::PopStyleColor();
                if (cut_row_hovered(heading)) ImGui::SetTooltip("%s", t.name.c_str());
            }
            ImGui::PopID();
            // A closed node pushes nothing on the ID stack, so TreePop must be reached only for
            // open ones.
            if (!open) continue;
            FontScope f(Family::Proportional, 13.5f);
            const Advance advance = current_font_advance();
            for (const CapabilityTriple& c : t.caps) {
                const bool selected = shown && shown->key == c[0];
                ImGui::PushID(c[0].c_str());
                // Cut with "…" at the panel's edge, whole in the tooltip.
                const CutText row = cut_to_width(c[1], ImGui::GetContentRegionAvail().x, advance);
                if (ImGui::Selectable((row.text + "###row").c_str(), selected)) picked = c[0];
                if (cut_row_hovered(row)) ImGui::SetTooltip("%s", c[1].c_str());
                // The scroll position refers to the row just submitted, so this has to follow the
                // Selectable.
                if (selected && marker && marker->key == c[0]) ImGui::SetScrollHereY(0.5f);
                ImGui::PopID();
            }
            ImGui::TreePop();
        }
    }
    if (picked) {
        open_capability(s, kModelId, *picked, true);
        s.opened_capability.reset();  // the tree shows it already; no scrolling next frame
    }
    if (overview) show_overview(s, kModelId);
}

}  // namespace

void side_panel(AppState& s, const Palette& p) {
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 5));
    // The focus call applies to the next widget, so it stands before the input box. Clearing the
    // flag makes the request happen once.
    if (s.focus_search) {
        ImGui::SetKeyboardFocusHere();
        s.focus_search = false;
    }
    const bool changed = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &s.query);
    ImGui::PopStyleVar();
    // Both queries refer to the last submitted item, so they are read before another widget
    // follows.
    const bool active = ImGui::IsItemActive();
    const bool deactivated = ImGui::IsItemDeactivated();
    // A changed query brings a new hit list, so the selection returns to the top.
    if (changed) s.hit_index = 0;
    const std::vector<SearchHit> hits = search_hits(s.query, kHitLimit);
    if (active) {
        // Comparing hit_index + 1 with the size also works for an empty list, where size() - 1
        // would wrap around.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow)) && s.hit_index + 1 < hits.size()) ++s.hit_index;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow)) && s.hit_index > 0) --s.hit_index;
    }
    // Escape ends the editing in the toolkit, so it is seen on the frame the box lets go.
    if ((active || deactivated) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        s.query.clear();
        // While editing, the toolkit holds its own copy of the text, which clearing s.query alone
        // would not empty.
        if (ImGuiInputTextState* st = ImGui::GetInputTextState(ImGui::GetItemID())) st->ClearText();
    }
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
    std::optional<std::string> open_key;
    // A single-line input lets go on Enter, so the key counts only on the frame of deactivation;
    // Enter pressed elsewhere opens nothing. The bounds check covers an empty list.
    if (deactivated && enter && s.hit_index < hits.size()) open_key = hits[s.hit_index].key;
    gap(6);
    // EndChild is due whatever BeginChild returns, so the result is not tested.
    ImGui::BeginChild("##side_list", ImVec2(0, 0), false);
    if (!blank(s.query) && hits.empty()) {
        text_wrapped(p.muted, "Nothing matches. Try fewer or shorter words.");
    } else if (!blank(s.query)) {
        // A click replaces a key chosen with Enter on the same frame.
        if (int clicked = hit_list(s, hits, p); clicked >= 0) open_key = hits[std::size_t(clicked)].key;
    } else {
        catalog_tree(s, p);
    }
    ImGui::EndChild();
    if (open_key) open_capability(s, kModelId, *open_key, true);
}

}  // namespace desk
