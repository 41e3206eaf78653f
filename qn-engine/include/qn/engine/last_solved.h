// The last SOLVED computation of this thread, kept by the JSON compute entry so that work done
// right after on the same thread (the figures of that result) need not compute it again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "qn/engine/compute_types.h"

namespace qn {

struct LastSolved {
    std::string request_key;  // request_identity_text of the request
    EngineResult result;
    std::uint64_t steps = 0;  // work steps the computation took
};

// This thread's slot: empty when the thread starts and after a computation that was not SOLVED.
const std::optional<LastSolved>& last_solved();
void set_last_solved(std::optional<LastSolved> slot);

}  // namespace qn
