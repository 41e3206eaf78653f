// The question reader's replies: a plain outcome with a message, or the reply of one reading,
// which either says what the reading still lacks or computes it and carries the answer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qn/ask/capability_reading.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn {

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
Json simple_reply(std::string_view outcome, std::string message);

// [{"capability", "name"}] for each key, in order; "" for a key that names nothing.
Json alternatives_list(const ModelPack& pack, std::span<const std::string> keys);

// The reply of one reading; `source` is "form" or "reader". A clean reading is computed
// through the compute engine (so the pack needs its native compute function); an unclean
// one gets NEEDS_INPUT and the reasons. An empty alternatives array is left out.
Json reading_reply(const ModelPack& pack, const CapabilityReading& reading, std::string_view source, Json alternatives);

// The asked value every one of the readings gives, each settled by the one acceptance of its
// reading (reading_reply.cpp); nothing when one gives none or two differ.
std::optional<Json> one_asked_value(const ModelPack& pack, std::span<const CapabilityReading* const> readings);

// Whether every list the reading bound has the depth and entries its input takes: a flat list
// cannot be a matrix of class probabilities, rows cannot be a vector, fractions cannot be labels.
bool values_fit_types(const ModelPack& pack, const CapabilityReading& reading);

// Whether the rival leaves the reading's answer alone: it cannot read the question's values (it
// lacks a data input, leaves a value unplaced, its lists fit no input, the engine refuses them)
// or gives the same asked value.
bool rival_agrees(const ModelPack& pack, const CapabilityReading& reading, const CapabilityReading& rival);

// Whether a value breaks what the data declare of its input: a number its whole kind and its
// bounds; a list its whole entries, the bounds of each entry, its lengths. A value that is no
// number nor list of numbers breaks nothing here.
bool breaks_declarations(const InputSpec& input, const Json& value);

InputValue clone_input_value(const InputValue& value);
InputPairs clone_named_values(const InputPairs& values);

// The engine's result as the reply's "answer".
Json answer_record(const EngineResult& result);

// Takes "answer" out of a reply: the last member moves into its place.
std::optional<Json> remove_answer(Json& reply);

}  // namespace qn
