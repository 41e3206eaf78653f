// The kinds still to be drawn have their places in the planner's order already; until then
// each gives nothing, and the planner goes on to the next.
#include "qn/figures/kinds.h"

namespace qn::figures {

std::vector<OptDraft> genotype_figure(EvalBudget&, const FigureContext&) { return {}; }
OptDraft network_figure(const FigureContext&) { return std::nullopt; }

}  // namespace qn::figures
