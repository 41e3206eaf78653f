// One computation from a form to what the page shows: the request JSON, the engine's JSON
// entry on this thread, and the result read back with labels, heading and explanation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "data/manifest.h"
#include "qn/json/json.h"

namespace desk {

struct ResultValue {
    std::string name, label, display, exact, unit;
};

struct ComputeResult {
    std::string outcome;
    std::string message;
    std::vector<ResultValue> values;
    std::string heading;
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0;
    bool solved = false;
};

// The request text and the explanation data's "inputs" that go with it.
struct WrittenRequest {
    std::string text;
    qn::Json explain_inputs;
};
WrittenRequest write_request(const CapabilityForm& form);

// A sent value as the explanation templates see it: a boolean, a number or a text.
qn::Json classify_value(std::string_view value, std::string_view widget_type);

// The standard template filled, else the short one; nothing when neither fills.
std::optional<std::string> fill_explanation(const Explain& templates, const qn::Json& data);

// The result JSON read back; explain_inputs from write_request.
ComputeResult read_result(std::string_view result_text, const CapabilityForm& form, const ModelEntry& entry,
                          const qn::Json& explain_inputs, double elapsed_ms);

struct ComputeRun {
    ComputeResult result;
    std::string request_text;
};
// Computes the form on this thread; every failure is an outcome. Leaves the thread's
// last_solved() slot for the figures of the same request.
ComputeRun run_compute(const ModelEntry& entry, const CapabilityForm& form);

}  // namespace desk
