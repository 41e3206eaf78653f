#include "qn/engine/compute_json.h"

#include "qn/engine/last_solved.h"
#include "qn/py/budget.h"

namespace qn {

InputPairs request_inputs(const Json& inputs) {
    InputPairs out;
    if (inputs.is_object())
        for (const auto& [name, value] : inputs.members()) out.emplace_back(name, json_to_input(value));
    return out;
}

std::string request_too_long_text() {
    return result_to_json(failure_result(kInvalidInput, "the request is longer than the limit of " +
                                                            std::to_string(kMaxRequestBytes >> 20) + " MiB (" +
                                                            std::to_string(kMaxRequestBytes) + " bytes)"))
        .to_string();
}

namespace {

// The result's JSON text. The values move into the JSON for the writing and back after it, so
// a long list is written without being copied.
std::string result_text(EngineResult& result) {
    Json value = primary_value_json(result);
    std::vector<Json> values;
    values.reserve(result.values.size());
    for (ResultItem& item : result.values) values.push_back(std::move(item.value));
    Json out = result_to_json(result);
    out.set("value", std::move(value));
    Json* written = out.find("values");
    for (std::size_t i = 0; written && i < values.size(); ++i) written->items()[i].items()[1] = std::move(values[i]);
    std::string text = out.to_string();
    for (std::size_t i = 0; written && i < values.size(); ++i)
        result.values[i].value = std::move(written->items()[i].items()[1]);
    return text;
}

}  // namespace

std::string compute_request_text(const ModelPack& pack, std::string_view request_text) {
    if (request_text.size() > kMaxRequestBytes) return request_too_long_text();
    Result<Json> request = parse_json(request_text);
    if (!request.ok())
        return Json::object({{"outcome", kUnrecognizedFormat}, {"message", "not a JSON request: " + request.error().message}})
            .to_string();
    const Json& r = request.value();
    const std::optional<std::string_view> given_key = r["key"].as_string();
    if (!given_key) {
        set_last_solved(std::nullopt);
        return result_to_json(failure_result(kInvalidInput,
                                             "the request needs a \"key\": the id of the capability to compute"))
            .to_string();
    }
    std::string key(*given_key);
    std::optional<std::string> target;
    // A target of another kind than a text names nothing either; its JSON text shows what came.
    if (const Json& t = r["target"]; t.is_string()) target = std::string(*t.as_string());
    else if (!t.is_null()) target = t.to_string();
    // Anything else in place of the object would be read as no inputs, or as made-up names.
    if (const Json& inputs = r["inputs"]; !inputs.is_object() && !inputs.is_null()) {
        set_last_solved(std::nullopt);
        return result_to_json(failure_result(kInvalidInput, "\"inputs\" must be an object that maps each input's "
                                                            "symbol to its value, such as {\"n\": 100}"))
            .to_string();
    }
    const std::uint64_t steps_before = step_count();
    EngineResult result = compute(pack, key, request_inputs(r["inputs"]), target);
    const std::uint64_t steps = step_count() - steps_before;
    std::string text = result_text(result);
    if (result.outcome == kSolved) set_last_solved(LastSolved{request_identity_text(r), std::move(result), steps});
    else set_last_solved(std::nullopt);
    return text;
}

}  // namespace qn
