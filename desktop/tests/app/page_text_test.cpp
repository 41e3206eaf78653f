// The window's texts as a person sees them: drawn whole, inside their card or panel, at the
// narrow sizes the window allows.
#include <cfloat>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/drawn_text.h"
#include "app/frame.h"
#include "app/held_workers.h"
#include "app/page_format.h"
#include "dsml/model.h"
#include "search/search_hits.h"

namespace desk {
namespace {

// Runs the real frame update without a display. The member order matters: gui comes before the
// constructor body, which needs an ImGui context, and workers before s, whose hooks hold the
// address of workers. For the same reason a Window must stay where it was built.
struct Window {
    HeadlessGui gui;
    HeldWorkers workers;
    AppState s{ResultChannel::make(), workers.hooks()};

    Window(float width, float height) { ImGui::GetIO().DisplaySize = ImVec2(width, height); }
    // Two frames by default, because ImGui lays out some things from sizes measured in the frame
    // before; the second frame draws the settled layout.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) gui.frame([&] { app_update(s); });
    }
    // The size is set inside the frame and before app_update, so the panel is already drawn at the
    // new width. ImGui ignores a window name it does not know yet, so a frame must have run before
    // this.
    void widen_side_panel(float width) {
        gui.frame([&] {
            ImGui::SetWindowSize("##side_panel", ImVec2(width, ImGui::GetIO().DisplaySize.y));
            app_update(s);
        });
    }
    void hover(ImVec2 at) {
        // The position stays in force for later frames until something else sets it.
        ImGui::GetIO().MousePos = at;
        frames();
    }
    // A press in one frame, the release in the next: a click.
    void click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = true;
        frames(1);
        io.MouseDown[0] = false;
        frames(1);
    }
};

// The page column's cards span the column of the central panel.
ImRect card_of_column() {
    // Needs a frame drawn before, since the window is used without a null check.
    const ImGuiWindow* w = window_named("##central_panel");
    const PageColumn col = page_column(w->WorkRect.GetWidth());
    const float left = w->WorkRect.Min.x + col.margin;
    // The sides come from the column, top and bottom from the visible part of the panel, so text
    // scrolled out of view counts as outside.
    return ImRect(left, w->InnerClipRect.Min.y, left + col.width, w->InnerClipRect.Max.y);
}

const char* const kLongFigureTitle =
    "Parameters after the step, entry 1 as first-moment estimate before the step (zeros at the start) as the "
    "gradient, entry 1 varies";

// A solved result with one figure, as a computation would deliver it. The caller passes the
// state's current generation, which ties the result to the page now open.
Computed figure_titled(std::string title, std::uint64_t generation) {
    Computed m;
    m.result.outcome = "SOLVED";
    m.result.solved = true;
    // Four zero bytes per pixel, 1040 × 680 × 4 = 2,828,800; at scale 2 the figure is 520 by 340
    // points.
    auto image = std::make_shared<const RasterImage>(RasterImage{std::vector<std::uint8_t>(1040 * 680 * 4), 1040, 680, 2});
    m.figures.push_back({"a", std::move(title), "A caption.", "<svg/>", image});
    m.generation = generation;
    return m;
}

// Each pair of size and text gets a fresh window. The steps depend on their order: the first frame
// creates the side panel, then it is widened, the page opened, the result sent, and the last
// frames draw all of it.
TEST(PageText, HeadingsTitlesAndFormulaProseWrapWholeInsideTheirCards) {
    struct Size {
        const char* name;
        float width, height, side;
        bool narrow;  // the column is so narrow that the long texts take two lines or more
    } sizes[] = {
        {"760 x 520", 760, 520, 330, true},
        {"900 wide", 900, 700, 330, false},
        {"side panel widened", 1320, 860, 560, false},
    };
    struct Text {
        const char* name;
        const char* key;  // the page opened; none: the overview
        Family family;
        float size;
        const char* text;  // none: the page's title
        bool long_text;    // takes two lines or more in a narrow column
        // Zero keeps the height of the size row. The figure title sits far down its page, so its
        // row asks for 2400, and the larger of the two heights is used.
        float tall = 0;    // a window this tall shows the text without scrolling
    } texts[] = {
        {"page title", "ml_tweedie_deviance", Family::Bold, 24, nullptr, true},
        {"model and topic", "ml_tweedie_deviance", Family::Bold, 11.5f,
         "Data Science and Machine Learning · Regression metrics", false},
        {"formula prose", "ml_tweedie_deviance", Family::Proportional, 0.94f * 21,
         "p = 0: d = (y − μ)², p = 1: d = 2(y ln(y/μ) − y + μ), p = 2: d = 2(ln(μ/y) + y/μ − 1)", true},
        {"overview heading", nullptr, Family::Bold, 26, "Data Science and Machine Learning", true},
        {"figure title", "ml_adam_step", Family::Bold, 15, kLongFigureTitle, true, 2400},
    };
    for (const Size& z : sizes) {
        for (const Text& t : texts) {
            SCOPED_TRACE(std::string(t.name) + " at " + z.name);
            Window win(z.width, std::max(z.height, t.tall));
            win.frames(1);
            win.widen_side_panel(z.side);
            if (t.key) open_capability(win.s, kModelId, t.key, false);
            // The held bodies are not run here, so the result goes into the channel by hand. The
            // generation is read after open_capability, so it is that of the page just opened.
            if (t.tall > 0) win.s.sender.send(figure_titled(t.text, win.s.generation));
            win.frames();
            const std::string text = t.text ? t.text : win.s.page()->title;
            const auto drawn = find_drawn(glyphs_of("##central_panel", family_font(t.family, t.size)), text);
            if (drawn.empty()) {
                // Not a fatal failure: that would leave the test and skip the remaining sizes and
                // texts.
                ADD_FAILURE() << "not drawn whole: " << text;
                continue;
            }
            EXPECT_TRUE(drawn_inside(drawn, card_of_column())) << text_of(drawn);
            // Only the 760 size has to force a wrap; in the wider ones a long text may fit on one
            // line.
            if (z.narrow && t.long_text) {
                EXPECT_GE(drawn_lines(drawn).size(), 2u) << text_of(drawn);
            }
        }
    }
}

TEST(SidePanelText, ARowWiderThanThePanelEndsInAnEllipsisAndShowsItselfWhole) {
    struct Case {
        const char* name;
        const char* query;
        float size;
    } cases[] = {
        {"search hit", "agglomerative hierarchical", text_size::Body},
        {"catalog row", "", 13.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(760, 520);
        win.s.query = c.query;
        win.s.opened_capability = CapabilityRef{kModelId, "ml_hierarchical_clustering"};  // opens its topic
        win.frames();
        // Typing goes on in the search box while the rows are looked at.
        const ImGuiWindow* side = window_named("##side_panel");
        // The point lies 20 right of and 10 below the panel's corner, inside the search box. The
        // check after it proves that some item took the keyboard; without it the tooltip would be
        // tested with nobody typing.
        win.click(ImVec2(side->WorkRect.Min.x + 20, side->WorkRect.Min.y + 10));
        ASSERT_NE(GImGui->ActiveId, 0u);
        const std::string label = "Agglomerative hierarchical clustering merge heights";
        const ImFont* font = family_font(Family::Proportional, c.size);
        const auto lines = drawn_lines(glyphs_of("##side_list", font));
        // lines.size() stands for "not found", which the fatal check below turns into a failure
        // before the index is used.
        std::size_t row_at = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (text_of(lines[i]).starts_with("Agglomerative")) row_at = i;
        ASSERT_LT(row_at, lines.size());
        const std::vector<DrawnGlyph>* row = &lines[row_at];
        EXPECT_EQ(row->back().c, U'…') << text_of(*row);
        ImRect panel = window_named("##side_list")->InnerClipRect;
        EXPECT_TRUE(drawn_inside(*row, panel)) << text_of(*row);
        // Only a search hit has a second line, with its topic and model; the catalog row comes
        // from an empty query.
        if (*c.query) {
            // The topic first, where the model's name would push it out.
            ASSERT_LT(row_at + 1, lines.size());
            // The text read back from glyphs has no spaces, so the expected texts are written run
            // together.
            const std::string place = text_of(lines[row_at + 1]);
            EXPECT_TRUE(place.starts_with("Classicalalgorithms·DataScience")) << place;
            EXPECT_TRUE(place.ends_with("…")) << place;
        }
        win.hover(row->front().rect.GetCenter());
        const std::string tip = text_of(glyphs_of("##Tooltip_"));
        EXPECT_FALSE(find_drawn(glyphs_of("##Tooltip_"), label).empty()) << tip;
        if (*c.query) {
            // The tooltip has room for both names and puts the model first, the reverse of the cut
            // row.
            EXPECT_NE(tip.find("DataScienceandMachineLearning·Classicalalgorithms"), std::string::npos) << tip;
        }
    }
}

// The counterpart of the test above: with the panel at 560 the second line fits, so it starts with
// the model's name and has no ellipsis, and hovering brings up no tooltip.
TEST(SidePanelText, RowsThatFitAreWholeWithoutATooltip) {
    Window win(1320, 860);
    win.frames(1);
    win.widen_side_panel(560);
    win.s.query = "adam optimizer";
    win.frames();
    const auto lines = drawn_lines(glyphs_of("##side_list", family_font(Family::Proportional, text_size::Body)));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(text_of(lines[0]), "Adamoptimizer:oneupdate");
    EXPECT_EQ(text_of(lines[1]), "DataScienceandMachineLearning·Optimizers");
    win.hover(lines[0].front().rect.GetCenter());
    EXPECT_EQ(window_named("##Tooltip_"), nullptr);
}

// Pages, Home and the overview are drawn in the same central panel, so a scroll offset would carry
// over from one to the next unless it is reset.
TEST(HomeAndOverview, OpenAtTheirTopAfterAPageWasScrolled) {
    struct Case {
        const char* name;
        const char* window;
        Family family;
        float size;
        std::string text;
        ViewKind view;
    } cases[] = {
        {"Home button", "##top_panel", Family::Bold, 19, "QOBRIN", ViewKind::Home},
        {"overview link", "##side_list", Family::Proportional, text_size::Body,
         "Overview · " + std::to_string(dsml::model_accessor().procedures.size()) + " capabilities",
         ViewKind::ModelOverview},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(760, 520);
        open_capability(win.s, kModelId, "ml_adam_step", false);
        win.frames();
        ImGuiWindow* central = window_named("##central_panel");
        // ImGui applies a requested scroll in a later frame and limits it to the content's height,
        // so frames run first and the check asks only for more than 300, not for 600.
        ImGui::SetScrollY(central, 600);
        win.frames();
        ASSERT_GT(central->Scroll.y, 300);
        const auto target = find_drawn(glyphs_of(c.window, family_font(c.family, c.size)), c.text);
        ASSERT_FALSE(target.empty());
        win.click(target.front().rect.GetCenter());
        EXPECT_EQ(win.s.view.kind, c.view);
        // The click changes the view at once, but the panel's offset is settled only when the new
        // view has been drawn.
        win.frames();
        EXPECT_EQ(central->Scroll.y, 0);
    }
}

}  // namespace
}  // namespace desk
