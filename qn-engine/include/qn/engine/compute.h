// The compute entry: every computation of every caller runs through `compute`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "qn/engine/compute_types.h"
#include "qn/engine/formula_eval.h"
#include "qn/engine/model_pack.h"

namespace qn {

EngineResult compute(const ModelPack& pack, std::string_view key, const InputPairs& inputs,
                     const std::optional<std::string>& target = std::nullopt);

EngineResult compute_procedure(const ModelPack& pack, std::string_view key, const InputPairs& inputs);

using SiList = std::vector<std::pair<std::string, double>>;

// INVALID_INPUT "{name}: {reason}." for a refusal after every input was read.
EngineResult procedure_error_result(const Procedure& p, const SiList& si, std::string_view reason);

EngineResult check_result(const Procedure& p, std::vector<ResultItem> results, const SiList& si,
                          const std::vector<std::string>& numeric_order, double residual,
                          const Bindings& numeric_values,
                          const std::unordered_map<std::string, std::string>& texts, const ModelPack& pack);

std::vector<ResultItem> results_from_native(std::vector<std::pair<std::string, Json>> items, const Procedure& p,
                                            const ModelPack& pack);

// Empty for the kind "number" or a kind the pack does not have.
std::string unit_of_kind(const ModelPack& pack, std::string_view kind);

// A number with an optional unit written after it; nothing when the text is not one.
std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& v, std::string_view default_unit);

EngineResult unit_input_error(std::string_view symbol, const InputValue& v, const QuantityKind& kind);

// A number read with a unit of its kind: the value in SI, the number as written and the unit
// text as read (the kind's own unit when none was written).
struct UnitInput {
    double si;
    double number;
    std::string unit_text;
};
// The refusal is unit_input_error or "{} is a {}: its unit must be like {}, not '{}'.".
std::variant<UnitInput, EngineResult> read_with_unit(std::string_view symbol, const InputValue& v,
                                                       const QuantityKind& kind);

// The name of the relation's symbol a quantity name means: the name itself, kind/role, a kind,
// a label of the pack, or a description; nothing when none or several fit.
std::optional<std::string> resolve_symbol(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                          std::string_view name);

// What a result says when the computed value failed its re-check.
inline constexpr std::string_view kUncheckedMessage =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// The decimal double reader of the procedure path: sign, digits with an optional point and
// exponent, or inf/infinity/nan in any case; nothing for anything else.
std::optional<double> read_decimal_double(std::string_view text);

}  // namespace qn
