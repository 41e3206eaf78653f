// Small readers the question reader shares: the formula capability of a key, and the text
// members of documented forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn {

// The first formula capability with this key, or null.
const Relation* find_formula(const ModelPack& pack, std::string_view key);

// A text member, empty when absent or not a text.
std::string json_text(const Json& object, std::string_view key);
// The texts of an array member, in order; other elements and other kinds give nothing.
std::vector<std::string> json_texts(const Json& object, std::string_view key);

}  // namespace qn
