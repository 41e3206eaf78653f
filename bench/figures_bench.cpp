// Writing one figure's SVG (chart and envelope, nothing evaluated) for each chart, target under
// 0.5 ms; and build_figures over every capability's worked example with its result reused and
// the real clock (median under 80 ms, none over 250 ms plus one evaluation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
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

// The body arrives as an argument, so the caller's chart call runs inside the timed loop along
// with the envelope added here. The vector is new on each call, which keeps figures from piling up
// across iterations. The bytes counter is overwritten each time and ends as the size of the last
// SVG.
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
        // The 41 points run from x = 0 to 40 * 0.25 = 10, which is why x_high is 10 below. The
        // series index shifts the sine's phase, so the three curves differ.
        for (int i = 0; i < 41; ++i) line.points.push_back(Point{i * 0.25, std::sin(i * 0.2 + s) * 10});
        c.series.push_back(std::move(line));
    }
    // Each sample gets its own band entry: i = 19 gives x = 4.75 and "low", i = 20 gives x = 5 and
    // "high", so the label changes exactly at the marker's x.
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
    // Each pass adds one category and one value to both series, so the three lists stay the same
    // length. The first series rises from 0 to 16.5 while the second falls from 20 to 9.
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
        // Values depend on the distance from the diagonal: zero on it, and from -4.07 to 4.07 at
        // the corners, so both signs are drawn.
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

// The model with its native function counting the evaluations the figures make.
std::atomic<std::uint64_t> g_evaluations{0};
// Built once, on first use, and shared by the worked examples and the figure builds. The counter
// therefore also includes the evaluations made while preparing the examples, and readers must take
// a difference around the call they measure.
const ModelPack& counting_pack() {
    static const ModelPack pack = [] {
        ModelPack p = dsml::model_accessor();
        // The original function is copied out before the member is replaced, so the wrapper
        // forwards to it and not to itself.
        NativeCompute inner = p.native;
        p.native = [inner](std::string_view key, const TypedInputs& in) {
            ++g_evaluations;
            return inner(key, in);
        };
        return p;
    }();
    return pack;
}

// Computed once and then kept for the whole run, so positions in the vector can serve as benchmark
// arguments and pointers to its keys stay valid. A procedure with no questions, or whose first
// question matches no form with inputs, gets no entry.
const std::vector<Example>& examples() {
    static const std::vector<Example> all = [] {
        const ModelPack& pack = counting_pack();
        std::vector<Example> out;
        for (const Procedure& p : pack.procedures) {
            if (p.questions.empty()) continue;
            for (const Json& f : pack.forms) {
                const Json* q = f.find("q");
                const Json* in = f.find("inputs");
                if (!q || !in || q->as_string() != std::string_view(p.questions.front())) continue;
                Example e{p.key, request_inputs(*in), {}, 0};
                // The step counter is a running total, so the cost of this one computation is the
                // difference across the call.
                const std::uint64_t c0 = step_count();
                e.result = compute(pack, e.key, e.inputs);
                e.steps = step_count() - c0;
                out.push_back(std::move(e));
                // The first matching form wins, which gives at most one example per procedure.
                break;
            }
        }
        return out;
    }();
    return all;
}

std::vector<Figure> figures_of(const Example& e) {
    return build_figures(counting_pack(), e.key, e.inputs, 0, std::nullopt, false, 0, false, PriorResult{e.result, e.steps});
}

void BM_BuildFigures(benchmark::State& state) {
    const Example& e = examples().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(e.key);
    std::uint64_t evaluations = 0, figures = 0;
    for (auto _ : state) {
        // Taken anew in each iteration, so the reported counter is the evaluations of the last
        // build, not a sum over the run.
        const std::uint64_t e0 = g_evaluations;
        auto figs = figures_of(e);
        evaluations = g_evaluations - e0;
        figures = figs.size();
        benchmark::DoNotOptimize(figs.data());
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["figures"] = static_cast<double>(figures);
}

// The whole model in one line: the median and slowest capability (each its median of five
// wall-clock runs) and the evaluations the slowest used.
void summary() {
    struct Row {
        double ms;
        std::uint64_t evaluations;
        const std::string* key;
    };
    std::vector<Row> rows;
    for (const Example& e : examples()) {
        std::vector<double> runs;
        std::uint64_t evaluations = 0;
        for (int i = 0; i < 5; ++i) {
            // Read before the clock starts, and subtracted after the clock has been read, so the
            // counting stays outside the measured time.
            const std::uint64_t e0 = g_evaluations;
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(figures_of(e).data());
            runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            evaluations = g_evaluations - e0;
        }
        std::sort(runs.begin(), runs.end());
        // With five sorted runs, index 2 is the median. The evaluation count comes from the last
        // run made, not from the median one.
        rows.push_back({runs[2], evaluations, &e.key});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ms < b.ms; });
    // For an even number of rows this takes the upper of the two middle ones: with 10 rows, index
    // 5, the sixth fastest.
    const Row& mid = rows[rows.size() / 2];
    const Row& top = rows.back();
    std::uint64_t total = 0;
    for (const Row& r : rows) total += r.evaluations;
    std::printf("build_figures over %zu worked examples: median %.2f ms (%s, %llu evaluations), slowest %.2f ms "
                "(%s, %llu evaluations), %llu evaluations in all\n",
                rows.size(), mid.ms, mid.key->c_str(), static_cast<unsigned long long>(mid.evaluations), top.ms,
                top.key->c_str(), static_cast<unsigned long long>(top.evaluations), static_cast<unsigned long long>(total));
}

}  // namespace

int main(int argc, char** argv) {
    // Registered at run time because the range depends on how many examples exist. Calling
    // examples() here computes them all before the flags are read and outside any timed loop.
    benchmark::RegisterBenchmark("BM_BuildFigures", BM_BuildFigures)
        ->DenseRange(0, static_cast<int>(examples().size()) - 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Does its own timing of five builds per example, so it covers the whole model even when a
    // benchmark filter selects only some cases.
    summary();
    return 0;
}
