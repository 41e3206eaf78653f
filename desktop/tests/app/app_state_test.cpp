/*
 * Drives the application state without a window: tests open pages, start computations and switch
 * themes by plain calls, while HeldWorkers keeps each started job back until a test runs it by
 * index. Messages reach the state either from such a job or from a hand-made one sent through the
 * state's own sender, and they take effect only when drain_results is called, so a test decides
 * the exact order of events. A generation number ties a message to the request it answers, and a
 * rerender number does the same among redraws of one page's figures. The start-up options and the
 * theme choice are checked through case tables.
 */
#include "app/app_state.h"

#include <gtest/gtest.h>

#include "app/held_workers.h"
#include "data/catalog.h"

namespace desk {
namespace {

// Both keys have to exist in the catalog under kModelId, because an unknown key opens nothing.
// There are two so that a test can leave one page for another.
constexpr std::string_view kFbeta = "ml_fbeta_score";
constexpr std::string_view kBrier = "ml_brier_score";

struct Fixture {
    // Declared before the state because members are initialised in this order and the state's
    // initialiser calls workers.hooks(). It is also destroyed after the state for the same reason.
    HeldWorkers workers;
    AppState s{ResultChannel::make(), workers.hooks()};
};

std::shared_ptr<const RasterImage> tiny_image() {
    // The buffer has to match the stated size: 2 by 2 pixels at four bytes each is 16 bytes.
    return std::make_shared<const RasterImage>(RasterImage{std::vector<std::uint8_t>(2 * 2 * 4, 255), 2, 2, 1});
}

// A finished computation with one figure, as a worker would send it.
Computed computed_with_figure(std::uint64_t generation, bool dark) {
    Computed m;
    m.result.outcome = "SOLVED";
    m.result.solved = true;
    m.figures.push_back(FigureImage{"curve", "A curve", "", "<svg/>", tiny_image()});
    m.generation = generation;
    // The palette the figures were drawn in, which may differ from the theme in use by the time
    // the message is taken.
    m.dark = dark;
    return m;
}

TEST(OpenCapability, OpensThePageAndStartsItsComputation) {
    Fixture f;
    open_capability(f.s, kModelId, kFbeta, true);
    const CapabilityPage* page = f.s.page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title, "F-beta score");
    EXPECT_EQ(page->topic, "Classification metrics");
    EXPECT_EQ(page->form.key, kFbeta);
    EXPECT_TRUE(page->busy);
    // A fresh state is at generation 0, so the first opening makes it 1.
    EXPECT_EQ(f.s.generation, 1u);
    EXPECT_EQ(f.s.opened_capability, (CapabilityRef{kModelId, std::string(kFbeta)}));
    EXPECT_FALSE(f.s.reading_capability);
    EXPECT_TRUE(f.s.scroll_to_top);
    EXPECT_EQ(f.workers.attempts, 1);
}

TEST(OpenCapability, UnknownTargetsChangeNothing) {
    struct Case {
        const char* name;
        std::string_view model, key;
    } cases[] = {
        {"another model", "physics", kFbeta},
        {"a key the model lacks", kModelId, "ml_no_such_thing"},
        {"an empty key", kModelId, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Computing is asked for here, so the zero counts below show that the target is checked
        // before a generation is used up or a worker is tried.
        open_capability(f.s, c.model, c.key, true);
        EXPECT_EQ(f.s.view.kind, ViewKind::Home) << c.name;
        EXPECT_FALSE(f.s.opened_capability) << c.name;
        EXPECT_EQ(f.s.generation, 0u) << c.name;
        EXPECT_EQ(f.workers.attempts, 0) << c.name;
    }
}

// With no page there is no form to compute, so the call has to return before it advances the
// generation or tries a worker.
TEST(StartCompute, DoesNothingOffAPage) {
    Fixture f;
    start_compute(f.s);
    EXPECT_EQ(f.s.generation, 0u);
    EXPECT_EQ(f.workers.attempts, 0);
}

TEST(StaleResults, APageOpenedWithoutComputingDropsTheOldPagesResult) {
    Fixture f;
    open_capability(f.s, kModelId, kFbeta, true);
    // Opening a page advances the generation even when it computes nothing. F-beta was started as
    // 1 and this page makes it 2, so the late result no longer matches; without that step it would
    // be shown on the Brier page.
    open_capability(f.s, kModelId, kBrier, false);
    EXPECT_EQ(f.s.generation, 2u);
    // Running the held job only puts its message in the channel; the state changes at the drain
    // that follows.
    f.workers.run(0);  // the F-beta computation reports only now
    drain_results(f.s);
    ASSERT_NE(f.s.page(), nullptr);
    EXPECT_EQ(f.s.page()->key, kBrier);
    EXPECT_FALSE(f.s.page()->result);
}

// Opening uses generation 1 and takes the only worker. The five further starts use 2 to 6, and
// each replaces the waiting one, so holding Enter costs at most one running and one waiting
// computation.
TEST(HeldEnter, RepeatedStartsOfOnePageRunOneWorkerAndKeepTheNewest) {
    Fixture f;
    open_capability(f.s, kModelId, kFbeta, true);
    for (int i = 0; i < 5; ++i) start_compute(f.s);
    EXPECT_EQ(f.workers.attempts, 1);  // one runs, the newest waits
    ASSERT_TRUE(f.s.pending);
    EXPECT_EQ(f.s.pending->first.generation, 6u);

    // The first job reports generation 1 while the page is at 6, so its result is dropped. Its
    // arrival still matters, because it frees the place for the waiting computation.
    f.workers.run(0);
    drain_results(f.s);
    EXPECT_EQ(f.workers.attempts, 2) << "the pending computation starts when the running one reports";
    EXPECT_FALSE(f.s.pending);
    EXPECT_TRUE(f.s.page()->busy) << "the older result neither shows nor clears busy";
    EXPECT_FALSE(f.s.page()->result);

    // Index 1 is the job that had been waiting. It carries generation 6, so this result is shown
    // and clears busy.
    f.workers.run(1);
    drain_results(f.s);
    EXPECT_FALSE(f.s.page()->busy);
    ASSERT_TRUE(f.s.page()->result);
    EXPECT_EQ(f.s.page()->result->outcome, "SOLVED");
}

// Only starts of the same page wait for each other. If the running F-beta job held back the Brier
// page too, a slow computation would delay a page that has nothing to do with it.
TEST(HeldEnter, AnotherPageComputesAtOnce) {
    Fixture f;
    open_capability(f.s, kModelId, kFbeta, true);
    open_capability(f.s, kModelId, kBrier, true);
    EXPECT_EQ(f.workers.attempts, 2);
    EXPECT_FALSE(f.s.pending);
}

// A refused start still counts as an attempt but will never report. If the state took it for a
// running job, the next start would be left pending with no message to release it.
TEST(HeldEnter, AThreadThatDidNotStartIsNotWaitedFor) {
    Fixture f;
    f.workers.refuse = true;
    open_capability(f.s, kModelId, kFbeta, true);
    f.workers.refuse = false;
    start_compute(f.s);
    EXPECT_EQ(f.workers.attempts, 2);
    EXPECT_FALSE(f.s.pending);
}

TEST(Messages, AcceptedByGenerationOnTheShownPageOnly) {
    struct Case {
        const char* name;
        ViewKind view;
        std::int64_t generation_offset;
        bool taken;
    } cases[] = {
        {"current generation on the page", ViewKind::Page, 0, true},
        {"an older generation", ViewKind::Page, -1, false},
        {"the page has gone home", ViewKind::Home, 0, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Opening gives generation 1 and the start below gives 2, so the offset of -1 names a
        // generation that was really in use. No held job is run here, which leaves the hand-made
        // message as the only one to drain.
        open_capability(f.s, kModelId, kFbeta, true);
        start_compute(f.s);
        if (c.view == ViewKind::Home) go_home(f.s);
        // The generation is read after go_home, so in the home case the message is current and
        // only the absence of a page can reject it. An offset of -1 becomes the largest unsigned
        // value, and the addition wraps round: 2 becomes 1.
        f.s.sender.send(computed_with_figure(f.s.generation + std::uint64_t(c.generation_offset), f.s.dark));
        drain_results(f.s);
        if (c.view == ViewKind::Page) {
            EXPECT_EQ(bool(f.s.page()->result), c.taken) << c.name;
            EXPECT_EQ(f.s.page()->figures.size(), c.taken ? 1u : 0u) << c.name;
            // A dropped message leaves busy set, since the answer to the newest start is still to
            // come.
            EXPECT_EQ(f.s.page()->busy, !c.taken) << c.name;
        } else {
            EXPECT_EQ(f.s.view.kind, ViewKind::Home) << c.name;
        }
    }
}

TEST(Figures, AResultDrawnInTheOldPaletteIsRedrawnInTheThemeInUse) {
    Fixture f;
    f.s.dark = true;
    open_capability(f.s, kModelId, kFbeta, true);
    switch_theme(f.s);  // now light; the page has no figures yet, so nothing to redraw
    EXPECT_EQ(f.workers.attempts, 1);
    // The message has the current generation but dark figures, as if the worker had begun before
    // the switch to light. It is accepted rather than dropped, because the numbers do not depend
    // on the palette.
    f.s.sender.send(computed_with_figure(f.s.generation, true));
    drain_results(f.s);
    // This flag describes the figures on show, not the theme, and the difference between the two
    // is what calls for a redraw.
    EXPECT_TRUE(f.s.page()->figures_dark);
    EXPECT_EQ(f.workers.attempts, 2) << "the late figures are redrawn in the light palette";
    // A redraw has to carry both the page's generation and its latest rerender number, which is
    // therefore read from the page after the drain that started it.
    f.s.sender.send(Rerendered{{FigureImage{"curve", "A curve", "", "<svg/>", tiny_image()}}, f.s.generation, false,
                               f.s.page()->rerender});
    drain_results(f.s);
    EXPECT_FALSE(f.s.page()->figures_dark);
    EXPECT_EQ(f.s.page()->figures.size(), 1u);
}

TEST(Figures, ThemeSwitchRedrawsOnlyFiguresInTheOtherPalette) {
    struct Case {
        const char* name;
        bool open_page, with_figures, figures_dark;
        int redraws;
    } cases[] = {
        {"home view", false, false, true, 0},
        {"a page without figures", true, false, true, 0},
        {"figures in the old palette", true, true, true, 1},
        {"figures already in the new palette", true, true, false, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.s.dark = true;
        if (c.open_page) {
            open_capability(f.s, kModelId, kFbeta, false);
            if (c.with_figures) {
                f.s.sender.send(computed_with_figure(f.s.generation, c.figures_dark));
                drain_results(f.s);
            }
        }
        // Taken after the drain, because figures that arrive in the wrong palette start a redraw
        // of their own, as in the last case, where light figures arrive under the dark theme. Only
        // what the switch adds is to be counted.
        const int before = f.workers.attempts;
        switch_theme(f.s);
        EXPECT_FALSE(f.s.dark) << c.name;
        EXPECT_EQ(f.workers.attempts - before, c.redraws) << c.name;
    }
}

TEST(Figures, ARerenderOfAnOlderGenerationIsDropped) {
    Fixture f;
    open_capability(f.s, kModelId, kFbeta, false);
    f.s.sender.send(computed_with_figure(f.s.generation, true));
    drain_results(f.s);
    // The empty list and the light palette make a wrong acceptance visible: the one figure would
    // vanish and figures_dark would turn false.
    f.s.sender.send(Rerendered{{}, f.s.generation - 1, false});
    drain_results(f.s);
    EXPECT_EQ(f.s.page()->figures.size(), 1u);
    EXPECT_TRUE(f.s.page()->figures_dark);
}

// Frames of a page whose figure cards offer a room (points) at a time (seconds).
struct FitFrame {
    float room;
    double at;
};

// A room counts only after it has stayed the same for a while, so dragging a window edge does not
// start a redraw per frame. In the fourth case 440 first appears at 0.2 and is held to the end,
// which gives one redraw; in the last, 500 lasts from 0.1 to 0.2 and gives none.
TEST(FigureFit, FiguresAreRedrawnForARoomOnceItHolds) {
    struct Case {
        const char* name;
        float drawn_for;  // the room the computed figures were drawn for; 0: not known
        std::vector<FitFrame> frames;
        int redraws;
        // Stays 0 as long as no room has held, as in the resizing case, although the figures there
        // were drawn for 400.
        float settled;  // the room new computations are drawn for
        bool still_waiting;
    } cases[] = {
        {"drawn at the fixed scale, then for the room that held", 0, {{400, 0}, {400, 0.1}, {400, 0.31}, {400, 0.5}}, 1, 400, false},
        {"drawn for the room already", 400, {{400, 0}, {400, 0.4}, {400, 1}}, 0, 400, false},
        {"a window being resized redraws nothing", 400, {{400, 0}, {410, 0.1}, {420, 0.2}, {430, 0.3}, {440, 0.4}}, 0, 0, true},
        {"once the resizing stops, one redraw", 400, {{400, 0}, {410, 0.1}, {440, 0.2}, {440, 0.45}, {440, 0.6}, {440, 2}}, 1, 440, false},
        {"back to the room it was drawn for before it settled", 400, {{400, 0}, {500, 0.1}, {400, 0.2}, {400, 0.6}}, 0, 400, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        open_capability(f.s, kModelId, kFbeta, false);
        Computed m = computed_with_figure(f.s.generation, f.s.dark);
        // The fit travels with the result, so the state can tell which room the figures already
        // suit. A 0 matches none of the rooms offered, which is why the first case redraws once
        // for 400.
        m.fit = FigureFit{c.drawn_for, 1};
        f.s.sender.send(std::move(m));
        drain_results(f.s);
        const int before = f.workers.attempts;
        bool waiting = false;
        // Only the answer of the last frame is kept: true means that the latest room has not yet
        // held long enough.
        for (const FitFrame& frame : c.frames) waiting = note_figure_fit(f.s, FigureFit{frame.room, 1}, frame.at);
        EXPECT_EQ(f.workers.attempts - before, c.redraws) << c.name;
        EXPECT_EQ(f.s.figure_fit.room, c.settled) << c.name;
        EXPECT_EQ(waiting, c.still_waiting) << c.name;
    }
}

// Both redraws belong to the same generation, so the generation cannot tell them apart; the
// rerender number has to. The newer one is sent first to imitate workers that finish out of order.
TEST(FigureFit, OnlyTheNewestRedrawIsTaken) {
    Fixture f;
    f.s.dark = true;
    open_capability(f.s, kModelId, kFbeta, false);
    f.s.sender.send(computed_with_figure(f.s.generation, true));
    drain_results(f.s);
    switch_theme(f.s);  // the first redraw: light, at the fixed scale
    const std::uint64_t first = f.s.page()->rerender;
    note_figure_fit(f.s, FigureFit{400, 1}, 0);
    // The same room one second later counts as settled, so this call starts the second redraw and
    // gives the page a new rerender number.
    note_figure_fit(f.s, FigureFit{400, 1}, 1);  // the second: light, for the room
    const std::uint64_t second = f.s.page()->rerender;
    ASSERT_NE(first, second);
    // One row of w pixels at four bytes each; the width shows which redraw the page kept.
    auto image_of_width = [](std::uint32_t w) {
        return std::make_shared<const RasterImage>(RasterImage{std::vector<std::uint8_t>(w * 4, 255), w, 1, 1});
    };
    f.s.sender.send(Rerendered{{FigureImage{"curve", "A curve", "", "<svg/>", image_of_width(400)}}, f.s.generation, false, second});
    f.s.sender.send(Rerendered{{FigureImage{"curve", "A curve", "", "<svg/>", image_of_width(1040)}}, f.s.generation, false, first});
    drain_results(f.s);
    ASSERT_TRUE(f.s.page()->figures.at(0).texture);
    EXPECT_EQ(f.s.page()->figures[0].texture->width, 400u) << "the late arrival of the older redraw is dropped";
}

TEST(Figures, ViewsKeepTexturesOnlyForImages) {
    TextureMaker make = [](const RasterImage& image, std::string_view name) {
        // A texture is named after its figure's slug with "fig-" in front.
        EXPECT_EQ(name, "fig-curve");
        // The null handle lets the test go without a graphics context; only the size is passed on.
        return std::make_shared<const GuiTexture>(GuiTexture{nullptr, image.width, image.height});
    };
    std::vector<FigureImage> images{{"curve", "A curve", "its caption", "<svg/>", tiny_image()},
                                    {"broken", "Not drawn", "", "<svg", nullptr}};
    images[1].slug = "curve";
    std::vector<FigureView> views = upload_figure_textures(make, std::move(images));
    ASSERT_EQ(views.size(), 2u);
    ASSERT_TRUE(views[0].texture);
    EXPECT_EQ(views[0].texture->width, 2u);
    EXPECT_EQ(views[0].caption, "its caption");
    // A figure without an image keeps its place in the list and its SVG text, and only the texture
    // is missing.
    EXPECT_FALSE(views[1].texture);
    EXPECT_EQ(views[1].svg, "<svg");
}

// The part before the slash has to name the model, and what follows has to be a whole known key.
// Thus "ml_fbeta_score/x" leads home and does not fall back to the capability before the second
// slash.
TEST(StartUp, TheOpenOption) {
    struct Case {
        const char* name;
        LaunchOptions options;
        ViewKind view;
        std::string_view key;
    } cases[] = {
        {"model alone", {"data_science_ml", {}, {}}, ViewKind::ModelOverview, ""},
        {"model and a slash", {"data_science_ml/", {}, {}}, ViewKind::ModelOverview, ""},
        {"a capability", {"data_science_ml/ml_fbeta_score", {}, {}}, ViewKind::Page, kFbeta},
        {"an unknown capability", {"data_science_ml/ml_nothing", {}, {}}, ViewKind::Home, ""},
        {"a further slash", {"data_science_ml/ml_fbeta_score/x", {}, {}}, ViewKind::Home, ""},
        {"another model", {"physics/ml_fbeta_score", {}, {}}, ViewKind::Home, ""},
        {"nothing before the slash", {"/ml_fbeta_score", {}, {}}, ViewKind::Home, ""},
        {"a question wins over open", {"data_science_ml/ml_fbeta_score", {}, "what is the brier score"}, ViewKind::Home, ""},
    };
    for (const Case& c : cases) {
        HeldWorkers workers;
        std::unique_ptr<AppState> s = make_app_state(c.options, true, workers.hooks());
        EXPECT_EQ(s->view.kind, c.view) << c.name;
        if (c.view == ViewKind::Page) {
            EXPECT_EQ(s->page()->key, c.key) << c.name;
            EXPECT_TRUE(s->page()->busy) << c.name;
        }
        // Not an exact count, because a case that opens a page starts that page's computation as
        // well.
        EXPECT_GE(workers.attempts, 1) << c.name << ": the warm-up worker starts";
        if (c.options.ask) {
            EXPECT_EQ(s->ask, *c.options.ask) << c.name;
        }
    }
}

// An exact "dark" or "light" overrides the system, and no option follows it. The match is
// case-sensitive: "Dark" on a light system stays light.
TEST(StartUp, ThemeOption) {
    struct Case {
        const char* name;
        std::optional<std::string> option;
        bool system_dark, dark;
    } cases[] = {
        {"dark", "dark", false, true},
        {"light on a dark system", "light", true, false},
        {"capital letter", "Dark", false, false},
        {"none", std::nullopt, true, true},
        {"none on a light system", std::nullopt, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(theme_from_option(c.option, c.system_dark), c.dark) << c.name;
}

TEST(WindowTitle, NamesTheProductAndTheModel) {
    EXPECT_EQ(window_title(), "QOBRIN Data Science and Machine Learning");
    EXPECT_EQ(program_name(), "qobrin-data-science-ml");
}

}  // namespace
}  // namespace desk
