/*
 * Draws the two outcomes of a question asked in words: the notice for one that was not read, and
 * the "Read as" section for one that was. The sections take the state as const and return the
 * capability whose link was clicked, which leaves the opening of it to the caller. Both build
 * their links through one helper, from pointers to hits owned by the notice or the reading. A hit
 * and a page count as the same only when model and key both agree.
 */
#include "app/question_sections.h"

#include <algorithm>

#include "app/frame.h"
#include "app/widgets.h"
#include "data/catalog.h"
#include "qn/unicode/unicode.h"

namespace desk {

namespace {

bool is_page(const SearchHit& h, std::string_view model_id, std::string_view key) {
    return h.model_id == model_id && h.key == key;
}

// A page without an entry belongs to kModelId, the same fallback the page head uses.
std::string_view page_model(const CapabilityPage& page) { return page.entry ? std::string_view(page.entry->id) : kModelId; }

void your_question(const AppState& s, const Palette& p) {
    FontScope f(Family::MathIt, text_size::Body);
    text_wrapped(p.muted, "Your question: " + std::string(qn::unicode::trim_white_space(s.ask)));
}

// A row that wraps: a muted lead, then one link per hit; the clicked hit.
std::optional<CapabilityRef> link_row(const char* lead, const std::vector<const SearchHit*>& hits,
                                      std::string_view page_model_id, const Palette& p) {
    std::optional<CapabilityRef> picked;
    WrapRow row;
    row.next(ImGui::CalcTextSize(lead).x);
    text_coloured(p.muted, lead);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SearchHit& h = *hits[i];
        // The model is named only when it differs from the page's; an empty page_model_id
        // therefore names it for each hit that has a model id.
        const std::string text = h.model_id == page_model_id ? h.label : h.label + " (" + h.model_display + ")";
        // The width asked for is capped at the room available, so a label longer than a whole row
        // does not ask for more than a row can give.
        row.next(std::min(ImGui::CalcTextSize(text.c_str()).x, ImGui::GetContentRegionAvail().x));
        // The position makes the id unique when hits from two models share a key: "0mean" and
        // "1mean".
        const std::string id = std::to_string(i) + h.key;
        if (link(text, p.accent, id.c_str())) picked = CapabilityRef{h.model_id, h.key};
    }
    return picked;
}

}  // namespace

std::string read_values_line(const std::vector<ReadValue>& values) {
    if (values.empty()) return "";
    std::string line = "Read from the question: ";
    // Lists are written without brackets, so a comma between values would run them together.
    const bool lists = std::any_of(values.begin(), values.end(), [](const ReadValue& v) {
        return v.value.find(',') != std::string::npos;
    });
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ReadValue& v = values[i];
        // One value with a comma switches the whole line to semicolons: x = "1, 2" and n = "3"
        // give "x = 1, 2; n = 3".
        if (i) line += lists ? "; " : ", ";
        line += v.name + " = " + v.value;
        if (!v.unit.empty()) line += " " + v.unit;
    }
    return line + ".";
}

// The reading's own hit comes first, then the alternatives in their order. The pointers lead into
// the reading, so they hold only as long as it is neither changed nor destroyed.
std::vector<const SearchHit*> other_readings(const QuestionReading& reading, std::string_view model_id,
                                             std::string_view key) {
    std::vector<const SearchHit*> out;
    if (!is_page(reading.hit, model_id, key)) out.push_back(&reading.hit);
    for (const SearchHit& h : reading.alternatives)
        if (!is_page(h, model_id, key)) out.push_back(&h);
    return out;
}

// Needs a notice that stays alive during the call. Without hits it shows the message alone and
// returns nothing.
std::optional<CapabilityRef> question_section(const AppState& s, const UnreadQuestion& notice, const Palette& p) {
    ImGui::PushID("unread");
    text_styled(Family::Bold, text_size::Body, p.text, "Not read");
    your_question(s, p);
    text_wrapped(p.bad, notice.message);
    std::optional<CapabilityRef> picked;
    if (!notice.hits.empty()) {
        std::vector<const SearchHit*> hits;
        for (const SearchHit& h : notice.hits) hits.push_back(&h);
        // Every closest capability names its model, whatever the page shows.
        picked = link_row("Closest capabilities:", hits, std::string_view(), p);
    }
    ImGui::PopID();
    return picked;
}

bool page_shows_reading(const AppState& s, const CapabilityPage& page) {
    // capability_page dereferences s.reading once this function returns true, so the test for a
    // reading has to stay.
    if (!s.reading || !s.reading_capability) return false;
    const std::string_view model = page_model(page);
    // Being among the reading's capabilities is not enough: a page reached in another way, with
    // reading_capability naming a different one, does not show the section.
    if (s.reading_capability->model != model || s.reading_capability->key != page.key) return false;
    if (is_page(s.reading->hit, model, page.key)) return true;
    for (const SearchHit& h : s.reading->alternatives)
        if (is_page(h, model, page.key)) return true;
    return false;
}

std::optional<CapabilityRef> reading_section(const AppState& s, const QuestionReading& reading,
                                             const CapabilityPage& page, const Palette& p) {
    ImGui::PushID("reading");
    const std::string_view model = page_model(page);
    // False when the page is one of the alternatives. The title is then marked "(your choice)",
    // and the message and values, which go with the reading's own capability, are left out.
    const bool own = is_page(reading.hit, model, page.key);
    {
        WrapRow row;
        FontScope f(Family::Bold, text_size::Body);
        row.next(ImGui::CalcTextSize("Read as:").x);
        text_coloured(p.text, "Read as:");
        row.next(std::min(ImGui::CalcTextSize(page.title.c_str()).x, ImGui::GetContentRegionAvail().x));
        text_wrapped(p.accent, page.title);
        if (!own) {
            FontScope body(Family::Proportional, text_size::Body);
            row.next(ImGui::CalcTextSize("(your choice)").x);
            text_coloured(p.muted, "(your choice)");
        }
    }
    your_question(s, p);
    // The message is shown only for a reading that was not answered.
    if (own && !reading.answered && !reading.message.empty()) text_wrapped(p.bad, reading.message);
    if (own && !reading.values.empty()) text_wrapped(p.muted, read_values_line(reading.values));
    std::optional<CapabilityRef> picked;
    // On an alternative's page the list starts with the reading's own capability, which gives the
    // user a way back to it.
    if (const auto others = other_readings(reading, model, page.key); !others.empty())
        picked = link_row("Or read as:", others, model, p);
    ImGui::PopID();
    return picked;
}

}  // namespace desk
