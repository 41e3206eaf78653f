// format() of floats and math.exp / math.log, each over one batch of 100,000 values.
// bench/format_math_vs_python.py times the same batches in CPython.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "qn/py/format.h"
#include "qn/py/math_module.h"

namespace {

constexpr int kBatch = 100000;

// The same values as the Python script: (i + 1) * 1.1 / 7.0, scaled.
std::vector<qn::PyValue> batch(double scale) {
    std::vector<qn::PyValue> xs;
    xs.reserve(kBatch);
    for (int i = 0; i < kBatch; ++i) xs.push_back(qn::py_float((i + 1) * 1.1 / 7.0 / scale));
    return xs;
}

// Runs op over the whole batch once per iteration.
template <class Op>
void run_batch(benchmark::State& state, double scale, Op op) {
    const auto xs = batch(scale);
    for (auto _ : state) {
        for (const qn::PyValue& x : xs) {
            auto r = op(x);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void run_format(benchmark::State& state, std::string_view spec) {
    run_batch(state, 1.0, [spec](const qn::PyValue& x) { return qn::format_value(x, spec); });
}

void run_math(benchmark::State& state, std::string_view name) {
    run_batch(state, 100.0, [name](const qn::PyValue& x) { return qn::math_function(name, x); });
}

void BM_FormatFloat12g(benchmark::State& state) { run_format(state, ".12g"); }
void BM_FormatFloatEmpty(benchmark::State& state) { run_format(state, ""); }
void BM_MathExp(benchmark::State& state) { run_math(state, "exp"); }
void BM_MathLog(benchmark::State& state) { run_math(state, "log"); }

}  // namespace

BENCHMARK(BM_FormatFloat12g)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFloatEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathExp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathLog)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
