// The value runtime's hot paths: arithmetic and comparison in a loop, sorting, exact
// fraction sums and powers. bench/runtime_vs_python.py runs the same work in python3.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qn/py/arith.h"
#include "qn/py/budget.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"
#include "qn/py/value.h"

namespace {

using namespace qn;

constexpr int kLoopItems = 100000;
constexpr int kSortItems = 100000;
constexpr int kFractions = 10000;
constexpr int kPowers = 100000;

// A fixed pseudo-random sequence in [0, 1), the same one the Python side builds.
std::vector<double> uniform_doubles(int n) {
    std::vector<double> xs(n);
    // The seed must not be zero: xorshift maps a zero state to itself, and every value would then
    // be 0.0. Starting each call from the same constant makes the sequence repeat.
    std::uint64_t s = 88172645463325252ULL;
    for (double& x : xs) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // The shift keeps the top 53 bits, as many as a double holds exactly, so the largest
        // result is (2^53 - 1) / 2^53, just under 1.
        x = double(s >> 11) * 0x1p-53;
    }
    return xs;
}

void BM_FloatAddCompareLoop(benchmark::State& state) {
    ValueVec xs;
    for (double x : uniform_doubles(kLoopItems)) xs.push_back(py_float(x));
    // The items average about one half, so the sum ends near 50,000 and passes this limit of
    // 25,000 about halfway: the comparison gives both answers in each run.
    const PyValue limit = py_float(kLoopItems / 4.0);
    for (auto _ : state) {
        PyValue acc = py_float(0.0);
        std::int64_t below = 0;
        for (const PyValue& x : xs) {
            acc = py_add(acc, x).value();
            if (py_lt(acc, limit).value()) ++below;
        }
        benchmark::DoNotOptimize(below);
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(BM_FloatAddCompareLoop)->Unit(benchmark::kMillisecond);

// The same loop on plain doubles with the two budget steps a turn: what exact counting costs
// by itself, apart from passing values.
void BM_CountedStepsOnDoubles(benchmark::State& state) {
    const std::vector<double> xs = uniform_doubles(kLoopItems);
    const double limit = kLoopItems / 4.0;
    for (auto _ : state) {
        double acc = 0.0;
        std::int64_t below = 0;
        for (double x : xs) {
            // A refused step ends the pass early, so the time stands for kLoopItems items only
            // while the budget lasts.
            if (!take_step()) break;
            acc += x;
            if (!take_step()) break;
            if (acc < limit) ++below;
        }
        // Both results are handed over so that the compiler cannot drop the additions or the
        // comparisons as unused.
        benchmark::DoNotOptimize(below);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(BM_CountedStepsOnDoubles)->Unit(benchmark::kMillisecond);

void BM_SortFloats(benchmark::State& state) {
    const PyValue list = new_float_list(uniform_doubles(kSortItems));
    for (auto _ : state) benchmark::DoNotOptimize(py_sorted(list, false).value());
    state.SetItemsProcessed(state.iterations() * kSortItems);
}
BENCHMARK(BM_SortFloats)->Unit(benchmark::kMillisecond);

void BM_SumFractions(benchmark::State& state) {
    ValueVec fs;
    for (int i = 1; i <= kFractions; ++i) {
        mpq_class q(i, 1 + i % 64);
        // GMP's rational arithmetic expects lowest terms, which the two-argument constructor does
        // not produce: i = 66 gives 66/3, reduced here to 22/1. Denominators stay within 1 to 64,
        // so the sum's denominator divides their least common multiple and stops growing.
        q.canonicalize();
        fs.push_back(new_fraction(q));
    }
    for (auto _ : state) {
        PyValue sum = new_fraction(mpq_class(0));
        for (const PyValue& f : fs) sum = py_add(sum, f).value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFractions);
}
BENCHMARK(BM_SumFractions)->Unit(benchmark::kMillisecond);

void BM_PowFloats(benchmark::State& state) {
    ValueVec xs;
    // Bases lie between 1 and 10, so the power 1.5 stays real and reaches at most about 31.6, far
    // from overflow.
    for (double x : uniform_doubles(kPowers)) xs.push_back(py_float(1.0 + 9.0 * x));
    const PyValue e = py_float(1.5);
    for (auto _ : state) {
        for (const PyValue& x : xs) benchmark::DoNotOptimize(py_pow(x, e).value());
    }
    state.SetItemsProcessed(state.iterations() * kPowers);
}
BENCHMARK(BM_PowFloats)->Unit(benchmark::kMillisecond);

void BM_PowInts(benchmark::State& state) {
    ValueVec xs;
    // Bases repeat 0 to 999; the largest cube, 997,002,999, fits in a 64-bit integer.
    for (int i = 0; i < kPowers; ++i) xs.push_back(py_int(i % 1000));
    const PyValue e = py_int(3);
    for (auto _ : state) {
        for (const PyValue& x : xs) benchmark::DoNotOptimize(py_pow(x, e).value());
    }
    state.SetItemsProcessed(state.iterations() * kPowers);
}
BENCHMARK(BM_PowInts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
