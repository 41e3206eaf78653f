// The central panel: the page column, the model overview, and the capability page with its
// head, inputs, outcome, explanation and figures.
#include <algorithm>
#include <cmath>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/frame.h"
#include "app/page_format.h"
#include "app/question_sections.h"
#include "app/widgets.h"
#include "data/catalog.h"
#include "formula/formula_widget.h"
#include "qn/formula/formula_tree.h"
#include "qn/json/json.h"

namespace desk {

namespace {

constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kComputeFill = rgb(0xe0306f);

void section_label(const Palette& p, std::string_view text) { text_styled(Family::Bold, 11.5f, p.muted, text); }

void small_text(ImU32 colour, std::string_view text) {
    FontScope f(Family::Proportional, text_size::Small);
    text_wrapped(colour, text);
}

// Draws what is known of the capability before any input. A page without an entry is looked up
// under kModelId, and one without cap_data ends after its title.
void head_card(const CapabilityPage& page, const Palette& p) {
    Box card(card_look(p));
    const IndexModel* model = find_index_model(catalog_index(), page.entry ? page.entry->id : kModelId);
    section_label(p, (model ? model->display : std::string(kModelId)) + " · " + page.topic);
    text_styled(Family::Bold, 24, p.text, page.title);
    const CapData* d = page.cap_data;
    if (!d) return;
    if (!d->eq.empty() || d->math) {
        gap(4);
        Box formula({p.inset, p.border, 8, ImVec2(14, 10)});
        formula_widget(*d, p);
    }
    if (!d->purpose.empty()) {
        gap(4);
        text_wrapped(p.text, d->purpose);
    }
    if (!d->conditions.empty()) {
        gap(4);
        section_label(p, "Holds when");
        for (std::size_t i = 0; i < d->conditions.size(); ++i) {
            // A tree the check rejects is shown as the condition's text.
            const qn::Json* tree = i < d->cond_math.size() && d->cond_math[i] ? &*d->cond_math[i] : nullptr;
            // check_formula_tree gives a true value for a tree it rejects, so the pointer is
            // cleared on true, not on false.
            if (tree && qn::check_formula_tree(*tree)) tree = nullptr;
            condition_row(p.text, p.accent, tree, d->conditions[i]);
        }
    }
}

std::string row_entry(const InputRow& r) { return r.name + " — " + r.label; }

// Enter in an editor ends its editing: the frame it lets go with Enter pressed computes.
bool entered_after_edit() {
    // Both calls read ImGui's last item, so this must run directly after the editor it asks about,
    // before a tooltip or another widget is submitted.
    return ImGui::IsItemDeactivated() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                          ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
}

// Draws one input and writes edits straight into the row. Returns true in the frame where Enter
// ended the editing of its value or unit; a combo row never asks for a compute.
bool input_row(InputRow& row, std::size_t position, const std::optional<std::string>& focus, const Palette& p) {
    bool compute = false;
    // Rows share the widget labels "##choice", "##value" and "##unit", so the pushed row index and
    // name are what keep their ImGui ids apart. Both are popped at the end, and an early return in
    // between would unbalance the id stack.
    ImGui::PushID(int(position));
    ImGui::PushID(row.name.c_str());
    {
        WrapRow wrap;
        FontScope mono(Family::Mono, text_size::Monospace);
        wrap.next(ImGui::CalcTextSize(row.name.c_str()).x);
        text_coloured(p.accent, row.name);
    }
    {
        ImGui::SameLine();
        FontScope f(Family::Proportional, text_size::Small);
        const std::string label = row.label + (row.required ? "" : " (optional)");
        text_wrapped(p.muted, label);
    }
    // A kind_unit of "1" counts as no unit, like an empty one: the row gets no unit field and the
    // value takes its room.
    const bool has_unit = !row.kind_unit.empty() && row.kind_unit != "1";
    const float u = has_unit ? 96.0f : 0.0f;
    // With 300 points left, a row with a unit gives the value 300 - 96 - 8 = 196; the floor of 60
    // keeps the field usable in a narrow cell.
    const float e = std::max(ImGui::GetContentRegionAvail().x - u - 8, 60.0f);
    const char* empty_text = row.required ? "— choose —" : "— default —";
    if (row.widget_type == "boolean" || row.widget_type == "choice") {
        std::vector<std::string> choices = row.widget_type == "boolean" ? std::vector<std::string>{"true", "false"} : row.choices;
        ImGui::SetNextItemWidth(e);
        if (ImGui::BeginCombo("##choice", row.value_text.empty() ? empty_text : row.value_text.c_str())) {
            // An empty value_text means nothing is chosen. An optional row can return to that
            // through this entry; a required row has no such entry, so a choice once made can only
            // be swapped for another.
            if (!row.required && ImGui::Selectable("— default —", row.value_text.empty())) row.value_text.clear();
            for (const std::string& c : choices)
                if (ImGui::Selectable(c.c_str(), c == row.value_text)) row.value_text = c;
            ImGui::EndCombo();
        }
    } else {
        const char* hint = row.widget_type == "vector"   ? "e.g. 1, 2, 3"
                           : row.widget_type == "matrix" ? "e.g. [[1, 2], [3, 4]]"
                           : row.required                ? ""
                                                         : "leave empty for the default";
        FontScope mono(Family::Mono, text_size::Monospace);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 4));
        // ImGui gives the focus to the next widget submitted, so this has to come before the value
        // field. Combo rows do not take part in the focus request.
        if (focus && *focus == row.name) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(e);
        ImGui::InputTextWithHint("##value", hint, &row.value_text);
        // Asked here, while the value field is still the last item; the unit field below adds its
        // own answer to the same flag.
        compute |= entered_after_edit();
        if (has_unit) {
            ImGui::SameLine();
            ImGui::SetNextItemWidth(84);
            ImGui::InputText("##unit", &row.unit_text);
            compute |= entered_after_edit();
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Unit (any unit of the same kind, e.g. %s)", row.kind_unit.c_str());
        }
        ImGui::PopStyleVar();
    }
    ImGui::PopID();
    ImGui::PopID();
    return compute;
}

// What the user asked for while the card was drawn. The widgets only set these flags, and
// capability_page acts on them once the whole page is laid out.
struct PageRequests {
    bool compute = false, reset = false;
};

// Lets the user pick which quantity to find. The choice is stored in form.target, and inputs_card,
// which calls this before it gathers its rows, leaves that row out in the same frame.
void target_selector(CapabilityPage& page) {
    CapabilityForm& form = page.form;
    WrapRow wrap;
    {
        FontScope f(Family::Bold, text_size::Body);
        wrap.next(ImGui::CalcTextSize("Find").x);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Find");
    }
    const float w = std::min(ImGui::GetContentRegionAvail().x - 8, 460.0f);
    wrap.next(w);
    std::string shown;
    if (form.target) {
        // The bare target name is the fallback for a target that matches no row; otherwise the
        // closed combo shows the same "name — label" text as its entries.
        shown = *form.target;
        for (const InputRow& r : form.rows)
            if (r.name == *form.target) shown = row_entry(r);
    }
    ImGui::SetNextItemWidth(w);
    // The page key is part of the id, so the combo of one capability does not share ImGui state
    // with that of another.
    ImGui::PushID(page.key.c_str());
    if (ImGui::BeginCombo("##target", shown.c_str())) {
        for (const InputRow& r : form.rows)
            if (ImGui::Selectable(row_entry(r).c_str(), form.target && *form.target == r.name)) form.target = r.name;
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

void inputs_card(CapabilityPage& page, const std::optional<std::string>& focus, const Palette& p, PageRequests& req) {
    Box card(card_look(p));
    CapabilityForm& form = page.form;
    text_styled(Family::Bold, 17, p.text, "Compute");
    small_text(p.muted, form.target_choosable
                            ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
                            : "Fill in the inputs (prefilled with a worked example), then press Compute.");
    gap(6);
    if (form.target_choosable) {
        target_selector(page);
        gap(4);
    }
    // Holds indexes into form.rows, not positions on the screen. With rows a, b, c and target b it
    // is {0, 2}, so c keeps index 2 and with it its widget ids when the target changes.
    std::vector<std::size_t> visible;
    for (std::size_t i = 0; i < form.rows.size(); ++i)
        if (!form.target || form.rows[i].name != *form.target) visible.push_back(i);
    const int n = input_grid_columns(ImGui::GetContentRegionAvail().x);
    {
        Grid grid(n, 12);
        // The second test ends a last row that is not full: five inputs in two columns make rows
        // of 2, 2 and 1.
        for (std::size_t at = 0; at < visible.size(); at += std::size_t(n)) {
            for (int i = 0; i < n && at + std::size_t(i) < visible.size(); ++i) {
                grid.cell(i);
                const std::size_t r = visible[at + std::size_t(i)];
                // The |= always evaluates input_row, so the remaining rows are still drawn after
                // one has asked for a compute; a short-circuiting || would skip them for that
                // frame.
                req.compute |= input_row(form.rows[r], r, focus, p);
            }
            grid.end_row(4);
        }
    }
    gap(6);
    WrapRow wrap;
    {
        FontScope f(Family::Bold, text_size::Body);
        const float w = std::max(110.0f, ImGui::CalcTextSize("Compute").x + 20);
        wrap.next(w);
        // The same fill for all three states keeps the button's colour steady under the mouse. The
        // four colours pushed here are matched by PopStyleColor(4) below.
        ImGui::PushStyleColor(ImGuiCol_Button, kComputeFill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kComputeFill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, kComputeFill);
        ImGui::PushStyleColor(ImGuiCol_Text, kWhite);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        // Only this button is disabled while the page is busy; the fields and Reset stay active.
        ImGui::BeginDisabled(page.busy);
        if (ImGui::Button("Compute", ImVec2(w, 30))) req.compute = true;
        ImGui::EndDisabled();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(4);
        // Without the flag ImGui reports a disabled item as not hovered, and the tooltip would
        // vanish while the page is busy.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("Enter");
    }
    const float rw = std::max(80.0f, ImGui::CalcTextSize("Reset").x + 20);
    wrap.next(rw);
    if (ImGui::Button("Reset", ImVec2(rw, 30))) req.reset = true;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the worked example");
    if (page.busy) {
        wrap.next(ImGui::GetTextLineHeight() + 2);
        spinner(p.accent);
    }
    FontScope f(Family::Proportional, text_size::Small);
    const char* note = "Runs on this computer, offline.";
    wrap.next(ImGui::CalcTextSize(note).x);
    ImGui::AlignTextToFramePadding();
    text_coloured(p.muted, note);
}

}  // namespace

// Draws the page from top to bottom and gathers clicks on the way: the reading, the head, the
// inputs, the outcome, the explanation and the figures. Changes that the clicks ask for are made
// at the end, after the last section has used the page.
void capability_page(AppState& s, CapabilityPage& page, const Palette& p) {
    const std::optional<std::string> focus = std::move(s.first_empty_input);
    // A moved-from optional still counts as holding a value, so it is reset by hand. This makes
    // the focus request last one frame; otherwise the field would grab the keyboard again in each
    // frame.
    s.first_empty_input.reset();
    std::optional<CapabilityRef> other_reading;
    if (page_shows_reading(s, page)) {
        {
            Box card(card_look(p));
            other_reading = reading_section(s, *s.reading, page, p);
        }
        gap(10);
    }
    head_card(page, p);
    gap(10);
    PageRequests req;
    inputs_card(page, focus, p, req);
    gap(10);
    if (page.result) {
        {
            Box card(card_look(p));
            outcome_section(*page.result, p);
        }
        gap(10);
        // The explanation gets its own card, and only under a solved result that carries one.
        if (page.result->solved && page.result->explanation) {
            {
                Box card(card_look(p));
                explanation_section(*page.result->explanation);
            }
            gap(10);
        }
    }
    // The room is measured while the figures are drawn, so a changed fit is known only now. When
    // note_figure_fit returns true another frame is requested; a page without figures reports no
    // fit and skips this.
    if (std::optional<FigureFit> fit = figures_section(page, p, ImGui::GetContentRegionAvail().x))
        if (note_figure_fit(s, *fit, ImGui::GetTime())) request_frame();
    // Puts back the example values, the example units and the default target, all before
    // start_compute below, so that a reset computes the worked example and not the old inputs.
    if (req.reset) {
        for (InputRow& r : page.form.rows) {
            r.value_text = r.example_value;
            r.unit_text = r.example_unit;
        }
        page.form.target = page.form.default_target;
    }
    if (req.compute || req.reset) start_compute(s);
    // Comes last because it may lead to another page, and nothing after it touches this one.
    if (other_reading) open_from_reading(s, other_reading->model, other_reading->key);
}

// Centres a column of limited width in the panel and draws the unread question's notice, if there
// is one, above the current view. The window's own rectangles are changed for the time of the
// body, so each path through here must reach the lines that restore them.
void central_panel(AppState& s, const Palette& p) {
    if (s.scroll_to_top) {
        ImGui::SetScrollY(0);
        s.scroll_to_top = false;
    }
    const PageColumn col = page_column(ImGui::GetContentRegionAvail().x);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + col.margin);
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // The page body is exactly the column's width.
    const float saved_work = w->WorkRect.Max.x, saved_content = w->ContentRegionRect.Max.x;
    const float right = ImGui::GetCursorScreenPos().x + col.width;
    // ImGui derives the remaining width and the wrapping edge from these rectangles. Moving only
    // the cursor would set the left margin but let the body run on to the panel's right edge.
    w->WorkRect.Max.x = w->ContentRegionRect.Max.x = right;
    ImGui::BeginGroup();
    if (s.unread) {
        std::optional<CapabilityRef> picked;
        {
            Box card(card_look(p));
            picked = question_section(s, *s.unread, p);
        }
        gap(10);
        // Acted on only after the card is closed, because the reset destroys the notice that
        // question_section draws from.
        if (picked) {
            s.unread.reset();
            open_capability(s, picked->model, picked->key, true);
        }
    }
    switch (s.view.kind) {
    case ViewKind::Home: model_overview(s, p, kModelId); break;
    case ViewKind::ModelOverview: model_overview(s, p, s.view.model); break;
    case ViewKind::Page: capability_page(s, *s.view.page, p); break;
    }
    ImGui::EndGroup();
    // Restored so that whatever is laid out later in this window gets the full width again.
    w->WorkRect.Max.x = saved_work;
    w->ContentRegionRect.Max.x = saved_content;
    // ImGui has already added ItemSpacing.y after the group, so the dummy makes up the rest of 24
    // points: with a spacing of 8 it is 16 high.
    ImGui::Dummy(ImVec2(1, 24 - ImGui::GetStyle().ItemSpacing.y));
}

// Draws the model's summary and one card of capability links for each topic. An id that the
// catalog index does not hold draws nothing.
void model_overview(AppState& s, const Palette& p, std::string_view model_id) {
    const IndexModel* m = find_index_model(catalog_index(), model_id);
    if (!m) return;
    {
        Box card(card_look(p));
        section_label(p, m->field);
        text_styled(Family::Bold, 26, p.text, m->display);
        text_wrapped(p.muted, m->summary);
        small_text(p.accent, std::to_string(m->capability_count()) + " capabilities in " + std::to_string(m->topics.size()) +
                                 " topics · model version " + m->version);
    }
    gap(10);
    const int n = overview_columns(ImGui::GetContentRegionAvail().x);
    // The click is kept until the grid is finished, so the view does not change while its cards
    // are still being drawn.
    std::optional<std::string> picked;
    {
        Grid grid(n, 8);
        for (std::size_t at = 0; at < m->topics.size(); at += std::size_t(n)) {
            for (int i = 0; i < n && at + std::size_t(i) < m->topics.size(); ++i) {
                grid.cell(i);
                const IndexTopic& t = m->topics[at + std::size_t(i)];
                Box card(card_look(p));
                text_styled(Family::Bold, 15, p.text, t.name);
                gap(2);
                // Link ids are capability keys; the topic name in front keeps them apart should a
                // key be listed under two topics.
                ImGui::PushID(t.name.c_str());
                for (const CapabilityTriple& c : t.caps)
                    if (link(c[1], p.accent, c[0].c_str())) picked = c[0];
                ImGui::PopID();
            }
            grid.end_row(6);
        }
    }
    if (picked) open_capability(s, model_id, *picked, true);
}

// Shows a result either as a message, when it is not solved, or as one box per value followed by
// the heading, the assumptions and the time. The displayed text may be shortened, so the tooltip
// and Copy use the exact one.
void outcome_section(const ComputeResult& r, const Palette& p) {
    text_styled(Family::Bold, 17, r.solved ? p.good : p.bad, outcome_title(r.outcome));
    if (!r.solved) {
        text_wrapped(p.text, r.message);
        return;
    }
    for (std::size_t i = 0; i < r.values.size(); ++i) {
        const ResultValue& v = r.values[i];
        ImGui::PushID(int(i));
        {
            Box box({p.inset, 0, 8, ImVec2(12, 8)});
            const std::string display = shown_display(v.display);
            const std::string unit = " " + v.unit;
            std::vector<Run> runs{{Family::Mono, 17, p.accent, v.name},
                                  {Family::Mono, 17, p.muted, " = "},
                                  {Family::Bold, 19, p.text, display}};
            if (!v.unit.empty()) runs.push_back({Family::Proportional, 16, p.text, unit});
            // The group turns the separate runs into a single ImGui item, so that the hover test
            // below covers the whole value and SameLine puts Copy beside all of it.
            ImGui::BeginGroup();
            // The 60 points held back leave room for the Copy button on the same line.
            runs_text(runs, ImGui::GetContentRegionAvail().x - 60);
            ImGui::EndGroup();
            if (ImGui::IsItemHovered()) {
                ImGui::BeginTooltip();
                ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40);
                ImGui::TextUnformatted(v.exact.c_str());
                ImGui::PopTextWrapPos();
                ImGui::EndTooltip();
            }
            ImGui::SameLine();
            // The unit string already starts with a space, giving for example "2.5 kg"; without
            // the test a value that has no unit would be copied with a trailing space.
            if (ImGui::Button("Copy")) ImGui::SetClipboardText((v.exact + (v.unit.empty() ? "" : unit)).c_str());
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copy every digit");
            if (!v.label.empty()) small_text(p.muted, v.label);
        }
        gap(2);
        ImGui::PopID();
    }
    if (!r.heading.empty()) small_text(p.muted, r.heading);
    if (!r.assumptions.empty()) {
        std::string joined;
        // The separator goes before each assumption but the first, as in "a; b; c".
        for (const std::string& a : r.assumptions) joined += (joined.empty() ? "" : "; ") + a;
        small_text(p.muted, "Assumes: " + joined);
    }
    small_text(p.muted, "Computed in " + format_elapsed(r.elapsed_ms) + " on this computer.");
}

// Takes its colour from the current ImGui style, as it is given no palette.
void explanation_section(std::string_view text) {
    text_styled(Family::Bold, 17, ImGui::GetColorU32(ImGuiCol_Text), "What this means");
    text_wrapped(ImGui::GetColorU32(ImGuiCol_Text), text);
}

std::optional<FigureFit> figures_section(const CapabilityPage& page, const Palette& p, float width) {
    if (page.figures.empty()) {
        // Said only once a solved result is there and no work is running, so the line does not
        // show while the page is still busy.
        if (page.result && page.result->solved && !page.busy) small_text(p.muted, "No figure is drawn for these inputs.");
        return std::nullopt;
    }
    section_label(p, "Figures for these inputs");
    const int n = figure_columns(width);
    // Framebuffer pixels per point; the lower bound keeps the divisions below from dividing by
    // zero.
    const float ppp = std::max(ImGui::GetIO().DisplayFramebufferScale.x, 0.01f);
    std::optional<FigureFit> fit;
    Grid grid(n, 8);
    for (std::size_t at = 0; at < page.figures.size(); at += std::size_t(n)) {
        for (int i = 0; i < n && at + std::size_t(i) < page.figures.size(); ++i) {
            grid.cell(i);
            const FigureView& f = page.figures[at + std::size_t(i)];
            Box card(card_look(p));
            text_styled(Family::Bold, 15, p.text, f.title);
            const FigureFit here{ImGui::GetContentRegionAvail().x, ppp};
            // The first card's room is the one reported to the caller, while each figure is sized
            // by the room of its own card.
            if (!fit) fit = here;
            if (!f.texture) {
                text_wrapped(p.bad, "This figure could not be drawn.");
            } else {
                // Without an image to tell its scale, the texture counts as one pixel per unit.
                const float scale = f.image ? f.image->scale : 1.0f;
                const ImageSize size = figure_display_size(f.texture->width, f.texture->height, scale, here);
                // On whole pixels, a texture drawn for its size is copied, not resampled.
                const ImVec2 at_px = ImGui::GetCursorScreenPos();
                // At 1.5 pixels per point, x = 10.3 is pixel 15.45; it is rounded to 15 and set
                // back to 10.0 points.
                ImGui::SetCursorScreenPos(ImVec2(std::round(at_px.x * ppp) / ppp, std::round(at_px.y * ppp) / ppp));
                ImGui::Image(f.texture->id, ImVec2(size.width, size.height));
            }
            if (!f.caption.empty()) small_text(p.muted, f.caption);
        }
        grid.end_row(8);
    }
    return fit;
}

}  // namespace desk
