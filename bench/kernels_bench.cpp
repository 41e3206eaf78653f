// The model's exact solver: each row made whole, then fraction-free elimination, whose numbers
// are minors of the system and grow with its order, so the order dominates.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dsml/kernels/least_squares.h"
#include "qn/py/value.h"

namespace {

using namespace qn;

// A reproducible n x n system (xorshift), entries small integers in [-9, 9] or decimals with
// one digit after the point, right-hand side likewise.
struct System {
    PyValue A, c;
};

System random_system(int n, bool decimals) {
    std::uint64_t s = 88172645463325252ULL;
    auto next = [&s, decimals]() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        const std::int64_t k = static_cast<std::int64_t>(s % 19) - 9;
        return decimals ? py_float(static_cast<double>(static_cast<std::int64_t>(s % 199) - 99) / 10.0)
                        : py_int(k);
    };
    ValueVec rows, rhs;
    for (int i = 0; i < n; ++i) {
        ValueVec row;
        for (int j = 0; j < n; ++j) row.push_back(next());
        rows.push_back(new_list(std::move(row)));
        rhs.push_back(next());
    }
    return {new_list(std::move(rows)), new_list(std::move(rhs))};
}

void BM_SolveExact(benchmark::State& state) {
    const System sys = random_system(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        PyResult x = dsml::solve_exact(sys.A, sys.c);
        if (!x.ok()) state.SkipWithError("singular system");
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SolveExact)
    ->ArgNames({"n", "decimals"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
