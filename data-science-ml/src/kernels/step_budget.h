// The step budget's charge for work that a kernel or procedure does outside the runtime's
// counted operators (machine or GMP arithmetic): every topic's code uses it.
#pragma once

#include <cstdint>

#include "qn/py/budget.h"
#include "qn/py/error.h"

namespace dsml::kernels {

// The step budget's charge for `steps` counted operations that were done in machine or GMP
// arithmetic instead of through the runtime: the count, and the failure once the limit is
// passed, are those of making them one by one.
inline qn::Status take_steps(std::uint64_t steps) {
    qn::StepBudget& b = qn::tl_step_budget;
    if (b.count <= b.limit && b.limit - b.count >= steps) {
        b.count += steps;
        return {};
    }
    // The step that passes the limit fails, as it would one by one.
    for (; steps > 0; --steps)
        if (!qn::take_step()) return qn::work_limit_error();
    return {};
}

}  // namespace dsml::kernels
