// The compute entry: every computation of every caller runs through `compute`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// The decimal double reader of the procedure path: sign, digits with an optional point and
// exponent, or inf/infinity/nan in any case; nothing for anything else.
std::optional<double> read_decimal_double(std::string_view text);

}  // namespace qn
