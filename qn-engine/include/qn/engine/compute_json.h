// The engine's JSON interface: a request text in, a result text out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "qn/engine/compute.h"

namespace qn {

// The inputs of a request's "inputs": an object's members in order; anything else gives none.
InputPairs request_inputs(const Json& inputs);

// The longest request read: every input the model accepts fits many times over, and memory
// stays bounded by what could be accepted.
inline constexpr std::size_t kMaxRequestBytes = std::size_t(4) << 20;

// The INVALID_INPUT result JSON of a request longer than kMaxRequestBytes (not read).
std::string request_too_long_text();

// Reads a request {"key", "inputs", "target"}, computes it and writes the result JSON.
// A text that is not JSON gives {"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: ..."};
// one longer than kMaxRequestBytes gives request_too_long_text(). Every request that reads
// replaces this thread's last_solved() slot: with the result when it is SOLVED, else with nothing.
std::string compute_request_text(const ModelPack& pack, std::string_view request_text);

}  // namespace qn
