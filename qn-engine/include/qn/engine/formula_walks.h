// Questions about a tree's value that plain evaluation cannot answer when the value
// overflows, underflows or cancels: its decimal magnitude, its sign, whether either is known.
#pragma once

#include <optional>

#include "qn/engine/formula_eval.h"
#include "qn/engine/formula_node.h"

namespace qn {

// log10 of the modulus when the value is finite and nonzero.
std::optional<double> log10_abs_value(const FormulaNode& node, const Bindings& b);
// The value is known to within half of itself.
bool value_is_determined(const FormulaNode& node, const Bindings& b);
// The decimal order of magnitude, read from the tree's shape where the value itself overflows.
std::optional<double> log10_magnitude(const FormulaNode& node, const Bindings& b);
// That order is known to within half a decade.
bool magnitude_is_determined(const FormulaNode& node, const Bindings& b);
// +1 or -1.
std::optional<int> sign_of_value(const FormulaNode& node, const Bindings& b);
bool contains_log1p(const FormulaNode& node);

}  // namespace qn
