// The computation of one capability, and its row in a dispatch table.
#pragma once

#include "capability.h"
#include "procedures/run_checked.h"

namespace dsml {

// The first run, then the check wrapper with that run's result.
template <auto Procedure>
qn::NativeOutcome compute_capability(const qn::TypedInputs& inputs) {
    std::optional<qn::PyResult> first = run_procedure<Procedure>(inputs, Run::First);
    if (!first) return {qn::NativeOutcome::NoAnswer{}};
    return run_checked<Procedure>(std::move(*first), inputs);
}

template <auto Procedure>
constexpr CapabilityRow capability_row() {
    using Cap = Capability<Procedure>;
    return {Cap::id, Cap::inputs, Cap::flags, &compute_capability<Procedure>};
}

// For a capability list: DSML_CAPABILITY_ROW(id, flags, inputs...) gives ", row".
#define DSML_CAPABILITY_ROW(procedure, ...) , capability_row<&procedure>()

}  // namespace dsml
