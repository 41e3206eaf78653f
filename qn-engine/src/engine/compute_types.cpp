/*
 * Converts between JSON and the engine's own input and result types, and builds the plain failure
 * results. On the way in, a JSON value becomes an integer, a number, a text or raw JSON. On the
 * way out, optional parts of a result are written only when they hold something, and numbers that
 * JSON cannot express become null.
 */
#include "qn/engine/compute_types.h"

#include <cmath>

namespace qn {

namespace {

Json finite_or_null(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

}  // namespace

InputValue json_to_input(const Json& v, NumberText keep) {
    if (v.is_number()) {
        // Integers are tried first, so a value that fits 64 bits is not rounded to a double.
        if (auto i = v.as_int64()) return InputValue::integer(*i);
        // A whole number beyond 64 bits stays as typed, so a refusal quotes it and not its
        // float rounding; the number reader takes the text as it takes a typed one.
        const std::string_view typed = v.number_text().value_or("");
        // Skips a leading minus so that only digits are left to test: -12345678901234567890123
        // stays text, while 1.5 and 1e30 go on as doubles.
        const std::string_view digits = typed.substr(!typed.empty() && typed[0] == '-' ? 1 : 0);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
            return InputValue::text(std::string(typed));
        auto d = v.as_double();
        // A number such as 1e400 becomes NaN here; its spelling survives only if keep asks for it.
        if (!d || !std::isfinite(*d)) d = std::numeric_limits<double>::quiet_NaN();
        if (keep == NumberText::Dropped) return InputValue::number(*d);
        return InputValue::written_number(*d, std::string(typed));
    }
    if (v.is_string()) return InputValue::text(std::string(*v.as_string()));
    return InputValue::json(v);
}

EngineResult failure_result(std::string_view outcome, std::string message) {
    EngineResult r;
    r.outcome = std::string(outcome);
    r.message = std::move(message);
    return r;
}

EngineResult internal_error_result() {
    return failure_result(kInternalError,
                          "Internal error: this is a defect in the engine, not a property of your question. "
                          "Please report it with the question.");
}

void write_assumptions(Json& object, const std::vector<std::string>& assumptions) {
    Json list = Json::array();
    for (const auto& a : assumptions) list.push_back(a);
    object.set("assumptions", std::move(list));
}

Json primary_value_json(const EngineResult& r) {
    if (!r.value) return Json(nullptr);
    // Prefers the listed item's own JSON to one rebuilt from the double. This needs the items
    // still in place, so result_text calls it before moving them out.
    if (r.solved_for)
        for (const ResultItem& item : r.values)
            if (item.name == *r.solved_for && item.value.is_number() && item.value.as_double() == *r.value)
                return item.value;
    return finite_or_null(*r.value);
}

// The keys outcome, message, value and unit are always written, with null for an absent value or
// unit.
Json result_to_json(const EngineResult& r) {
    Json o = Json::object();
    o.set("outcome", r.outcome);
    o.set("message", r.message);
    o.set("value", primary_value_json(r));
    o.set("unit", r.unit ? Json(*r.unit) : Json(nullptr));
    if (r.solved_for) o.set("solved_for", *r.solved_for);
    if (!r.si.empty()) {
        Json si = Json::array();
        // An infinite input can reach this list, and JSON has no way to write it.
        for (const auto& [name, x] : r.si) si.push_back(Json::array({name, finite_or_null(x)}));
        o.set("si", std::move(si));
    }
    if (!r.values.empty()) {
        Json vals = Json::array();
        for (const auto& item : r.values) {
            // Built in place: a list from an initializer would copy a result of 250,000 entries twice.
            std::vector<Json> triple;
            triple.reserve(3);
            triple.emplace_back(item.name);
            triple.push_back(item.value);
            triple.push_back(item.unit);
            vals.push_back(Json::array(std::move(triple)));
        }
        o.set("values", std::move(vals));
    }
    if (r.target) o.set("target", *r.target);
    if (!r.phrase.empty()) o.set("phrase", r.phrase);
    if (!r.assumptions.empty()) write_assumptions(o, r.assumptions);
    if (!r.name.empty()) o.set("name", r.name);
    if (!r.equation.empty()) o.set("equation", r.equation);
    return o;
}

// The text of [key, inputs, target], written member by member without copying the inputs.
std::string request_identity_text(const Json& request) {
    // An absent member and an explicit null both read "null", so a request without a target has
    // the same identity as one whose target is null.
    auto member = [&](std::string_view k) -> std::string {
        const Json* m = request.is_object() ? request.find(k) : nullptr;
        return m ? m->to_string() : "null";
    };
    return "[" + member("key") + "," + member("inputs") + "," + member("target") + "]";
}

}  // namespace qn
