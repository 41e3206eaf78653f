// The formula path: a relation's given quantities read with their units, the asked one
// chosen, solved numerically and checked once more against the relation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/engine/solver.h"

namespace qn {

EngineResult compute_formula(const ModelPack& pack, std::string_view key, const InputPairs& inputs,
                             const std::optional<std::string>& target);

// The unit of the pack's kind of that name, "number" included; empty for an unknown kind.
std::string kind_unit_text(const ModelPack& pack, std::string_view kind);

// format_sig with 4 digits and the symbol's unit (none for an empty unit or "1").
std::string value_with_unit(const ModelPack& pack, const RelationSymbol& symbol, double v);

// The detail of an unsolved outcome; `display` holds what was given for each bound symbol.
std::string solve_outcome_message(const Relation& relation, const ModelPack& pack, const SolveOutcome& outcome,
                                  const std::unordered_map<std::string, std::string>& display);

}  // namespace qn
