// The display formula trees of the model manifest: JSON arrays headed by a node kind
// ("g" row, "i" identifier, "f" fraction, "L" large operator, ...). The typesetter expects trees
// that pass this check; the data build refuses any tree that does not, and the window shows a
// tree that fails as its plain formula.
#pragma once

#include <optional>
#include <string>

#include "qn/json/json.h"

namespace qn {

// Nothing when the tree is sound, else the first problem met walking it depth first,
// e.g. "not a node: 7", "unknown node ^ with 1 arguments", "i: text", "g: row", "s: em".
std::optional<std::string> check_formula_tree(const Json& tree);

}  // namespace qn
