// The boundary types of the compute engine: one input as handed over, and one result.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "qn/json/json.h"

namespace qn {

// One input as the engine receives it: a JSON value, a text, an integer or a float
// (NaN standing for a number that does not read as a finite double).
struct InputValue {
    // A float read from a request's JSON number, with the decimal text it was written as: a
    // whole-number input decides on that text, not on its rounding (40.00000000000000001).
    struct WrittenFloat {
        double value;
        std::string text;
    };
    std::variant<Json, std::string, std::int64_t, double, WrittenFloat> v;

    static InputValue json(Json j) { return {std::move(j)}; }
    static InputValue text(std::string s) { return {std::move(s)}; }
    static InputValue integer(std::int64_t i) { return {i}; }
    static InputValue number(double x) { return {x}; }
    static InputValue written_number(double x, std::string text) { return {WrittenFloat{x, std::move(text)}}; }

    const Json* as_json() const { return std::get_if<Json>(&v); }
    const std::string* as_text() const { return std::get_if<std::string>(&v); }
    const std::int64_t* as_int() const { return std::get_if<std::int64_t>(&v); }
    // Both float cases.
    const double* as_float() const {
        if (const auto* w = std::get_if<WrittenFloat>(&v)) return &w->value;
        return std::get_if<double>(&v);
    }
    // The decimal text of a float from a JSON number; nothing for every other case.
    const std::string* written_text() const {
        const auto* w = std::get_if<WrittenFloat>(&v);
        return w ? &w->text : nullptr;
    }
};

using InputPairs = std::vector<std::pair<std::string, InputValue>>;

struct ResultItem {
    std::string name;
    Json value;
    std::string unit;
};

struct EchoedInput {
    std::string name;
    std::string unit;
    double value = 0;  // NaN for a textual input
    std::string text;
};

struct EngineResult {
    std::string outcome;
    std::string message;
    std::optional<double> value;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    std::vector<std::pair<std::string, double>> si;
    std::vector<ResultItem> values;
    std::optional<std::string> target;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<EchoedInput> echo;  // not written to JSON
};

inline constexpr std::string_view kSolved = "SOLVED";
inline constexpr std::string_view kNeedsInput = "NEEDS_INPUT";
inline constexpr std::string_view kInvalidInput = "INVALID_INPUT";
inline constexpr std::string_view kInternalError = "INTERNAL_ERROR";
inline constexpr std::string_view kOutOfScope = "OUT_OF_SCOPE";
inline constexpr std::string_view kAmbiguous = "AMBIGUOUS";
inline constexpr std::string_view kUnrecognizedFormat = "UNRECOGNIZED_FORMAT";

// What a result says when the computed value failed its re-check.
inline constexpr std::string_view kUncheckedMessage =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// The tolerances every layer shares.
// A value is shown only when its re-check (second run or residual of its relation) agrees this closely.
inline constexpr double kResidualLimit = 1e-9;
// An imaginary part this small beside max(|real part|, 1) is rounding left over from a complex evaluation.
inline constexpr double kNegligibleImaginary = 1e-12;
// A condition "x != 0" holds only when x is further than this from zero, past rounding of its terms.
inline constexpr double kNonzeroMargin = 1e-12;
// Below the smallest normal double a value has lost digits, so its magnitude is estimated instead.
inline constexpr double kSmallestNormal = std::numeric_limits<double>::min();

// A request's JSON value as an input: Int for a 64-bit integer text, Float with its written
// text for any other number (NaN when it does not read finitely), Text for a string (and for
// digits beyond 64 bits), Json otherwise.
// The items of a list drop the text: only a single whole-number input reads it.
enum class NumberText : std::uint8_t { Kept, Dropped };
InputValue json_to_input(const Json& v, NumberText keep = NumberText::Kept);

EngineResult failure_result(std::string_view outcome, std::string message);
EngineResult internal_error_result();

// The result JSON in its fixed member order (compact).
Json result_to_json(const EngineResult& r);
// The result JSON's "value": the primary result as "values" writes it (a whole number past 2^53
// keeps every digit its double loses), else the double; null when absent or not finite.
Json primary_value_json(const EngineResult& r);
// Appends "assumptions" to an object being built (called only for a non-empty list).
void write_assumptions(Json& object, const std::vector<std::string>& assumptions);

// [key, inputs, target] written compactly: equal texts ask for the same computation.
std::string request_identity_text(const Json& request);

}  // namespace qn
