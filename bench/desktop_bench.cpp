// The desktop's one-time reads and its per-computation work: the embedded catalog and
// manifest, rasterising a figure-shaped SVG at scale 2.0 on a warm and on a fresh thread, and
// every worked example of the model from its form through the compute bridge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "compute/compute_bridge.h"
#include "compute/figure_bridge.h"
#include "compute/rasterise.h"
#include "data/catalog.h"
#include "data/manifest.h"
#include "qn/embedded/catalog.h"
#include "qn/embedded/model_manifest.h"

namespace {

using namespace desk;

void BM_ReadCatalog(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(read_catalog(qn::embedded_catalog()));
}
BENCHMARK(BM_ReadCatalog)->Unit(benchmark::kMillisecond);

void BM_ReadManifest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(read_manifest(qn::embedded_model_manifest()));
}
BENCHMARK(BM_ReadManifest)->Unit(benchmark::kMillisecond);

// A line chart as the planner draws one: axes, grid, a 200-point curve, a marker, mono tick
// labels, a title and a legend.
std::string typical_figure(bool with_text = true) {
    std::string body = R"(<rect x="0" y="0" width="520" height="340" fill="none"/>)";
    body += R"(<line class="ax" x1="60" y1="290" x2="500" y2="290"/><line class="ax" x1="60" y1="30" x2="60" y2="290"/>)";
    for (int i = 0; i <= 5; ++i) {
        const int x = 60 + i * 88, y = 290 - i * 52;
        body += "<line class=\"gr\" x1=\"" + std::to_string(x) + "\" y1=\"30\" x2=\"" + std::to_string(x) + "\" y2=\"290\"/>";
        if (!with_text) continue;
        body += "<text class=\"t\" x=\"" + std::to_string(x) + "\" y=\"308\">" + std::to_string(i * 20) + ".0</text>";
        body += "<text class=\"t\" x=\"52\" y=\"" + std::to_string(y) + "\" text-anchor=\"end\">0." +
                std::to_string(i * 2) + "</text>";
    }
    body += R"(<polyline fill="none" stroke="#4f6bed" stroke-width="2" points=")";
    for (int i = 0; i < 200; ++i) {
        const double x = 60 + 440.0 * i / 199, y = 290 - 240.0 * (1 - 1.0 / (1 + i / 20.0));
        body += std::to_string(x) + "," + std::to_string(y) + " ";
    }
    body += R"("/><circle cx="280" cy="120" r="5" fill="#18a874"/>)";
    if (with_text) {
        body += R"(<text x="280" y="22" text-anchor="middle" font-weight="600">Score as the threshold moves</text>)";
        body += R"(<text class="mt" x="290" y="114">F2 = 0.8602</text>)";
    }
    const std::string style =
        ".ax{stroke:#85828f}.gr{stroke:#8a879455}.t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;"
        "font-size:14px}.mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}";
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340" font-family="system-ui, sans-serif" )"
           R"(font-size="12" width="520" height="340"><style>)" +
           style + "</style>" + body + "</svg>";
}

void BM_RenderFigureWarmThread(benchmark::State& state) {
    const std::string svg = typical_figure();
    render_figure_svg(svg, false, 2.0f);  // this thread's text stack is set up before timing
    for (auto _ : state) benchmark::DoNotOptimize(render_figure_svg(svg, false, 2.0f));
}
BENCHMARK(BM_RenderFigureWarmThread)->Unit(benchmark::kMillisecond);

// The same figure without its texts: the share of drawing shapes and converting pixels.
void BM_RenderFigureShapesOnly(benchmark::State& state) {
    const std::string svg = typical_figure(false);
    for (auto _ : state) benchmark::DoNotOptimize(render_figure_svg(svg, false, 2.0f));
}
BENCHMARK(BM_RenderFigureShapesOnly)->Unit(benchmark::kMillisecond);

// Every compute worker is a new thread, so its first figure pays for the thread's text stack.
void BM_RenderFigureFreshThread(benchmark::State& state) {
    const std::string svg = typical_figure();
    render_figure_svg(svg, false, 2.0f);  // the process-wide fonts exist already
    for (auto _ : state) {
        std::thread([&] { benchmark::DoNotOptimize(render_figure_svg(svg, false, 2.0f)); }).join();
    }
}
BENCHMARK(BM_RenderFigureFreshThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each worked example once, from its form through run_compute (and, with figures, through the
// planner and the rasteriser, as the page shows it); the counters give the median and the
// slowest over the model, in milliseconds.
void worked_examples(benchmark::State& state, bool figures) {
    std::vector<std::string> keys;
    for (const IndexTopic& t : find_index_model(catalog_index(), kModelId)->topics)
        for (const CapabilityTriple& c : t.caps) keys.push_back(c[0]);
    const ModelEntry& entry = *find_model_entry(kModelId);
    const FigurePlanner planner = shipped_figure_planner();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (const std::string& key : keys) {
            const auto start = std::chrono::steady_clock::now();
            std::optional<CapabilityForm> form = build_capability_form(key);
            ComputeRun run = run_compute(entry, *form);
            if (figures && run.result.solved)
                benchmark::DoNotOptimize(draw_figures_with(planner, entry.accessor, run.request_text, false, 1.0f));
            benchmark::DoNotOptimize(run);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["slowest_ms"] = ms.back();
}
void BM_WorkedExamples(benchmark::State& state) { worked_examples(state, false); }
void BM_WorkedExamplesWithFigures(benchmark::State& state) { worked_examples(state, true); }
BENCHMARK(BM_WorkedExamples)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorkedExamplesWithFigures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
