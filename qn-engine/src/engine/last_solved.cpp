#include "qn/engine/last_solved.h"

namespace qn {

namespace {
thread_local std::optional<LastSolved> tl_last_solved;
}

const std::optional<LastSolved>& last_solved() { return tl_last_solved; }

void set_last_solved(std::optional<LastSolved> slot) { tl_last_solved = std::move(slot); }

}  // namespace qn
