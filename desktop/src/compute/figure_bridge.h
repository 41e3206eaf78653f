// The figures of a solved computation: the request read again, the figure planner asked on
// this thread (handed the computation's own result when this thread still holds it), and
// every figure's SVG rasterised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compute/rasterise.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"

namespace desk {

// At most this many inputs reach the planner.
inline constexpr std::size_t kMaxFigureInputs = 64;

struct FigureImage {
    std::string slug, title, caption, svg;
    std::shared_ptr<const RasterImage> image;  // null when the SVG could not be drawn
};

// What the planner is asked, read from a figure request.
struct FigurePlan {
    const qn::ModelPack* pack = nullptr;
    std::string key;
    qn::InputPairs inputs;
    double ms = 0;
    std::optional<std::string> target;
    std::optional<std::uint64_t> budget;
    bool has_ms = false;
    // The SOLVED result of this very request on this thread, with its work steps.
    std::optional<std::pair<qn::EngineResult, std::uint64_t>> prior;
};

// The planner: its figures as figures JSON, [{"slug","title","svg","caption"}, ...].
using FigurePlanner = std::function<std::string(const FigurePlan&)>;

// The model's own planner: build_figures on the plan, written as figures JSON.
FigurePlanner shipped_figure_planner();

// The plan of a request text, or nothing when the text is not JSON.
std::optional<FigurePlan> read_figure_request(const qn::ModelPack& pack, std::string_view request_text);

std::vector<FigureImage> draw_figures_with(const FigurePlanner& planner, const qn::ModelPack& (*accessor)(),
                                           std::string_view request_text, bool dark, float scale,
                                           const FigureFit& fit = {});

}  // namespace desk
