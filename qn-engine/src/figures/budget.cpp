/*
 * Bounds the work of re-running a capability for a figure by three measures: evaluations made,
 * engine steps and elapsed time. The first evaluation runs without a step limit, and its cost sets
 * the scale for the step allowance of the later ones. The running totals live in the EvalBudget,
 * which evaluate_within_budget updates and the other budget functions only read. The remaining
 * functions turn an engine result into named outputs and pick one finite number from them to plot.
 */
#include "qn/figures/budget.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "qn/base/saturating.h"
#include "qn/engine/compute.h"
#include "qn/py/budget.h"

namespace qn::figures {

namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

MonotonicInstant real_clock() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // A negative reading becomes zero, since the unsigned conversion would turn it into an
    // enormous time.
    const std::uint64_t t = ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
    return {t / 1'000'000'000, static_cast<std::uint32_t>(t % 1'000'000'000)};
}

thread_local FigureClock tl_clock = nullptr;

// Sticks at the maximum on overflow; a wrapped product would look like a tiny allowance.
std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? kU64Max : r;
}

std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_add_overflow(a, b, &r) ? kU64Max : r;
}

}  // namespace

MonotonicInstant figure_clock_now() { return tl_clock ? tl_clock() : real_clock(); }

// Returns the previous clock so that the caller can put it back. The setting belongs to the
// calling thread, and nullptr selects the steady clock.
FigureClock set_figure_clock(FigureClock clock) {
    FigureClock old = tl_clock;
    tl_clock = clock;
    return old;
}

// An explicit budget of 0 is raised to 1, and one above kMaxEvaluations is cut to it.
std::uint64_t requested_cap(bool budget_given, std::uint64_t budget) {
    if (!budget_given) return kMaxEvaluations;
    return std::clamp<std::uint64_t>(budget, 1, kMaxEvaluations);
}

std::uint64_t effective_cap(const EvalBudget& b) {
    // An expensive capability that was timed is bounded by its steps, not by the requested count.
    return b.timed && b.measured && b.cost >= 20000 ? kMaxEvaluations : b.cap;
}

// A timed budget scales the cost by 450 / ms, at most 400: ms = 10 and cost = 1000 allow 45000
// steps. An untimed one allows one and a half times cost times cap: cost 1000 and cap 20 give
// 30000.
std::uint64_t steps_allowed(const EvalBudget& b) {
    if (b.timed) return saturating_cast<std::uint64_t>(std::min(450.0 / b.ms, 400.0) * static_cast<double>(b.cost));
    return sat_mul(sat_mul(b.cost, b.cap), 3) / 2;
}

// Signed microseconds since the start. The seconds are unsigned, so the order of the two instants
// is settled first and the smaller is taken from the larger.
std::int64_t elapsed_us(const EvalBudget& b) {
    const MonotonicInstant now = figure_clock_now();
    const bool earlier = now.seconds < b.start.seconds ||
                         (now.seconds == b.start.seconds && now.nanoseconds < b.start.nanoseconds);
    const MonotonicInstant& hi = earlier ? b.start : now;
    const MonotonicInstant& lo = earlier ? now : b.start;
    std::uint64_t s = hi.seconds - lo.seconds;
    std::int64_t ns = static_cast<std::int64_t>(hi.nanoseconds) - lo.nanoseconds;
    // Borrows one second: from 2.9 s to 4.1 s the parts are 2 s and -800,000,000 ns, which become
    // 1 s and 200,000,000 ns, or 1,200,000 microseconds.
    if (ns < 0) {
        --s;
        ns += 1'000'000'000;
    }
    const std::uint64_t us = sat_add(sat_mul(s, 1'000'000), static_cast<std::uint64_t>(ns) / 1000);
    const std::int64_t v = static_cast<std::int64_t>(std::min<std::uint64_t>(us, std::numeric_limits<std::int64_t>::max()));
    return earlier ? -v : v;
}

bool budget_accepts(const EvalBudget& b) {
    if (b.made >= effective_cap(b)) return false;
    // Until the first evaluation has been measured there is no cost to derive an allowance from,
    // so the step test is skipped.
    if (b.measured && steps_allowed(b) <= b.steps_used) return false;
    return elapsed_us(b) < kFigureTimeLimitUs;
}

// Gives nullopt when the budget refuses, when the steps run out and when the engine does not
// solve; out_of_steps is set just for the second case.
std::optional<EngineResult> evaluate_within_budget(EvalBudget& b, const InputPairs& inputs) {
    b.out_of_steps = false;
    if (!budget_accepts(b)) return std::nullopt;
    // Counted before the outcome is known, so an evaluation that fails still uses up a place.
    ++b.made;
    const std::uint64_t c0 = step_count();
    EngineResult r;
    if (!b.measured) {
        // The first evaluation runs unlimited: it is what the cost of the others is measured by.
        r = compute(*b.model, b.key, inputs, b.target);
        // The floor keeps a very cheap first evaluation from shrinking the allowance, which is a
        // multiple of this cost.
        b.cost = std::max(step_count() - c0, kMinEvaluationCost);
        b.measured = true;
        b.steps_used = b.cost;
    } else {
        const std::uint64_t allowed = steps_allowed(b);
        // With 45000 allowed, 1000 used and a cost of 1000, this evaluation may take max(5625,
        // 1500) = 5625 steps, well under the 44000 remaining.
        const std::uint64_t remaining = allowed > b.steps_used ? allowed - b.steps_used : 0;
        // One slow point may not take the whole budget.
        std::uint64_t allowance = std::min(std::max(allowed / 8, b.cost + b.cost / 2), remaining);
        if (allowance == 0) allowance = 1;
        // The limit is a reading of the running step counter, not a length, so the allowance is
        // added to c0. The hit flag is cleared before the run so that an earlier hit is not taken
        // for this one.
        set_step_limit(sat_add(c0, allowance));
        clear_step_limit_hit();
        r = compute(*b.model, b.key, inputs, b.target);
        clear_step_limit();
        const std::uint64_t spent = step_count() - c0;
        b.steps_used = sat_add(b.steps_used, spent);
        b.steps_measured = sat_add(b.steps_measured, spent);
        ++b.evals_measured;
        // The flag is read before it is cleared. The steps of a cut-off evaluation are already in
        // the totals above, although its result is dropped.
        b.out_of_steps = step_limit_hit();
        clear_step_limit_hit();
        if (b.out_of_steps) return std::nullopt;
    }
    if (r.outcome != kSolved) return std::nullopt;
    return r;
}

// An estimate for planning sample counts: the smallest of what the count, the steps and the time
// still permit. It reserves nothing.
std::uint64_t evaluations_left(const EvalBudget& b) {
    const std::uint64_t count_cap = effective_cap(b);
    std::uint64_t left = count_cap > b.made ? count_cap - b.made : 0;
    if (b.measured) {
        std::uint64_t mean = b.cost;
        // The mean covers the evaluations after the first; until there is one, the first
        // evaluation's cost stands in.
        if (b.evals_measured > 0) mean = std::max<std::uint64_t>(b.steps_measured / b.evals_measured, 1);
        const std::uint64_t allowed = steps_allowed(b);
        const std::uint64_t by_steps = (allowed > b.steps_used ? allowed - b.steps_used : 0) / mean;
        left = std::min(left, by_steps);
    }
    const std::int64_t e = elapsed_us(b);
    if (e >= kFigureTimeLimitUs) return 0;
    if (b.made == 0) return left;
    const std::uint64_t elapsed = e < 0 ? 0 : static_cast<std::uint64_t>(e);
    // At least one microsecond per evaluation, which avoids a division by zero when the clock has
    // not moved. The limit test above keeps the subtraction below from going under zero.
    const std::uint64_t per = std::max<std::uint64_t>(elapsed / b.made, 1);
    const std::uint64_t by_time = (kFigureTimeLimitUs - elapsed) / per;
    return std::min(by_time, left);
}

std::vector<ResultOutput> result_outputs(const ModelPack& model, std::string_view key, const EngineResult& result) {
    std::vector<ResultOutput> out;
    if (const Procedure* p = find_procedure(model.procedures, key)) {
        // Each value of the result is kept, in order; one without a matching output spec just has
        // empty texts.
        for (const ResultItem& item : result.values) {
            std::string meaning, ranks, called;
            bool labels = false;
            for (const OutputSpec& o : p->outputs)
                if (o.symbol == item.name) {
                    meaning = o.meaning;
                    labels = o.labels;
                    ranks = o.ranks;
                    if (!o.names.empty()) called = o.names.front();
                    break;
                }
            out.push_back({item.name, item.unit, std::move(meaning), item.value, labels, std::move(ranks), std::move(called)});
        }
        return out;
    }
    // A formula capability answers with its one value.
    if (!result.value) return out;
    std::string name = result.target.value_or("");
    std::string meaning;
    if (const Relation* rel = find_procedure(model.relations, key))
        if (const RelationSymbol* s = rel->symbol(name)) meaning = s->desc;
    out.push_back({std::move(name), result.unit.value_or(""), std::move(meaning), Json(*result.value)});
    return out;
}

// The first output with the name decides: if its list is too short or its number is not finite,
// the answer is nullopt and no later output is tried.
std::optional<double> series_value(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    for (const ResultOutput& o : outputs) {
        if (o.name != ref.name) continue;
        const Json* v = &o.value;
        if (ref.index) {
            if (!o.value.is_array() || o.value.size() <= *ref.index) return std::nullopt;
            v = &o.value.items()[*ref.index];
        }
        std::optional<double> x = v->as_double();
        if (!x || !std::isfinite(*x)) return std::nullopt;
        return x;
    }
    return std::nullopt;
}

}  // namespace qn::figures
