// Which quantity of a relation a name in a request means.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/engine/relation.h"

namespace qn {

// The name of the relation's symbol a quantity name means: the name itself, kind/role, a kind,
// a label of the pack, or a description; nothing when none or several fit.
std::optional<std::string> resolve_symbol(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                          std::string_view name);

}  // namespace qn
