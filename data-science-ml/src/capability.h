// A capability of the model as the dispatcher and the check wrappers see it: its id, its
// procedure and its declared inputs. Each row of the capability list specialises
// `Capability<procedure>` once (DSML_CAPABILITY); the dispatch table, the check wrappers
// and the data test are all generated from those specialisations.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "qn/engine/model_pack.h"
#include "qn/py/engine_values.h"
#include "qn/py/value.h"

namespace dsml {

enum CapabilityFlags : unsigned {
    kPlain = 0,
    // The procedure takes weight_decay after its declared inputs: None on the first run.
    kWeightDecayTail = 1u << 0,
    // An infinity is a legitimate answer of this capability (NaN never is).
    kInfiniteAnswer = 1u << 1,
};

// Specialised once per capability by DSML_CAPABILITY; the primary template is never defined.
template <auto Procedure>
struct Capability;

#define DSML_CAPABILITY(procedure, capability_flags, ...)                                          \
    template <>                                                                                    \
    struct Capability<&procedure> {                                                                \
        static constexpr std::string_view id = #procedure;                                         \
        static constexpr unsigned flags = capability_flags;                                        \
        static constexpr auto inputs = std::to_array<std::string_view>({__VA_ARGS__});             \
    };

// The engine's map entry of an input, or nothing: an exact lookup of the name.
const qn::TypedInput* lookup_input(const qn::TypedInputs& inputs, std::string_view name);

// Which of the two runs of a computation: the dispatcher's, or the check wrapper's re-run.
enum class Run { First, Check };

template <class F>
struct procedure_arity;
template <class... Args>
struct procedure_arity<qn::PyResult (*)(Args...)> {
    static constexpr std::size_t value = sizeof...(Args);
};

// Runs the procedure on values converted afresh from the input map, in declared order;
// nothing when a declared input is missing (the procedure then does not run).
template <auto Procedure>
std::optional<qn::PyResult> run_procedure(const qn::TypedInputs& inputs, Run run) {
    using Cap = Capability<Procedure>;
    constexpr std::size_t declared = Cap::inputs.size();
    constexpr bool tail = (Cap::flags & kWeightDecayTail) != 0;
    static_assert(procedure_arity<decltype(Procedure)>::value == declared + (tail ? 1 : 0),
                  "a procedure takes one value per declared input");
    std::array<qn::PyValue, declared + (tail ? 1 : 0)> args;
    for (std::size_t i = 0; i < declared; ++i) {
        const qn::TypedInput* in = lookup_input(inputs, Cap::inputs[i]);
        if (!in) return std::nullopt;
        args[i] = qn::input_to_value(*in);
    }
    if constexpr (tail) {
        const qn::TypedInput* decay = run == Run::Check ? lookup_input(inputs, "weight_decay") : nullptr;
        args[declared] = decay ? qn::input_to_value(*decay) : qn::py_none();
    }
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return Procedure(std::move(args[I])...);
    }(std::make_index_sequence<args.size()>{});
}

// One row of a dispatch table.
struct CapabilityRow {
    std::string_view id;
    std::span<const std::string_view> inputs;  // declared order
    unsigned flags;
    qn::NativeOutcome (*compute)(const qn::TypedInputs& inputs);  // both runs and the check
};

// Ids ordered by length first, then by their bytes: the order the lookup searches in.
constexpr bool id_before(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// A dispatch table from rows in any order: sorted for the lookup. The first argument is a
// placeholder so that a list of rows each written with a leading comma fits after it.
template <class... Rows>
constexpr auto make_capability_table(int, Rows... rows) {
    std::array<CapabilityRow, sizeof...(Rows)> table{rows...};
    std::sort(table.begin(), table.end(), [](const CapabilityRow& a, const CapabilityRow& b) {
        return id_before(a.id, b.id);
    });
    return table;
}

template <std::size_t N>
constexpr bool ids_distinct(const std::array<CapabilityRow, N>& sorted) {
    for (std::size_t i = 1; i < N; ++i)
        if (sorted[i - 1].id == sorted[i].id) return false;
    return true;
}

// The rows of the model's capabilities, ordered for the lookup.
std::span<const CapabilityRow> capability_table();

// The row of the capability with exactly this id (whole text, byte for byte), or null.
const CapabilityRow* find_capability(std::span<const CapabilityRow> sorted_table, std::string_view id);

// Dispatching over a table: the row's computation, or no answer for an unknown id.
qn::NativeOutcome dispatch_in(std::span<const CapabilityRow> sorted_table, std::string_view id,
                              const qn::TypedInputs& inputs);

}  // namespace dsml
