// Per-thread step budget: + - * / < <= count one step each; past the limit they fail.
#pragma once

#include <cstdint>
#include <limits>

#include "qn/py/error.h"

namespace qn {

struct StepBudget {
    std::uint64_t count = 0;
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();  // absolute, not remaining
    bool hit = false;
};

// Constant-initialised so that every access is a plain TLS load, no init guard.
extern constinit thread_local StepBudget tl_step_budget;

std::uint64_t step_count();
void set_step_limit(std::uint64_t limit);
void clear_step_limit();
bool step_limit_hit();
void clear_step_limit_hit();

PyError work_limit_error();

// The test at the start of each counted operation; false means "fail with work limit".
inline bool take_step() {
    StepBudget& b = tl_step_budget;
    if (++b.count > b.limit) [[unlikely]] {
        b.hit = true;
        return false;
    }
    return true;
}

}  // namespace qn
