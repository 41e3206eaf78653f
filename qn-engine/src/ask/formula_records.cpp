// Passes 0 and 3 (map: README.md here): small readers the passes share, the formula capability of
// a key and the text members of documented forms.
#include "qn/ask/formula_records.h"

namespace qn {

const Relation* find_formula(const ModelPack& pack, std::string_view key) {
    return find_procedure(pack.relations, key);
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
