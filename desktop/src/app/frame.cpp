/*
 * Draws one frame of the window with ImGui and passes input on to the actions on AppState.
 * app_update first takes in worker messages, then handles plain Enter, then lays out the top, side
 * and central panels so that they tile the viewport's work area, with the About window on top when
 * it is open. Widgets change the state directly, so a click can alter what the panels drawn later
 * in the same frame show. ImGui's style stacks are shared by all of this, so each push needs its
 * matching pop.
 */
#include "app/frame.h"

#include <algorithm>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/page_format.h"
#include "app/widgets.h"
#include "data/catalog.h"
#include "qn/unicode/unicode.h"

namespace desk {

namespace {

// Without bring-to-front on focus, a click in a panel does not cover the About window. As no
// settings are saved, the side panel's dragged width lasts for one run.
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// The panel's frame: fill, stroke (0: none), inner margin.
struct PanelLook {
    ImU32 fill, stroke;
    ImVec2 pad;
};

// The frame is read by Begin; popped right after it, so the widgets inside keep the theme's
// strokes.
void push_panel(const PanelLook& look) {
    ImGui::PushStyleColor(ImGuiCol_WindowBg, look.fill);
    ImGui::PushStyleColor(ImGuiCol_Border, look.stroke);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, look.pad);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, look.stroke ? 1.0f : 0.0f);
}

void pop_panel() {
    // The counts must equal the pushes in push_panel: three variables and two colours.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
}

}  // namespace

// ImGui has already added the item spacing below the last widget, so it is taken off again: with a
// spacing of 4, gap(6) moves the cursor by 2 and leaves 6 in all.
void gap(float n) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + n - ImGui::GetStyle().ItemSpacing.y); }

Shortcut shortcut_of(int key, bool ctrl) {
    // Enter without Ctrl is no shortcut here; app_update handles it, because it depends on whether
    // a widget is active.
    if (!ctrl) return Shortcut::None;
    if (key == 'k' || key == 'K') return Shortcut::FocusSearch;
    if (key == '\r') return Shortcut::Compute;
    return Shortcut::None;
}

void apply_shortcut(AppState& s, Shortcut shortcut) {
    if (shortcut == Shortcut::FocusSearch) s.focus_search = true;
    if (shortcut == Shortcut::Compute) start_compute(s);
}

namespace {

// The ask box and its button. Enter asks even while a question runs: the newer one supersedes it.
void ask_box(AppState& s, const Palette& p) {
    ImGui::SameLine(0, 10);
    // Leaves room for the buttons to the right, with a lower bound of 90: 800 points available
    // give 540, while 300 give 160 - 70 = 90.
    const float w = std::max(ImGui::GetContentRegionAvail().x - 190, 160.0f) - 70;
    ImGui::SetNextItemWidth(w);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 5));
    ImGui::InputTextWithHint("##ask", kAskHint.data(), &s.ask);
    ImGui::PopStyleVar();
    // The field also loses its active state on Tab or a click elsewhere, so the key test is what
    // tells Enter from those.
    const bool entered = ImGui::IsItemDeactivated() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
    ImGui::SameLine();
    // This disables the button alone. Enter still gets through, and run_question itself ignores a
    // blank text.
    ImGui::BeginDisabled(s.asking || qn::unicode::trim_white_space(s.ask).empty());
    const bool clicked = ImGui::Button("Ask");
    ImGui::EndDisabled();
    if (s.asking) {
        ImGui::SameLine();
        spinner(p.accent);
    }
    if (clicked || entered) run_question(s);
}

}  // namespace

void top_bar(AppState& s, const Palette& p) {
    {
        FontScope f(Family::Bold, 19);
        ImGui::PushStyleColor(ImGuiCol_Text, p.accent);
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, ImGui::GetStyle().FramePadding.y));
        if (ImGui::Button("QOBRIN")) {
            go_home(s);
        }
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(2);
    }
    // Refers to the last widget drawn, so it must stay ahead of ask_box.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Home");
    ask_box(s, p);
    // The right-hand group, laid out from the right: About at the far end, the theme switch
    // to its left.
    const char* theme_label = s.dark ? "☀ Light" : "☾ Dark";
    const ImGuiStyle& st = ImGui::GetStyle();
    // Button widths are worked out as ImGui does, text plus padding on both sides, because the
    // positions are needed before the buttons are drawn.
    const float about_w = ImGui::CalcTextSize("About").x + 2 * st.FramePadding.x;
    const float theme_w = ImGui::CalcTextSize(theme_label).x + 2 * st.FramePadding.x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine(right - about_w - st.ItemSpacing.x - theme_w);
    if (ImGui::Button(theme_label)) {
        // The flag flips first, as apply_theme reads it. The palette p was chosen before the
        // click, so the panels keep the old colours until the next frame.
        switch_theme(s);
        apply_theme(ImGui::GetStyle(), s.dark);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Switch theme");
    ImGui::SameLine(right - about_w);
    if (ImGui::Button("About")) s.about_open = true;
}

void about_window(const Palette& p) {
    {
        FontScope f(Family::Bold, 24);
        text_wrapped(p.accent, window_title());  // wider than the window's 420 points
    }
    // A string_view need not end in a null character, so its length is passed along.
    ImGui::Text("Version %.*s", int(kAppVersion.size()), kAppVersion.data());
    ImGui::TextUnformatted(catalog_line(catalog_index()).c_str());
    gap(6);
    text_wrapped(p.text, "Everything is computed on this computer. The app makes no network connection.");
    gap(6);
    FontScope f(Family::Proportional, text_size::Small);
    text_wrapped(p.text, "Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result · Esc clear the search");
}

void app_update(AppState& s) {
    // Done before anything reads the page, since an answered question may replace it.
    drain_results(s);
    const Palette& p = palette_of(s.dark);

    // Plain Enter computes when no widget holds the keyboard; the presses stay in the input.
    const bool focused = ImGui::GetActiveID() != 0;
    const int enter = ImGui::GetKeyIndex(ImGuiKey_Enter), pad_enter = ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter);
    // Repeats are let through, so a held Enter calls start_compute again and again; that function
    // merges them into one waiting start.
    if (!focused && s.page() && (ImGui::IsKeyPressed(enter, true) || ImGui::IsKeyPressed(pad_enter, true)))
        start_compute(s);

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Top panel.
    // The product name at 19 points sets the row's height.
    const float top_h = 19 + 2 * ImGui::GetStyle().FramePadding.y + 18;
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(ImVec2(vp->WorkSize.x, top_h));
    push_panel({p.panel, p.border, ImVec2(14, 9)});
    ImGui::Begin("##top_panel", nullptr, kPanelFlags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
    pop_panel();
    top_bar(s, p);
    ImGui::End();

    // Side panel: 330 wide at first, dragged between 250 and 560.
    const float body_h = std::max(vp->WorkSize.y - top_h, 1.0f);
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x, vp->WorkPos.y + top_h));
    ImGui::SetNextWindowSize(ImVec2(330, body_h), ImGuiCond_Once);
    // The smallest and largest height are the same, which leaves just the width to drag and makes
    // the panel follow the window's height.
    ImGui::SetNextWindowSizeConstraints(ImVec2(250, body_h), ImVec2(560, body_h));
    push_panel({p.panel, p.border, ImVec2(12, 12)});
    ImGui::Begin("##side_panel", nullptr, kPanelFlags | ImGuiWindowFlags_NoScrollbar);
    pop_panel();
    // Read after Begin has applied a drag, so the central panel starts at the side panel's edge in
    // the same frame.
    const float side_w = ImGui::GetWindowWidth();
    side_panel(s, p);
    ImGui::End();

    // Central panel.
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + side_w, vp->WorkPos.y + top_h));
    ImGui::SetNextWindowSize(ImVec2(std::max(vp->WorkSize.x - side_w, 1.0f), body_h));
    push_panel({p.background, 0, ImVec2(20, 14)});
    ImGui::Begin("##central_panel", nullptr, kPanelFlags | ImGuiWindowFlags_NoResize);
    pop_panel();
    central_panel(s, p);
    ImGui::End();

    if (s.about_open) {
        // Begin sets this to false when the close button is clicked, and the state takes it over
        // below. End is called even if Begin returns false, as ImGui requires for windows.
        bool open = true;
        const std::string title = "About " + window_title();
        ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Appearing);
        ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.35f),
                                ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        ImGui::PushStyleColor(ImGuiCol_Border, s.dark ? rgb(0x3c3c3c) : rgb(0xbebebe));
        if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings))
            about_window(p);
        ImGui::End();
        ImGui::PopStyleColor();
        s.about_open = open;
    }
}

}  // namespace desk
