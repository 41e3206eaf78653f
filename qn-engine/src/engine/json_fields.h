// The distribution's forgiving field readers: a value of the wrong kind gives the empty
// default, never an error. Trees are the exception: a tree field is required.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/base/result.h"
#include "qn/engine/formula_node.h"
#include "qn/json/json.h"

namespace qn {

std::string text_field(const Json& o, std::string_view key);
std::vector<std::string> text_list(const Json& o, std::string_view key);
bool flag(const Json& o, std::string_view key, bool dflt);
// The elements of an array field; none for anything else.
std::span<const Json> object_array(const Json& o, std::string_view key);

// One tree; a missing key reads as JSON null, which the tree reader refuses.
Result<FormulaNode, std::string> tree_field(const Json& o, std::string_view key);
// A list of trees: a missing key or a value that is not an array fails with "expected a list".
Result<std::vector<FormulaNode>, std::string> tree_list_field(const Json& o, std::string_view key);

}  // namespace qn
