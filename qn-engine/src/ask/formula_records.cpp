#include "qn/ask/formula_records.h"

namespace qn {

const Json* find_formula(const ModelPack& pack, std::string_view key) {
    for (const Json& f : pack.relations)
        if (f["key"].as_string() == key) return &f;
    return nullptr;
}

std::vector<FormulaSymbol> formula_symbols(const Json& formula) {
    std::vector<FormulaSymbol> out;
    const Json& symbols = formula["symbols"];
    for (const Json& name : formula["order"].items()) {
        std::optional<std::string_view> n = name.as_string();
        if (!n) continue;
        const Json& s = symbols[*n];
        out.push_back({std::string(*n), json_text(s, "kind"), json_text(s, "desc")});
    }
    return out;
}

std::string json_text(const Json& object, std::string_view key) {
    return std::string(object[key].as_string().value_or(""));
}

std::vector<std::string> json_texts(const Json& object, std::string_view key) {
    std::vector<std::string> out;
    for (const Json& item : object[key].items())
        if (std::optional<std::string_view> s = item.as_string()) out.emplace_back(*s);
    return out;
}

}  // namespace qn
