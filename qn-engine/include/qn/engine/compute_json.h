// The engine's JSON interface: a request text in, a result text out.
#pragma once

#include <string>
#include <string_view>

#include "qn/engine/compute.h"

namespace qn {

// The inputs of a request's "inputs": an object's members in order, or an array of
// [name, value] pairs; anything else gives none.
InputPairs request_inputs(const Json& inputs);

// Reads a request {"key", "inputs", "target"}, computes it and writes the result JSON.
// A text that is not JSON gives {"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: ..."}.
std::string compute_request_text(const ModelPack& pack, std::string_view request_text);

}  // namespace qn
