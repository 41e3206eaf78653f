// Formula capabilities: named quantities tied by one equation, solved for whichever is asked.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "qn/base/result.h"
#include "qn/engine/formula_node.h"
#include "qn/json/json.h"

namespace qn {

// A documented value a quantity takes when the request leaves it out.
struct SymbolDefault {
    double value = 0.0;
    std::string unit;
    std::optional<std::string> assumption;
    std::vector<std::string> unless;
};

struct RelationSymbol {
    std::string name, kind;
    std::string role = "plain";
    std::string sign = "any";  // "nonnegative" and "positive" restrict the value
    std::string desc;
    std::optional<SymbolDefault> default_;
};

// One closed form of a quantity, with sharper variants of the same value.
struct RelationForm {
    std::vector<FormulaNode> variants, terms, bounded_terms;
    FormulaNode form = FormulaNode::num(0.0);
    std::optional<FormulaNode> alt;
};

struct Relation {
    std::string key, name, equation, lhs;
    std::vector<RelationSymbol> symbols;  // in the relation's own order
    std::vector<std::string> assumptions, requires_, excludes;  // requires_: situations the relation needs
    std::vector<FormulaNode> residual_terms, residual_bounded;
    std::string family;
    std::vector<std::string> examples;
    // Quantity name to its closed forms; looked up by name only.
    std::unordered_map<std::string, std::vector<RelationForm>> forms;
    bool dimensions_consistent = false;

    const RelationSymbol* symbol(std::string_view name) const;
};

// One relation object of the distribution, or the text of the first failure.
Result<Relation, std::string> read_relation(const Json& object);

}  // namespace qn
