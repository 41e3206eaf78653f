// The formula capabilities of a pack as the question reader sees them. The pack keeps each
// formula as its distribution JSON; these read the few members the reader needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn {

struct FormulaSymbol {
    std::string name;
    std::string kind;  // a quantity-kind name; empty when absent
    std::string desc;  // its meaning in words; empty when absent
};

// The first formula with this key, or null.
const Json* find_formula(const ModelPack& pack, std::string_view key);

// The formula's symbols in the order of its "order" list, each looked up in "symbols".
std::vector<FormulaSymbol> formula_symbols(const Json& formula);

// A text member, empty when absent or not a text.
std::string json_text(const Json& object, std::string_view key);
// The texts of an array member, in order; other elements and other kinds give nothing.
std::vector<std::string> json_texts(const Json& object, std::string_view key);

}  // namespace qn
