// The reader of formula trees and relations: any JSON gives a tree, a relation or an error, and a
// tree read evaluates to a value whose error bound is never negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "qn/engine/formula_eval.h"
#include "qn/engine/formula_node.h"
#include "qn/engine/relation.h"

using namespace qn;

namespace {

void bind_symbols(const FormulaNode& node, Bindings& b) {
    if (node.kind() == FormulaNode::Kind::Symbol) b.emplace(node.name(), 0.75 + 0.5 * double(b.size()));
    for (const FormulaNode& child : node.children()) bind_symbols(child, b);
}

void evaluate(const FormulaNode& node, std::string_view text) {
    Bindings b;
    bind_symbols(node, b);
    auto v = eval_formula(node, b);
    if (v) fuzz::check(std::isnan(v.value().err) || v.value().err >= 0, "negative error bound", text);
    (void)eval_formula_complex(node, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = parse_json(text);
    if (!parsed) return -1;
    const Json& value = parsed.value();
    if (auto node = read_formula_node(value)) evaluate(node.value(), text);
    if (value.is_object() && value.contains("forms")) {
        auto relation = read_relation(value);
        if (!relation) return 0;
        for (const auto& [name, forms] : relation.value().forms)
            for (const RelationForm& f : forms) evaluate(f.form, text);
        for (const FormulaNode& t : relation.value().residual_terms) evaluate(t, text);
    }
    return 0;
}
