// A one-capability model whose answers a test sets, and a clock the test moves by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/figures/budget.h"
#include "qn/py/budget.h"

namespace qn::figures::test {

// A whole document against its stored copy; when they differ the new one is written to the test's
// temporary folder, to be looked at (and, when right, copied over tests/figures/data/<file>).
inline void expect_golden_svg(const std::string& svg, std::string_view stored, const char* file) {
    if (svg == stored) return;
    const std::string path = ::testing::TempDir() + file;
    std::ofstream(path) << svg;
    ADD_FAILURE() << file << " differs from the drawing; the new one is " << path;
}

// What fx_fig answers, and the work steps it takes doing so.
struct FixtureAnswer {
    std::vector<std::pair<std::string, Json>> outputs;
    std::uint64_t steps = 0;
    bool solves = true;
};

inline FixtureAnswer& fixture_answer() {
    static FixtureAnswer answer;
    return answer;
}

inline const ModelPack& fixture_pack() {
    static const ModelPack pack = [] {
        ModelPack p;
        p.kinds["length"] = QuantityKind{"length", "m", {}, false};
        Procedure proc;
        proc.key = "fx_fig";
        proc.name = "Fixture figure";
        proc.primary = "a";
        proc.native = true;
        InputSpec n;
        n.symbol = "n";
        n.kind = "number";
        n.meaning = "a note";
        n.set_type("text");
        n.required = false;
        proc.inputs.push_back(n);
        for (const char* name : {"a", "b", "c", "m", "edges_matrix", "scores"})
            proc.outputs.push_back({name, "number", std::string("meaning of ") + name, nullptr});
        proc.outputs.push_back({"len", "length", "", nullptr});
        p.procedures.push_back(std::move(proc));
        p.native = [](std::string_view, const TypedInputs&) -> NativeOutcome {
            const FixtureAnswer& a = fixture_answer();
            for (std::uint64_t i = 0; i < a.steps; ++i)
                if (!take_step()) return {NativeOutcome::Error{"work limit"}};
            if (!a.solves) return {NativeOutcome::Error{"no"}};
            return {NativeOutcome::Results{a.outputs, 0.0}};
        };
        return p;
    }();
    return pack;
}

inline std::int64_t& clock_us() {
    static std::int64_t us = 1'000'000'000;
    return us;
}

inline MonotonicInstant fixture_clock() {
    const std::int64_t us = clock_us();
    return {static_cast<std::uint64_t>(us / 1'000'000), static_cast<std::uint32_t>(us % 1'000'000 * 1000)};
}

// Puts the hand-moved clock in place for one test.
struct StillClock {
    FigureClock saved;
    StillClock() : saved(set_figure_clock(fixture_clock)) {}
    ~StillClock() { set_figure_clock(saved); }
};

// A budget of its own for one kind asked directly, started now (the test's clock stands still).
inline EvalBudget fresh_budget(const ModelPack& model, const char* key, std::uint64_t cap = kMaxEvaluations) {
    EvalBudget budget;
    budget.model = &model;
    budget.key = key;
    budget.cap = cap;
    budget.start = figure_clock_now();
    return budget;
}

}  // namespace qn::figures::test
