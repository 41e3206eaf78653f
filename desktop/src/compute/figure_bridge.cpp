/*
 * Plans and draws figures from the request text of a computation. read_figure_request rebuilds the
 * plan and attaches this thread's last solved result if it belongs to the same request; the
 * planner answers with JSON, and draw_figures_with rasterises each listed SVG. Drawing must
 * therefore run on the computing thread, before another solve replaces that result, for the result
 * to be reused.
 */
#include "compute/figure_bridge.h"

#include "qn/figures/figure.h"

#include <cmath>

#include "compute/json_text.h"
#include "qn/engine/last_solved.h"
#include "qn/json/json.h"

namespace desk {

namespace {

// A whole number without sign, fraction or exponent that fits 64 bits unsigned.
std::optional<std::uint64_t> read_budget(const qn::Json& v) {
    auto text = v.number_text();
    // The largest 64-bit value has 20 digits, so longer text is refused at once, even if padded
    // with zeros.
    if (!text || text->empty() || text->size() > 20) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = std::uint64_t(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. With n at
        // 1844674407370955161 a next digit 5 just fits, and a 6 is refused.
        if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

}  // namespace

std::optional<FigurePlan> read_figure_request(const qn::ModelPack& pack, std::string_view request_text) {
    auto parsed = qn::parse_json(request_text);
    if (!parsed.ok()) return std::nullopt;
    const qn::Json& r = parsed.value();
    FigurePlan plan;
    plan.pack = &pack;
    const qn::Json& inputs = r["inputs"];
    // Inputs come either as an object of names to values or as a list of [name, value] pairs; past
    // the limit the rest are dropped in both cases.
    if (inputs.is_object()) {
        for (const auto& [name, value] : inputs.members()) {
            if (plan.inputs.size() == kMaxFigureInputs) break;
            plan.inputs.emplace_back(name, qn::json_to_input(value));
        }
    } else {
        for (const qn::Json& pair : inputs.items()) {
            if (plan.inputs.size() == kMaxFigureInputs) break;
            plan.inputs.emplace_back(text_or_empty(pair[0]), qn::json_to_input(pair[1]));
        }
    }
    plan.budget = read_budget(r["budget"]);
    // A missing, zero, negative or infinite time leaves has_ms false, so the planner can tell that
    // none was given.
    if (auto ms = r["ms"].as_double(); ms && *ms > 0 && std::isfinite(*ms)) {
        plan.ms = *ms;
        plan.has_ms = true;
    }
    const std::optional<qn::LastSolved>& slot = qn::last_solved();
    // The identity must match, or the figures could show the result of a different request.
    if (slot && slot->request_key == qn::request_identity_text(r)) plan.prior.emplace(slot->result, slot->steps);
    plan.key = text_or_empty(r["key"]);
    if (auto t = r["target"].as_string()) plan.target = std::string(*t);
    return plan;
}

FigurePlanner shipped_figure_planner() {
    return [](const FigurePlan& plan) {
        std::optional<qn::PriorResult> prior;
        if (plan.prior) prior = qn::PriorResult{plan.prior->first, plan.prior->second};
        // The flag beside the budget keeps an absent budget apart from a budget of 0.
        std::vector<qn::Figure> figures =
            qn::build_figures(*plan.pack, plan.key, plan.inputs, plan.ms, plan.target, plan.budget.has_value(),
                              plan.budget.value_or(0), plan.has_ms, std::move(prior));
        qn::Json list = qn::Json::array();
        for (const qn::Figure& f : figures)
            list.push_back(qn::Json::object({{"slug", f.slug}, {"title", f.title}, {"svg", f.svg}, {"caption", f.caption}}));
        qn::drop_figures(figures);
        return list.to_string();
    };
}

std::vector<FigureImage> draw_figures_with(const FigurePlanner& planner, const qn::ModelPack& (*accessor)(),
                                           std::string_view request_text, bool dark, float scale,
                                           const FigureFit& fit) {
    const qn::ModelPack& pack = accessor();
    // An unreadable request skips the planner and yields an empty list.
    std::string figures_text = "[]";
    if (std::optional<FigurePlan> plan = read_figure_request(pack, request_text)) figures_text = planner(*plan);
    auto figures = qn::parse_json(figures_text);
    std::vector<FigureImage> out;
    if (!figures.ok()) return out;
    for (const qn::Json& f : figures.value().items()) {
        FigureImage image{text_or_empty(f["slug"]), text_or_empty(f["title"]), text_or_empty(f["caption"]),
                          text_or_empty(f["svg"]), nullptr};
        // A figure that cannot be drawn is still listed with its texts and a null image. Its SVG
        // is kept so it can be rendered again later.
        if (auto raster = render_figure_svg(image.svg, dark, scale, fit))
            image.image = std::make_shared<const RasterImage>(std::move(*raster));
        out.push_back(std::move(image));
    }
    return out;
}

}  // namespace desk
