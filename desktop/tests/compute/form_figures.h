// The figures the planner draws for one form of the model's data, with the clock standing
// still, so that what is drawn does not depend on the machine's speed.
#pragma once

#include <string_view>
#include <vector>

#include "dsml/model.h"
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/figures/figure.h"
#include "qn/py/budget.h"

namespace desk::test {

inline qn::figures::MonotonicInstant still_clock() { return {1000, 0}; }

// The figures of `key` on the form's inputs (empty when the computation is not SOLVED).
inline std::vector<qn::Figure> figures_of_form(std::string_view key, const qn::Json& form_inputs) {
    const qn::ModelPack& pack = dsml::model_accessor();
    const qn::InputPairs inputs = qn::request_inputs(form_inputs);
    const qn::figures::FigureClock saved = qn::figures::set_figure_clock(still_clock);
    const std::uint64_t c0 = qn::step_count();
    qn::EngineResult result = qn::compute(pack, key, inputs);
    const std::uint64_t steps = qn::step_count() - c0;
    std::vector<qn::Figure> figures;
    if (result.outcome == "SOLVED")
        figures = qn::build_figures(pack, key, inputs, 0, std::nullopt, false, 0, false,
                                    qn::PriorResult{std::move(result), steps});
    qn::figures::set_figure_clock(saved);
    return figures;
}

}  // namespace desk::test
