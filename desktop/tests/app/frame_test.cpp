/*
 * Runs the interface frame by frame without a window: HeadlessGui draws app_update and feeds it
 * key presses, while HeldWorkers keeps computations back. One part compares the characters of the
 * catalog, the model manifest and the interface sources with the glyphs of the baked fonts. The
 * other follows shortcuts, Enter and arriving results through to the application state. A frame
 * both takes in waiting messages and draws, so the effect of a message is checked after the next
 * frame.
 */
#include "app/frame.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/held_workers.h"
#include "data/catalog.h"
#include "qn/embedded/model_manifest.h"
#include "qn/json/json.h"

namespace desk {
namespace {

// Uses the toolkit's own decoder, so the characters are the ones it would look up when drawing.
std::set<ImWchar> code_points(std::string_view text) {
    std::set<ImWchar> out;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, s, end);
        // Without this stop, a decoder that consumed nothing would keep the loop at the same place
        // for ever.
        if (n <= 0) break;
        s += n;
        // Control characters such as line breaks need no glyph. Above 0xFFFF the cast to ImWchar,
        // 16 bits by default, would cut the value down to a different character.
        if (c >= 0x20 && c <= 0xFFFF) out.insert(ImWchar(c));
    }
    return out;
}

// Gathers strings and member names at every depth. They are joined without separators, which does
// no harm because only the set of characters is used.
void collect(const qn::Json& v, std::string& out) {
    if (auto s = v.as_string()) out += *s;
    for (const qn::Json& e : v.items()) collect(e, out);
    if (v.is_object())
        for (const auto& [k, value] : v.members()) out += k, collect(value, out);
}

// The non-ASCII text of the interface's own sources: what its labels can show.
std::string interface_source_text() {
    // Whole files are read, code and comments included, so a character that occurs only in a
    // comment needs a glyph too. Folders below this one are not entered.
    std::string out;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QN_DESKTOP_SRC) / "app")) {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        out += ss.str();
    }
    return out;
}

TEST(Fonts, EveryCharacterTheWindowShowsHasAGlyphInItsFamily) {
    HeadlessGui gui;
    std::string catalog;
    for (const IndexModel& m : catalog_index()) {
        catalog += m.display + m.field + m.summary + m.version;
        for (const IndexTopic& t : m.topics) {
            catalog += t.name;
            for (const CapabilityTriple& c : t.caps) catalog += c[1];
        }
    }
    std::string manifest;
    auto parsed = qn::parse_json(qn::embedded_model_manifest());
    ASSERT_TRUE(parsed.ok());
    collect(parsed.value(), manifest);
    const std::string interface = interface_source_text();
    // An empty text would pass the glyph loop without checking anything, so a label known to be in
    // the sources is looked for first.
    ASSERT_NE(interface.find("☾ Dark"), std::string::npos) << "the sources were read";
    struct Case {
        const char* texts;
        const std::string* text;
        Family family;
        float size;
    } cases[] = {
        {"catalog", &catalog, Family::Proportional, text_size::Body},
        {"catalog", &catalog, Family::Bold, 26},
        {"manifest", &manifest, Family::Proportional, text_size::Body},
        {"manifest", &manifest, Family::Proportional, 20},
        {"manifest", &manifest, Family::Bold, 24},
        {"manifest", &manifest, Family::Mono, text_size::Monospace},
        {"interface", &interface, Family::Proportional, text_size::Small},
        {"interface", &interface, Family::Bold, 11.5f},
    };
    for (const Case& c : cases) {
        ImFont* font = family_font(c.family, c.size);
        ASSERT_NE(font, nullptr);
        // The lookup without fallback returns null for a missing character; the ordinary one would
        // return the replacement glyph and hide the gap.
        for (ImWchar ch : code_points(*c.text))
            EXPECT_NE(font->FindGlyphNoFallback(ch), nullptr)
                << c.texts << " character U+" << std::hex << int(ch) << " at size " << c.size;
    }
}

// A size between two baked ones is rounded up, so 13.2 gives 13.5 and bold 18 gives 19. A size
// beyond the largest gets the largest: bold 40 gives 26.
TEST(Fonts, SizesComeFromTheNearestLargerBakedFont) {
    HeadlessGui gui;
    struct Case {
        Family family;
        float asked, baked;
    } cases[] = {
        {Family::Proportional, 14.5f, 14.5f},
        {Family::Proportional, 13.2f, 13.5f},
        {Family::Bold, 18, 19},
        {Family::Bold, 40, 26},
        {Family::Mono, 14, 14},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(family_font(c.family, c.asked)->FontSize, c.baked) << c.asked;
}

TEST(Shortcuts, CtrlKAndCtrlEnter) {
    struct Case {
        int key;
        bool ctrl;
        Shortcut s;
    } cases[] = {
        {'k', true, Shortcut::FocusSearch}, {'k', false, Shortcut::None}, {'\r', true, Shortcut::Compute},
        {'\r', false, Shortcut::None},      {'j', true, Shortcut::None},
    };
    for (const Case& c : cases) EXPECT_EQ(shortcut_of(c.key, c.ctrl), c.s) << c.key << c.ctrl;
    HeldWorkers workers;
    AppState s(ResultChannel::make(), workers.hooks());
    // The shortcut only leaves a request in the state, and a later frame moves the focus.
    apply_shortcut(s, Shortcut::FocusSearch);
    EXPECT_TRUE(s.focus_search);
    apply_shortcut(s, Shortcut::Compute);
    EXPECT_EQ(s.generation, 0u) << "no page, no computation";
}

TEST(Frame, EveryViewDrawsAndAResultArrivesWithItsFigures) {
    HeadlessGui gui;
    HeldWorkers workers;
    AppState s(ResultChannel::make(), workers.hooks());
    s.about_open = true;
    gui.frame([&] { app_update(s); });
    show_overview(s, kModelId);
    gui.frame([&] { app_update(s); });
    open_capability(s, kModelId, "ml_fbeta_score", true);
    gui.frame([&] { app_update(s); });
    // The job's own message now waits in the channel and has the current generation, like the
    // hand-made one below. The hand-made one is sent later and so is taken last, which gives the
    // page its three figures.
    workers.run(0);
    Computed m;
    m.result.outcome = "SOLVED";
    m.result.solved = true;
    m.result.values.push_back({"fbeta", "F-beta score", "0.869565", "0.8695652173913043", ""});
    m.result.explanation = "What the number says.";
    // The buffer holds 1040 by 680 pixels at four bytes each, and the three figures share this one
    // image.
    auto image = std::make_shared<const RasterImage>(RasterImage{std::vector<std::uint8_t>(1040 * 680 * 4), 1040, 680, 2});
    for (const char* slug : {"a", "b", "c"}) m.figures.push_back({slug, "Title", "Caption", "<svg/>", image});
    m.generation = s.generation;
    m.dark = s.dark;
    s.sender.send(std::move(m));
    gui.frame([&] { app_update(s); });
    ASSERT_NE(s.page(), nullptr);
    EXPECT_EQ(s.page()->figures.size(), 3u);
    EXPECT_FALSE(s.page()->busy);
    EXPECT_TRUE(s.about_open);
}

TEST(Frame, EnterWithNothingFocusedComputesThePage) {
    HeadlessGui gui;
    HeldWorkers workers;
    AppState s(ResultChannel::make(), workers.hooks());
    gui.frame([&] { app_update(s); }, {HeadlessGui::kEnter});
    EXPECT_EQ(s.generation, 0u) << "Enter on the overview does nothing";
    open_capability(s, kModelId, "ml_brier_score", false);
    gui.frame([&] { app_update(s); });
    // Enter that ends the editing of the search box is the box's, not the page's.
    s.focus_search = true;
    // Two frames pass before the key is pressed, because the toolkit applies a requested focus on
    // a later frame than the one that asks for it.
    gui.frame([&] { app_update(s); });
    gui.frame([&] { app_update(s); });
    const std::uint64_t before = s.generation;
    gui.frame([&] { app_update(s); }, {HeadlessGui::kEnter});
    EXPECT_EQ(s.generation, before);
    // A frame without keys lets Enter go, so the next press is a new one and no longer belongs to
    // the search box.
    gui.frame([&] { app_update(s); });
    gui.frame([&] { app_update(s); }, {HeadlessGui::kEnter});
    EXPECT_EQ(s.generation, before + 1);
    EXPECT_TRUE(s.page()->busy);
    // Held down, the key repeats; every repeat is one more start, all waiting behind one worker.
    for (int i = 0; i < 90; ++i) gui.frame([&] { app_update(s); }, {HeadlessGui::kEnter});
    // How many repeats fit into 90 frames depends on the toolkit's repeat delay and rate, so only
    // a lower bound is checked.
    EXPECT_GT(s.generation, before + 2);
    // The page was opened without computing, so the single attempt is the one from the first
    // Enter; later starts only replace the pending one.
    EXPECT_EQ(workers.attempts, 1);
    ASSERT_TRUE(s.pending);
    EXPECT_EQ(s.pending->first.generation, s.generation);
}

}  // namespace
}  // namespace desk
