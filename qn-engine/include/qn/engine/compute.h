// The compute entry: every computation of every caller runs through `compute`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"

namespace qn {

EngineResult compute(const ModelPack& pack, std::string_view key, const InputPairs& inputs,
                     const std::optional<std::string>& target = std::nullopt);

EngineResult compute_procedure(const ModelPack& pack, std::string_view key, const InputPairs& inputs);

}  // namespace qn
