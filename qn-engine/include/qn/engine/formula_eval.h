// Numeric evaluation of formula trees under a set of variable values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qn/engine/complex_math.h"
#include "qn/engine/formula_node.h"
#include "qn/py/error.h"

namespace qn {

// Heterogeneous lookup, so a symbol's name is looked up without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Bindings = std::unordered_map<std::string, double, NameHash, std::equal_to<>>;

// A value with an absolute bound on its accumulated rounding error (never negative;
// +infinity when nothing can be said).
struct BoundedValue {
    double re = 0.0;
    double im = 0.0;
    double err = 0.0;
};

// Non-finite results are values; errors are the evaluator's fixed texts
// ("no value for {}", "complex atan", the LambertW texts).
Result<ComplexValue> eval_formula_complex(const FormulaNode& node, const Bindings& b);
Result<BoundedValue> eval_formula(const FormulaNode& node, const Bindings& b);

}  // namespace qn
