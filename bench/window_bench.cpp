// The window thread's own work, in a headless ImGui context (no GL driver): start-up (fonts and
// atlas, theme, the first frame of the home view), a frame of a capability page with four
// figures, and the frame in which four figures arrive, their pixels copied as an upload would.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/headless_gui.h"
#include "data/catalog.h"
#include "data/manifest.h"
#include "formula/formula_widget.h"

namespace {

using namespace desk;

AppHooks quiet_hooks() {
    AppHooks h;
    h.spawn = [](std::function<void()>) { return true; };  // workers never run here
    // Stands in for the driver's upload: the pixels are copied once.
    h.make_texture = [](const RasterImage& image, std::string_view) {
        auto copy = std::make_shared<std::vector<std::uint8_t>>(image.pixels);
        benchmark::DoNotOptimize(copy->data());
        return std::make_shared<const GuiTexture>(GuiTexture{copy.get(), image.width, image.height});
    };
    h.planner = nullptr;
    return h;
}

Computed four_figures(std::uint64_t generation) {
    Computed m;
    m.result.outcome = "SOLVED";
    m.result.solved = true;
    m.result.values = {{"precision", "TP / (TP + FP)", "0.8", "0.8", ""},
                       {"recall", "TP / (TP + FN)", "0.888889", "0.8888888888888888", ""},
                       {"fbeta", "F-beta score", "0.869565", "0.8695652173913043", ""}};
    m.result.heading = "F-beta score: exact rational arithmetic from the counts";
    m.result.explanation = "From 40 true positives, 10 false positives and 5 false negatives, the precision is 0.8.";
    m.result.elapsed_ms = 2.2;
    for (const char* slug : {"a", "b", "c", "d"}) {
        auto image = std::make_shared<RasterImage>();
        image->width = 1040;
        image->height = 680;
        image->pixels.assign(std::size_t(1040) * 680 * 4, 200);
        m.figures.push_back({slug, "The computed values side by side", "A caption under the figure.", "<svg/>", image});
    }
    m.generation = generation;
    m.dark = true;
    return m;
}

void BM_StartUp(benchmark::State& state) {
    (void)catalog_index();  // read once per process, before the window exists
    for (auto _ : state) {
        HeadlessGui gui(true);
        std::unique_ptr<AppState> app = make_app_state({}, true, quiet_hooks());
        gui.frame([&] { app_update(*app); });
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of start-up that reads the texts for the atlas's glyphs.
void BM_GlyphRanges(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(glyph_ranges());
}
BENCHMARK(BM_GlyphRanges)->Unit(benchmark::kMillisecond);

void BM_PageFrameWithFourFigures(benchmark::State& state) {
    HeadlessGui gui(true);
    std::unique_ptr<AppState> app = make_app_state({}, true, quiet_hooks());
    open_capability(*app, kModelId, "ml_fbeta_score", true);
    app->sender.send(four_figures(app->generation));
    for (int i = 0; i < 3; ++i) gui.frame([&] { app_update(*app); });
    for (auto _ : state) gui.frame([&] { app_update(*app); });
}
BENCHMARK(BM_PageFrameWithFourFigures)->Unit(benchmark::kMillisecond);

void BM_FrameInWhichFourFiguresArrive(benchmark::State& state) {
    HeadlessGui gui(true);
    std::unique_ptr<AppState> app = make_app_state({}, true, quiet_hooks());
    open_capability(*app, kModelId, "ml_fbeta_score", true);
    gui.frame([&] { app_update(*app); });
    for (auto _ : state) {
        state.PauseTiming();
        start_compute(*app);
        app->sender.send(four_figures(app->generation));
        state.ResumeTiming();
        gui.frame([&] { app_update(*app); });
    }
}
BENCHMARK(BM_FrameInWhichFourFiguresArrive)->Unit(benchmark::kMillisecond);

// Formulas are typeset again on every frame that shows them: every formula and condition tree of
// the manifest once (target under 5 ms in all).
void BM_TypesetEveryShippedTree(benchmark::State& state) {
    HeadlessGui gui(true);
    const ModelManifest* manifest = model_manifest(kModelId);
    gui.frame([&] {
        const ImGuiFormulaFonts fonts;
        for (auto _ : state)
            for (const auto& [key, cap] : manifest->caps) {
                if (cap.math) benchmark::DoNotOptimize(layout_formula_in_fonts(0xFFFFFFFFu, *cap.math, kFormulaSize));
                for (const auto& cond : cap.cond_math)
                    if (cond) benchmark::DoNotOptimize(condition_box(fonts, 0xFFFFFFFFu, *cond, 600));
            }
    });
}
BENCHMARK(BM_TypesetEveryShippedTree)->Unit(benchmark::kMillisecond);

// One page's formula box, typeset and painted, in a column wide enough and in one that breaks it
// into lines, a frame each (target under 0.3 ms a frame, the frame's own work included).
void BM_FormulaBox(benchmark::State& state) {
    HeadlessGui gui(true);
    const CapData* d = cap_data(*model_manifest(kModelId), "ml_cohen_kappa");
    const Palette& p = palette_of(true);
    const float width = float(state.range(0));
    for (auto _ : state)
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 400));
            ImGui::Begin("formula");
            formula_widget(*d, p);
            ImGui::End();
        });
}
BENCHMARK(BM_FormulaBox)->Unit(benchmark::kMicrosecond)->Arg(900)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
