// The scripts of the display formula against the plain formula: a "^_" node (base, subscript,
// superscript) must write the same two scripts as the plain runs, so that a tree with its
// scripts swapped (s^j_2 for s_j^2) cannot ship while its plain form is right.
#pragma once

#include <string>
#include <vector>

#include "qn/json/json.h"

namespace qn::model_data {

// One message per "^_" node of `math` whose base, subscript and superscript the runs `eq`
// ([text, style]: 0 normal, 1 superscript, 2 subscript) do not write: a normal run ending in the
// base, then the subscript and the superscript runs in either order.
std::vector<std::string> script_mismatches(const Json& math, const Json& eq);

}  // namespace qn::model_data
