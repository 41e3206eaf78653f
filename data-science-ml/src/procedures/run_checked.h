// The check wrapper of a capability: turns the procedure's first result into the engine's
// outcome and re-runs the procedure on values converted afresh from the same input map, so
// that the engine shows a result only when both runs agree (residual at most 1e-9).
//
// With QN_DEBUG set (any value, empty included) it explains on standard error why a
// computation gave no answer or failed its check.
#pragma once

#include <optional>
#include <string>

#include "capability.h"
#include "qn/engine/model_pack.h"
#include "qn/py/value.h"

namespace dsml {

// What a wrapper knows of its capability beyond the first result.
struct CheckRun {
    std::optional<qn::PyResult> (*rerun)(const qn::TypedInputs& inputs);  // nothing: an input is missing
    bool infinite_answer;  // an infinity may stand in the results
};

// The outcome of a first result, with the re-run residual for a result dict.
qn::NativeOutcome check_first_result(qn::PyResult first, const qn::TypedInputs& inputs, const CheckRun& run);

// The shortest round-trip decimal of a residual without an exponent ("inf", "NaN").
std::string residual_text(double residual);

template <auto Procedure>
std::optional<qn::PyResult> rerun_procedure(const qn::TypedInputs& inputs) {
    return run_procedure<Procedure>(inputs, Run::Check);
}

// run_checked<ml_top_k_accuracy> is the check wrapper of the capability ml_top_k_accuracy.
template <auto Procedure>
qn::NativeOutcome run_checked(qn::PyResult first, const qn::TypedInputs& inputs) {
    constexpr CheckRun run{&rerun_procedure<Procedure>,
                           (Capability<Procedure>::flags & kInfiniteAnswer) != 0};
    return check_first_result(std::move(first), inputs, run);
}

}  // namespace dsml
