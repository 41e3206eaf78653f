// Writing one figure's SVG (chart and envelope, nothing evaluated) for each chart, target under
// 0.5 ms; and build_figures over every capability's worked example with its result reused.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/figures/charts.h"
#include "qn/figures/figure.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"
#include "qn/py/budget.h"

namespace {

using namespace qn;
using namespace qn::figures;

void finish(benchmark::State& state, const std::string& body) {
    std::vector<Figure> figs;
    finish_figure(" Your inputs: x = 1.", "bench-key", figs, FigureDraft{"A title", body, "A caption."});
    benchmark::DoNotOptimize(figs.back().svg.data());
    state.counters["bytes"] = static_cast<double>(figs.back().svg.size());
}

void BM_LineChartSvg(benchmark::State& state) {
    LineChart c;
    for (int s = 0; s < 3; ++s) {
        LineSeries line{"series " + std::to_string(s), {}};
        for (int i = 0; i < 41; ++i) line.points.push_back(Point{i * 0.25, std::sin(i * 0.2 + s) * 10});
        c.series.push_back(std::move(line));
    }
    for (int i = 0; i < 41; ++i) c.bands.push_back({i * 0.25, i < 20 ? "low" : "high"});
    c.x_high = 10;
    c.x_label = "The swept input";
    c.y_label = "The answer";
    c.marker = Point{5, 3};
    c.marker_label = "your value";
    c.marker_line = "a = 3;  b = 4";
    for (auto _ : state) finish(state, line_chart(c));
}
BENCHMARK(BM_LineChartSvg)->Unit(benchmark::kMicrosecond);

void BM_BarChartSvg(benchmark::State& state) {
    std::vector<std::string> cats;
    BarSeries a{"first", {}}, b{"second", {}};
    for (int i = 0; i < 12; ++i) {
        cats.push_back("class " + std::to_string(i));
        a.values.push_back(i * 1.5);
        b.values.push_back(20 - i);
    }
    for (auto _ : state) finish(state, bar_chart(cats, {a, b}, {}, "Category", "Value", "a = 3"));
}
BENCHMARK(BM_BarChartSvg)->Unit(benchmark::kMicrosecond);

void BM_HeatMapSvg(benchmark::State& state) {
    MatrixRows rows(12, std::vector<double>(12));
    std::vector<std::string> labels;
    for (int i = 0; i < 12; ++i) {
        labels.push_back(std::to_string(i + 1));
        for (int j = 0; j < 12; ++j) rows[i][j] = (i - j) * 0.37;
    }
    for (auto _ : state) finish(state, heat_cells(rows, 12, labels, labels, "m = 1"));
}
BENCHMARK(BM_HeatMapSvg)->Unit(benchmark::kMicrosecond);

// The worked example of each capability: the documented form of its first question.
struct Example {
    std::string key;
    InputPairs inputs;
    EngineResult result;
    std::uint64_t steps;
};

std::vector<Example> examples() {
    const ModelPack& pack = dsml::model_accessor();
    std::vector<Example> out;
    for (const Procedure& p : pack.procedures) {
        if (p.questions.empty()) continue;
        for (const Json& f : pack.forms) {
            const Json* q = f.find("q");
            const Json* in = f.find("inputs");
            if (!q || !in || q->as_string() != std::string_view(p.questions.front())) continue;
            Example e{p.key, request_inputs(*in), {}, 0};
            const std::uint64_t c0 = step_count();
            e.result = compute(pack, e.key, e.inputs);
            e.steps = step_count() - c0;
            out.push_back(std::move(e));
            break;
        }
    }
    return out;
}

void BM_BuildFigures(benchmark::State& state) {
    static const std::vector<Example> all = examples();
    const Example& e = all.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(e.key);
    for (auto _ : state) {
        auto figs = build_figures(dsml::model_accessor(), e.key, e.inputs, 0, std::nullopt, false, 0, false,
                                  PriorResult{e.result, e.steps});
        benchmark::DoNotOptimize(figs.data());
    }
}
BENCHMARK(BM_BuildFigures)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
