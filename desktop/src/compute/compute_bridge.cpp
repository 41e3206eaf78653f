/*
 * Carries a form through the engine and back. write_request produces the request JSON and, beside
 * it, the same inputs split into value and unit for the explanation templates; run_compute times
 * the engine call on the request, and read_result turns the reply into labelled values, a heading
 * and an explanation. The request text is returned with the result because the figures are later
 * planned from that same text.
 */
#include "compute/compute_bridge.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "data/catalog.h"
#include "compute/json_text.h"
#include "qn/engine/compute_json.h"
#include "qn/engine/explain.h"
#include "qn/unicode/unicode.h"

namespace desk {

namespace {

bool ascii_digits(std::string_view s) {
    // Empty text is no number, so a lone sign in classify_value stays text.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string display_text(const qn::Json& v) {
    // Null and booleans are settled first; the raw JSON text is the last resort when the
    // explanation formatter has no form for the value.
    if (v.is_null()) return "none";
    if (auto b = v.as_bool()) return *b ? "true" : "false";
    if (auto t = qn::explain_value_text(v)) return *t;
    return v.to_string();
}

std::string exact_text(const qn::Json& v) {
    // Takes the number's own text rather than going through a double, so no digits are lost to
    // rounding.
    if (auto n = v.number_text()) return std::string(*n);
    if (auto s = v.as_string()) return std::string(*s);
    return v.to_string();
}

struct RawValue {
    std::string name;
    qn::Json value;
    std::string unit;
};

std::vector<RawValue> raw_values(const qn::Json& r, const CapabilityForm& form) {
    std::vector<RawValue> raw;
    for (const qn::Json& item : r["values"].items())
        raw.push_back({text_or_empty(item[0]), item[1], text_or_empty(item[2])});
    // A reply without a "values" list may carry a single "value" instead. Its name comes from the
    // reply's target, then the form's target, then the word "value".
    if (raw.empty() && !r["value"].is_null()) {
        std::string name = r["target"].is_string() ? text_or_empty(r["target"]) : form.target.value_or("value");
        raw.push_back({std::move(name), r["value"], text_or_empty(r["unit"])});
    }
    return raw;
}

// A result is what it means as an output, even when an input bears the same name; the form row
// names only a solved-for input that is no output.
std::string value_label(const std::string& name, const CapabilityForm& form, const CapData* display) {
    if (display)
        for (const Output& o : display->outputs)
            if (o.symbol == name) return o.meaning;
    for (const InputRow& row : form.rows)
        if (row.name == name) return row.label;
    return {};
}

}  // namespace

std::optional<std::string> fill_explanation(const Explain& templates, const qn::Json& data) {
    for (const std::optional<std::string>* t : {&templates.standard, &templates.short_text}) {
        // An absent or empty template is passed over, and one that fails to render gives way to
        // the next.
        if (!*t || (*t)->empty()) continue;
        if (auto text = qn::render_explanation(**t, data)) return text;
    }
    return std::nullopt;
}

qn::Json classify_value(std::string_view v, std::string_view widget_type) {
    // Any other text in a boolean field falls through and is classified like the rest.
    if (widget_type == "boolean") {
        if (equals_ignoring_ascii_case(v, "true")) return true;
        if (equals_ignoring_ascii_case(v, "false")) return false;
    }
    std::string_view s = v;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    // Whole numbers are passed on as digits, not as a double, so long ones stay exact. Leading
    // zeros and a plus sign are dropped: "-007" becomes "-7", "+5" becomes "5" and "000" becomes
    // "0".
    if (ascii_digits(s)) {
        std::size_t zeros = s.find_first_not_of('0');
        std::string digits(zeros == std::string_view::npos ? std::string_view("0") : s.substr(zeros));
        if (v[0] == '-') digits.insert(0, 1, '-');
        return *qn::Json::number_from_text(digits);
    }
    // The first character and the allowed set keep out forms strtod would accept, such as "inf",
    // "nan" and "0x10".
    bool numeric = !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.');
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e')) numeric = false;
    if (numeric) {
        std::string text(v);
        char* end = nullptr;
        double x = std::strtod(text.c_str(), &end);
        // The whole text must be consumed and the result finite: "1e3" gives 1000, while "1-2"
        // stops after the 1 and "1e999" overflows, so both remain text.
        if (end == text.c_str() + text.size() && std::isfinite(x)) return x;
    }
    return std::string(v);
}

WrittenRequest write_request(const CapabilityForm& form) {
    qn::Json inputs = qn::Json::object();
    qn::Json explain_inputs = qn::Json::object();
    for (const InputRow& row : form.rows) {
        // The target is what the engine solves for, so anything typed in its row is not sent.
        if (form.target && row.name == *form.target) continue;
        std::string v(qn::unicode::trim_white_space(row.value_text));
        // A blank row is left out altogether, even when required; the engine decides what its
        // absence means.
        if (v.empty()) continue;
        std::string unit;
        if (!row.kind_unit.empty() && row.kind_unit != "1") unit = std::string(qn::unicode::trim_white_space(row.unit_text));
        // The engine gets one text such as "5 m", while the templates get 5 and "m" apart.
        inputs.set(row.name, unit.empty() ? v : v + " " + unit);
        explain_inputs.set(row.name, qn::Json::object({{"value", classify_value(v, row.widget_type)}, {"unit", unit}}));
    }
    qn::Json request = qn::Json::object({{"key", form.key}, {"inputs", std::move(inputs)}});
    request.set("target", form.target ? qn::Json(*form.target) : qn::Json(nullptr));
    return {request.to_string(), std::move(explain_inputs)};
}

ComputeResult read_result(std::string_view result_text, const CapabilityForm& form, const ModelEntry& entry,
                          const qn::Json& explain_inputs, double elapsed_ms) {
    auto parsed = qn::parse_json(result_text);
    // A reply that does not parse becomes null, which has no outcome and so ends as
    // INTERNAL_ERROR.
    const qn::Json r = parsed.ok() ? parsed.value() : qn::Json(nullptr);
    ComputeResult out;
    out.outcome = r["outcome"].is_string() ? text_or_empty(r["outcome"]) : "INTERNAL_ERROR";
    out.solved = out.outcome == "SOLVED";
    out.message = text_or_empty(r["message"]);
    out.elapsed_ms = elapsed_ms;
    // An unsolved result carries only its outcome, message and time.
    if (!out.solved) return out;

    // Labels and explanations come from this program's manifest, so an entry with another id is
    // shown without them.
    const ModelManifest* manifest = entry.id == kModelId ? model_manifest(entry.id) : nullptr;
    const CapData* display = manifest ? cap_data(*manifest, form.key) : nullptr;
    std::vector<RawValue> raw = raw_values(r, form);
    // The dimensionless unit "1" is blanked for the page only; the explanation data below keeps
    // it.
    for (const RawValue& v : raw)
        out.values.push_back({v.name, value_label(v.name, form, display), display_text(v.value),
                              exact_text(v.value), v.unit == "1" ? std::string() : v.unit});

    out.heading = text_or_empty(r["name"]);
    std::string equation = text_or_empty(r["equation"]);
    // The equation is appended only when it adds something: name "Force" with "F = m*a" gives
    // "Force: F = m*a", but a name equal to the equation is not doubled.
    if (!equation.empty() && equation != out.heading) out.heading += ": " + equation;
    for (const qn::Json& a : r["assumptions"].items())
        if (auto s = a.as_string()) out.assumptions.emplace_back(*s);

    if (const Explain* e = manifest ? capability_explain(*manifest, form.key) : nullptr) {
        qn::Json outputs = qn::Json::object();
        for (const RawValue& v : raw) outputs.set(v.name, qn::Json::object({{"value", v.value}, {"unit", v.unit}}));
        out.explanation = fill_explanation(*e, qn::Json::object({{"inputs", explain_inputs}, {"outputs", std::move(outputs)}}));
    }
    return out;
}

ComputeRun run_compute(const ModelEntry& entry, const CapabilityForm& form) {
    const qn::ModelPack& pack = entry.accessor();
    WrittenRequest request = write_request(form);
    // Only the engine call is timed, not writing the request or reading the reply.
    auto start = std::chrono::steady_clock::now();
    std::string result_text = qn::compute_request_text(pack, request.text);
    auto stop = std::chrono::steady_clock::now();
    double elapsed = stop < start ? 0.0 : std::chrono::duration<double, std::milli>(stop - start).count();
    return {read_result(result_text, form, entry, request.explain_inputs, elapsed), std::move(request.text)};
}

}  // namespace desk
