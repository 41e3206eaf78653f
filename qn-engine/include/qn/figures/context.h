// What the planner reads off a result before asking any figure kind: the primary output, the
// numbers plotted first, the one-line marker text and the output best shown as a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/figures/budget.h"

namespace qn::figures {

std::string primary_output_name(const ModelPack& model, std::string_view key, const EngineResult& result);
std::vector<SeriesRef> plotted_series(const std::vector<ResultOutput>& outputs, std::string_view primary);
std::optional<std::string> label_output(const std::vector<ResultOutput>& outputs);
std::string marker_line(const std::vector<ResultOutput>& outputs, std::string_view primary,
                        const std::vector<SeriesRef>& series);

}  // namespace qn::figures
