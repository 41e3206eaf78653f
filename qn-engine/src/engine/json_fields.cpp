#include "json_fields.h"

namespace qn {

std::string text_field(const Json& o, std::string_view key) {
    const Json* v = o.find(key);
    return (v && v->is_string()) ? std::string(*v->as_string()) : std::string();
}

std::vector<std::string> text_list(const Json& o, std::string_view key) {
    std::vector<std::string> out;
    const Json* v = o.find(key);
    if (!v || !v->is_array()) return out;
    for (const Json& item : v->items())
        if (item.is_string()) out.emplace_back(*item.as_string());
    return out;
}

bool flag(const Json& o, std::string_view key, bool dflt) {
    const Json* v = o.find(key);
    return (v && v->is_bool()) ? *v->as_bool() : dflt;
}

std::span<const Json> object_array(const Json& o, std::string_view key) {
    const Json* v = o.find(key);
    return (v && v->is_array()) ? v->items() : std::span<const Json>();
}

Result<FormulaNode, std::string> tree_field(const Json& o, std::string_view key) {
    static const Json null_value;
    const Json* v = o.find(key);
    auto r = read_formula_node(v ? *v : null_value);
    if (!r.ok()) return std::string(r.error().message);
    return std::move(r).value();
}

Result<std::vector<FormulaNode>, std::string> tree_list_field(const Json& o, std::string_view key) {
    const Json* v = o.find(key);
    if (!v || !v->is_array()) return std::string("expected a list");
    auto r = read_formula_list(*v);
    if (!r.ok()) return std::string(r.error().message);
    return std::move(r).value();
}

}  // namespace qn
