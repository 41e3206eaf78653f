// The kinds still to be drawn have their places in the planner's order already; until then
// each gives nothing, and the planner goes on to the next.
#include "qn/figures/kinds.h"

namespace qn::figures {

OptDraft truth_table_figure(EvalBudget&, const FigureContext&) { return std::nullopt; }
OptDraft complex_roots_figure(const FigureContext&, EvalBudget&, const std::vector<SweepInput>&) { return std::nullopt; }
OptDraft letter_shift_figure(const FigureContext&) { return std::nullopt; }
std::vector<OptDraft> prefix_figures(EvalBudget&, const FigureContext&) { return {}; }

}  // namespace qn::figures
