// The per-frame update and the panels it lays out. Each panel draws from the AppState and
// changes it or calls an action; none keeps state of its own.
#pragma once

#include <string_view>

#include "app/app_state.h"
#include "app/theme.h"

namespace desk {

// One frame: worker results, global keys, then the top, side and central panels and the About
// window. The window shell calls it between ImGui::NewFrame and ImGui::Render.
void app_update(AppState& s);

// Ctrl+K and Ctrl+Enter are taken out of the input before any widget sees them: the shell
// calls this for each key event and drops the event when it returns true.
enum class Shortcut { None, FocusSearch, Compute };
Shortcut shortcut_of(int key, bool ctrl);
void apply_shortcut(AppState& s, Shortcut shortcut);

// The ask box's hint ends in a question this model reads and answers.
inline constexpr std::string_view kAskHint =
    "Ask in words, e.g. What are the binary metrics for TP = 40, FP = 10, FN = 5 and TN = 45?";
inline constexpr std::string_view kAskHintQuestion = kAskHint.substr(kAskHint.find("e.g. ") + 5);

void top_bar(AppState& s, const Palette& p);
void side_panel(AppState& s, const Palette& p);
void central_panel(AppState& s, const Palette& p);
void model_overview(AppState& s, const Palette& p, std::string_view model_id);
void capability_page(AppState& s, CapabilityPage& page, const Palette& p);
void outcome_section(const ComputeResult& r, const Palette& p);
void explanation_section(std::string_view text);
// Gives the room its figure cards offered, nothing when it drew none.
std::optional<FigureFit> figures_section(const CapabilityPage& page, const Palette& p, float width);
void about_window(const Palette& p);

// Vertical space of n points between the last item and the next.
void gap(float n);

}  // namespace desk
