#include <algorithm>
#include <cmath>

#include "qn/base/saturating.h"
#include "qn/figures/context.h"
#include "qn/figures/figure.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/svg.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kTailInputs = 8;
constexpr std::size_t kTailValueChars = 28;
// Of the group of seven kinds, this many are kept.
constexpr std::size_t kGroupKept = 2;
// The most points the first sweep takes; a sweep over whole numbers may take as many.
constexpr std::uint64_t kFirstSweepMost = 41;

// The state of one planner run: the kinds are asked in the fixed order of the steps below.
struct Plan {
    EvalBudget budget;
    FigureContext ctx;
    std::string key, tail;
    std::vector<SweepInput> candidates;
    std::size_t next_candidate = 0;  // candidates before it have had their sweep
    std::vector<Figure> figures;
    std::vector<std::string> marks;  // what each figure draws

    // Appends the draft unless four figures exist or one of them draws the same data already.
    bool finish(OptDraft draft) {
        if (!draft) return false;
        std::string m = drawn_marks(draft->body);
        if (std::find(marks.begin(), marks.end(), m) != marks.end()) return false;
        const std::size_t before = figures.size();
        finish_figure(tail, key, figures, std::move(draft));
        if (figures.size() == before) return false;
        marks.push_back(std::move(m));
        return true;
    }
    std::uint64_t left() const { return evaluations_left(budget); }
};

// Sweeps the untried candidates in rank order until one draws: a candidate whose sweep shows
// too little gives way to the next. Stops when the budget ends or `points` falls below `least`.
void sweep_candidates(Plan& p, double share, std::uint64_t most, std::uint64_t least) {
    while (p.next_candidate < p.candidates.size() && budget_accepts(p.budget)) {
        const std::uint64_t left = p.left();
        const std::uint64_t points = std::max(share_of_left(left, share), std::min<std::uint64_t>(left, 9));
        if (points < least) return;
        const SweepInput& in = p.candidates[p.next_candidate++];
        std::uint64_t count = std::min(points, most);
        // Every whole number of the range when the budget's share holds them: a stride leaves
        // whole numbers out, and no line may pass over them.
        const std::uint64_t whole = in.search_outward ? 0 : whole_numbers_in_range(in);
        if (whole > count && whole <= std::min(points, kFirstSweepMost)) count = whole;
        // A sweep that repeats a figure's data gives way to the next candidate too.
        OptDraft d = sweep_figure(p.budget, p.ctx, in, count);
        if (d && (p.finish(std::move(d)) || p.figures.size() >= kMaxFigures)) return;
    }
}

void first_sweep(Plan& p) {
    if (!budget_accepts(p.budget)) {
        p.candidates.clear();
        return;
    }
    sweep_candidates(p, 0.4, kFirstSweepMost, 0);
}

void group_of_seven(Plan& p) {
    std::vector<OptDraft> drafts;
    drafts.push_back(network_figure(p.ctx));
    drafts.push_back(plane_figure(p.ctx));
    const bool complex_answer = std::any_of(p.ctx.outputs.begin(), p.ctx.outputs.end(), [](const ResultOutput& o) {
        return o.value.is_object() && o.value.contains("re") && o.value.contains("im");
    });
    drafts.push_back(complex_answer ? complex_roots_figure(p.ctx, p.budget, p.candidates) : std::nullopt);
    drafts.push_back(series_figure(p.ctx));
    drafts.push_back(matrix_output_figure(p.ctx));
    drafts.push_back(bars_for_inputs(p.ctx, 2));
    drafts.push_back(letter_shift_figure(p.ctx));
    std::size_t kept = 0;
    for (OptDraft& d : drafts)
        if (kept < kGroupKept && p.finish(std::move(d))) ++kept;
}

void two_input_grid(Plan& p) {
    if (p.candidates.size() < 2) return;
    const SweepInput &a = p.candidates[0], &b = p.candidates[1];
    if (a.element || a.embedded || b.element || b.embedded || !a.shade_output) return;
    p.finish(grid_figure(p.budget, p.ctx, a, b));
}

void further_sweeps(Plan& p) {
    if (p.figures.size() >= 3) return;
    sweep_candidates(p, 0.6, 29, 5);
}

void last_resorts(Plan& p) {
    if (p.figures.size() < 2)
        for (OptDraft& d : prefix_figures(p.budget, p.ctx)) p.finish(std::move(d));
    if (p.figures.size() >= 2) return;
    p.finish(unit_answers_figure(p.ctx, 2));
    if (p.figures.empty()) p.finish(bars_for_inputs(p.ctx, 1));
    if (p.figures.empty()) p.finish(unit_answers_figure(p.ctx, 1));
}

}  // namespace

std::string slug_key(std::string_view key) {
    std::string out(key);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

std::string caption_tail(const InputPairs& inputs) {
    if (inputs.empty()) return std::string();
    std::string joined;
    for (std::size_t i = 0; i < inputs.size() && i < kTailInputs; ++i) {
        const std::string value = scalar_text(inputs[i].second).value_or("(list)");
        (joined += i ? ", " : "") += inputs[i].first + " = " + truncate_chars(value, kTailValueChars);
    }
    return " Your inputs: " + joined + ".";
}

std::vector<Figure> build_figures(const ModelPack& model, std::string_view key, const InputPairs& inputs, double ms,
                                  const std::optional<std::string>& target, bool budget_given, std::uint64_t budget,
                                  bool ms_valid, std::optional<PriorResult> prior) {
    Plan p;
    // 1. The budget of this request.
    p.budget.timed = ms_valid;
    p.budget.ms = ms;
    p.budget.cap = requested_cap(budget_given, budget);
    p.budget.start = figure_clock_now();
    p.budget.model = &model;
    p.budget.key = std::string(key);
    p.budget.target = target;

    // 2. The caller's SOLVED result, or one evaluation of our own.
    std::optional<EngineResult> result;
    if (prior && prior->result.outcome == kSolved) {
        result = std::move(prior->result);
        p.budget.measured = true;
        p.budget.cost = std::max(prior->steps, kMinEvaluationCost);
        p.budget.steps_used = p.budget.cost;
    } else {
        result = evaluate_within_budget(p.budget, inputs);
        if (!result) return {};
    }

    // 3. Its outputs.
    p.ctx.outputs = result_outputs(model, key, *result);
    if (p.ctx.outputs.empty()) return {};

    // 4. The context every kind reads.
    p.ctx.primary = primary_output_name(model, key, *result);
    p.ctx.series = plotted_series(p.ctx.outputs, p.ctx.primary);
    p.ctx.label_output = label_output(p.ctx.outputs);
    p.ctx.marker_line = marker_line(p.ctx.outputs, p.ctx.primary, p.ctx.series);
    p.ctx.descriptors = input_descriptors(model, key);
    p.ctx.inputs = &inputs;
    p.key = slug_key(key);
    p.tail = caption_tail(inputs);

    // 5. The inputs worth sweeping, most influential first.
    p.candidates = ranked_sweep_inputs(p.budget, p.ctx);

    // The kinds, in their fixed order.
    first_sweep(p);
    p.finish(choice_bars_figure(p.budget, p.ctx));
    p.finish(truth_table_figure(p.budget, p.ctx));
    for (OptDraft& d : genotype_figure(p.budget, p.ctx)) {
        if (!d) break;
        p.finish(std::move(d));
    }
    group_of_seven(p);
    two_input_grid(p);
    further_sweeps(p);
    last_resorts(p);
    return std::move(p.figures);
}

void drop_figures(std::vector<Figure>& figures) {
    figures.clear();
    figures.shrink_to_fit();
}

}  // namespace qn::figures
