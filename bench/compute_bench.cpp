// The compute entry end to end: a request with a 500-element vector is coerced, run through
// the model's procedure and its re-run check, and written as result JSON. A stand-in native
// function isolates the engine's own share.
#include <benchmark/benchmark.h>

#include <string>

#include "dsml/model.h"
#include "qn/engine/compute.h"

namespace {

using namespace qn;

constexpr int kItems = 500;

std::string vector_text(int n, bool labels) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += labels ? std::to_string(i % 2) : std::to_string(0.05 + 0.9 * ((i * 37) % 100) / 100.0);
    }
    return s + "]";
}

InputPairs brier_inputs() {
    return {{"y_true", InputValue::text(vector_text(kItems, true))}, {"p", InputValue::text(vector_text(kItems, false))}};
}

void BM_ComputeBrierScore500(benchmark::State& state) {
    const ModelPack& model = dsml::model_accessor();
    const InputPairs inputs = brier_inputs();
    for (auto _ : state) {
        EngineResult r = compute(model, "ml_brier_score", inputs);
        benchmark::DoNotOptimize(result_to_json(r).to_string());
    }
}
BENCHMARK(BM_ComputeBrierScore500)->Unit(benchmark::kMicrosecond);

// The same request with a native function that only answers: coercion, lookup and result JSON.
void BM_ComputeEngineOnly500(benchmark::State& state) {
    ModelPack model = dsml::model_accessor();
    model.native = [](std::string_view, const TypedInputs&) {
        return NativeOutcome{NativeOutcome::Results{{{"brier", Json(0.25)}}, 0.0}};
    };
    const InputPairs inputs = brier_inputs();
    for (auto _ : state) {
        EngineResult r = compute(model, "ml_brier_score", inputs);
        benchmark::DoNotOptimize(result_to_json(r).to_string());
    }
}
BENCHMARK(BM_ComputeEngineOnly500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
