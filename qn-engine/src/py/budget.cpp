/*
 * Accessors for the calling thread's own step budget, whose limit and hit flag are reset
 * separately, so lifting the limit leaves an earlier hit standing.
 */
#include "qn/py/budget.h"

namespace qn {

constinit thread_local StepBudget tl_step_budget{};

std::uint64_t step_count() { return tl_step_budget.count; }
void set_step_limit(std::uint64_t limit) { tl_step_budget.limit = limit; }
void clear_step_limit() { tl_step_budget.limit = std::numeric_limits<std::uint64_t>::max(); }
bool step_limit_hit() { return tl_step_budget.hit; }
void clear_step_limit_hit() { tl_step_budget.hit = false; }

PyError work_limit_error() { return unsupported("work limit"); }

}  // namespace qn
