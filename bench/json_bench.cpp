// Reading and building JSON objects with many keys: keys that arrive in descending order must cost
// what ascending ones do.
#include <benchmark/benchmark.h>

#include <string>

#include "qn/json/json.h"

namespace {

using namespace qn;

std::string object_text(int n, bool descending) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        s += "\"k" + std::to_string(descending ? n - 1 - i : i) + "\":" + std::to_string(i);
    }
    return s + "}";
}

void BM_ReadObjectKeys(benchmark::State& state) {
    const std::string text = object_text(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        auto r = parse_json(text);
        benchmark::DoNotOptimize(r.ok());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Second argument: 0 ascending, 1 descending.
BENCHMARK(BM_ReadObjectKeys)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
