// The evaluation budget of one figure request, the one way a figure re-evaluates the
// capability, and the readers of a result's outputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/base/saturating.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn::figures {

// A reading of a monotonic clock.
struct MonotonicInstant {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

// The clock the budget reads. Tests put a clock of their own in place (one that stands still,
// or one they move) so that no figure test depends on the machine's speed.
using FigureClock = MonotonicInstant (*)();
// The clock of this thread: the real monotonic clock unless one was set.
MonotonicInstant figure_clock_now();
// Sets this thread's clock (nullptr: the real one) and returns the one it replaces.
FigureClock set_figure_clock(FigureClock clock);

// Wall clock a figure request may use, from the planner's start.
inline constexpr std::int64_t kFigureTimeLimitUs = 250'000;
inline constexpr std::uint64_t kMaxEvaluations = 400;
// The cost of one evaluation is taken as at least this many steps.
inline constexpr std::uint64_t kMinEvaluationCost = 2000;

struct EvalBudget {
    bool timed = false;
    double ms = 0;
    bool measured = false;
    std::uint64_t cost = 0;
    MonotonicInstant start;
    const ModelPack* model = nullptr;
    std::string key;
    std::optional<std::string> target;
    std::uint64_t made = 0;
    std::uint64_t cap = kMaxEvaluations;
    std::uint64_t steps_measured = 0;
    std::uint64_t evals_measured = 0;
    std::uint64_t steps_used = 0;
    bool out_of_steps = false;
};

// The cap a request's budget number asks for: 1 to 400, 400 when it gave none.
std::uint64_t requested_cap(bool budget_given, std::uint64_t budget);
std::uint64_t effective_cap(const EvalBudget& b);
// Defined only once the budget is measured.
std::uint64_t steps_allowed(const EvalBudget& b);
// Microseconds since the start; negative when the clock reads earlier than the start.
std::int64_t elapsed_us(const EvalBudget& b);

// Whether evaluate_within_budget would run one more evaluation now (refusals change nothing).
bool budget_accepts(const EvalBudget& b);
// One re-evaluation on these inputs; a result only when it is SOLVED.
std::optional<EngineResult> evaluate_within_budget(EvalBudget& b, const InputPairs& inputs);
// How many more evaluations the budget is expected to allow.
std::uint64_t evaluations_left(const EvalBudget& b);
// A share of the evaluations left, rounded down (the f64 product converted with saturation).
inline std::uint64_t share_of_left(std::uint64_t left, double share) {
    return saturating_cast<std::uint64_t>(share * static_cast<double>(left));
}

// One output of a result as the figures know it.
struct ResultOutput {
    std::string name, unit, meaning;
    Json value;
    bool labels = false;  // the list names classes or rows (labels, indices), not quantities
    std::string ranks = {};  // the list runs in rank order: entry i is the (i+1)-th of this word ("nearest")
    std::string called = {};  // the first of the names people call it ("margin" for margin_width)
};

// One plotted number: a whole output, or entry `index` of an array output.
struct SeriesRef {
    std::string name;
    std::optional<std::size_t> index;

    static SeriesRef whole(std::string name) { return {std::move(name), std::nullopt}; }
    static SeriesRef element(std::string name, std::size_t i) { return {std::move(name), i}; }
    bool operator==(const SeriesRef&) const = default;
};

std::vector<ResultOutput> result_outputs(const ModelPack& model, std::string_view key, const EngineResult& result);

// The plotted number, only when it is a finite number.
std::optional<double> series_value(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);

inline std::vector<SeriesRef> clone_series_refs(const std::vector<SeriesRef>& refs) { return refs; }

}  // namespace qn::figures
