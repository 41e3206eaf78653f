/*
 * Routes a capability id to the procedure that computes its answer. The table is built at compile
 * time, and dispatch hands it to dispatch_in, which finds the row by binary search and calls its
 * compute on the inputs. An id without a row yields NoAnswer and a debug line.
 */
#include <string>

#include "capability_list.h"
#include "capability_table.h"
#include "dsml/model.h"
#include "procedures/debug_line.h"

namespace dsml {

using namespace qn;

namespace {

constexpr auto kCapabilities = make_capability_table(0 DSML_CAPABILITY_LIST(DSML_CAPABILITY_ROW));
// The search stops at the first match, so a second row with the same id could never be reached; a
// duplicate fails the build instead.
static_assert(ids_distinct(kCapabilities), "every capability is listed once");

}  // namespace

// The result points into inputs, so it must not outlive them; null means the name is absent.
const TypedInput* lookup_input(const TypedInputs& inputs, std::string_view name) {
    auto it = inputs.find(std::string(name));
    return it == inputs.end() ? nullptr : &it->second;
}

// Rows must already be ordered by id_before, or the binary search can miss an id that is present.
const CapabilityRow* find_capability(std::span<const CapabilityRow> sorted_table, std::string_view id) {
    auto it = std::lower_bound(sorted_table.begin(), sorted_table.end(), id,
                               [](const CapabilityRow& row, std::string_view key) { return id_before(row.id, key); });
    // lower_bound gives the first row not before id, which for an absent id is the next one or the
    // end, hence both tests.
    return it != sorted_table.end() && it->id == id ? &*it : nullptr;
}

NativeOutcome dispatch_in(std::span<const CapabilityRow> sorted_table, std::string_view id,
                          const TypedInputs& inputs) {
    const CapabilityRow* row = find_capability(sorted_table, id);
    if (!row) {
        // The engine asks only for the capabilities its data declares: one missing here was left
        // out of the table, and its reply says no more than "Internal error".
        debug_line(std::string(id) + " has data but no procedure (add its row to capability_list.h)");
        return {NativeOutcome::NoAnswer{}};
    }
    return row->compute(inputs);
}

std::span<const CapabilityRow> capability_table() { return kCapabilities; }

NativeOutcome dispatch(std::string_view id, const TypedInputs& inputs) {
    return dispatch_in(kCapabilities, id, inputs);
}

}  // namespace dsml
