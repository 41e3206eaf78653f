#include "procedures/run_checked.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "dsml/checks.h"
#include "procedures/debug_line.h"
#include "procedures/value_residual.h"
#include "qn/engine/compute_types.h"
#include "qn/py/compare.h"
#include "qn/py/budget.h"
#include "qn/py/engine_values.h"
#include "qn/py/text.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Overflow, division by zero and a math function's domain error on inputs the engine accepted
// are properties of those inputs, not faults of the model: the user is told so instead of being
// asked to report, and Python's own wording never reaches the page.
std::optional<std::string> input_problem(const PyError& e) {
    switch (e.kind) {
        case ErrorKind::Value:
            if (is_math_domain_error(e)) return "these inputs are outside the range this computation handles";
            return e.message;
        case ErrorKind::Overflow: return "the result overflows for these inputs";
        case ErrorKind::ZeroDivision: return "a division by zero occurs for these inputs";
        default: return std::nullopt;
    }
}

// A NaN or an infinity would reach the result JSON as null and lose the answer.
bool all_finite(const PyValue& v, bool infinite_answer) {
    auto ok = [&](double x) { return std::isfinite(x) || (infinite_answer && std::isinf(x)); };
    switch (v.kind()) {
        case Kind::Float: return ok(v.float_value());
        case Kind::Complex: return ok(v.real()) && ok(v.imag());
        case Kind::List:
            for (const PyValue& item : v.list().items)
                if (!all_finite(item, infinite_answer)) return false;
            return true;
        case Kind::Tuple:
            for (const PyValue& item : v.tuple().items)
                if (!all_finite(item, infinite_answer)) return false;
            return true;
        case Kind::Dict:
            for (const auto& item : v.dict().items)
                if (!all_finite(item.second, infinite_answer)) return false;
            return true;
        default: return true;
    }
}

// The largest residual of the check run's items against the first run's, key by key.
// Only keys of the check run count; one the first run lacks is a mismatch.
Result<double> residual_against(const PyValue& first, const PyValue& second) {
    if (!second.is(Kind::Dict)) return unsupported("method .items");
    const PairVec items = second.dict().items;
    double r = 0.0;
    for (const auto& [key, value] : items) {
        const std::optional<PyValue> counterpart = dict_get(first, key);
        if (!counterpart) return kInfinity;
        const double x = TRY(value_residual(*counterpart, value));
        if (!take_step()) return work_limit_error();
        if (r < x) r = x;
    }
    return r;
}

// The check result: the residual, or the error that stopped the check itself.
Result<double> check_run(const PyValue& first, const TypedInputs& inputs, const CheckRun& run) {
    std::optional<PyResult> second = run.rerun(inputs);
    if (!second) return kInfinity;
    if (!second->ok()) {
        // The step budget running out is not a disagreement; any other failure is.
        if (second->error().kind == ErrorKind::Unsupported) return std::move(*second).error();
        return kInfinity;
    }
    return residual_against(first, second->value());
}

}  // namespace

// Read afresh for every line: the switch may be turned on while the program runs. One fputs per
// line: stdio locks the stream, so concurrent lines never interleave.
void debug_line(const std::string& text) {
    if (std::getenv("QN_DEBUG") == nullptr) return;
    std::fputs((text + "\n").c_str(), stderr);
}

std::string residual_text(double residual) {
    if (std::isnan(residual)) return "NaN";
    if (std::isinf(residual)) return residual > 0 ? "inf" : "-inf";
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, residual, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

NativeOutcome check_first_result(PyResult first, const TypedInputs& inputs, const CheckRun& run) {
    if (!first.ok()) {
        if (auto message = input_problem(first.error())) return {NativeOutcome::Error{std::move(*message)}};
        debug_line("internal error: " + py_error_debug(first.error()));
        return {NativeOutcome::NoAnswer{}};
    }
    const PyValue& result = first.value();
    if (!result.is(Kind::Dict)) return {NativeOutcome::NoAnswer{}};
    if (!all_finite(result, run.infinite_answer))
        return {NativeOutcome::Error{"the result is not a finite number for these inputs"}};

    NativeOutcome::Results out;
    out.items.reserve(result.dict().items.size());
    for (const auto& [key, value] : result.dict().items) out.items.emplace_back(value_to_string(key), value_to_json(value));

    Result<double> checked = check_run(result, inputs, run);
    if (checked.ok()) {
        out.residual = checked.value();
    } else {
        debug_line("check error: " + py_error_debug(checked.error()));
        out.residual = std::numeric_limits<double>::quiet_NaN();
    }
    if (!(out.residual <= kResidualLimit)) debug_line("check failed: residual " + residual_text(out.residual));
    return {std::move(out)};
}

}  // namespace dsml
