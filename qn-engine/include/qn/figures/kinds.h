// The figure kinds the planner asks, in its order. Each gives a draft or nothing; none
// changes the context.
#pragma once

#include <optional>
#include <vector>

#include "qn/figures/budget.h"
#include "qn/figures/figure.h"

namespace qn::figures {

using OptDraft = std::optional<FigureDraft>;

// Kinds that only read the result.
OptDraft matrix_output_figure(const FigureContext& ctx);
// The first output that maps names to numbers, one bar per number (at least `minimum` of them).
OptDraft bars_for_inputs(const FigureContext& ctx, std::size_t minimum);
// The numeric answers of the largest group sharing one unit (at least `min_count` of them).
OptDraft unit_answers_figure(const FigureContext& ctx, std::size_t min_count);

// Kinds that vary the inputs, and the kinds not drawn yet (each of those gives nothing).
OptDraft sweep_figure(EvalBudget& budget, const FigureContext& ctx, const SweepInput& input, std::size_t points);
OptDraft choice_bars_figure(EvalBudget& budget, const FigureContext& ctx);
OptDraft truth_table_figure(EvalBudget& budget, const FigureContext& ctx);
std::vector<OptDraft> genotype_figure(EvalBudget& budget, const FigureContext& ctx);
OptDraft network_figure(const FigureContext& ctx);
OptDraft plane_figure(const FigureContext& ctx);
OptDraft complex_roots_figure(const FigureContext& ctx, EvalBudget& budget, const std::vector<SweepInput>& candidates);
OptDraft series_figure(const FigureContext& ctx);
OptDraft letter_shift_figure(const FigureContext& ctx);
OptDraft grid_figure(EvalBudget& budget, const FigureContext& ctx, const SweepInput& first, const SweepInput& second);
std::vector<OptDraft> prefix_figures(EvalBudget& budget, const FigureContext& ctx);

// The descriptors of the capability's declared inputs, and the ranked numbers worth sweeping.
std::vector<InputDescriptor> input_descriptors(const ModelPack& model, std::string_view key);
std::vector<SweepInput> ranked_sweep_inputs(EvalBudget& budget, const FigureContext& ctx);

}  // namespace qn::figures
