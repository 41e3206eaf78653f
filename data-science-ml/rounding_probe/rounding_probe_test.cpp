// The rounding-mode probe: every capability's procedure run three times on the same inputs,
// under round-to-nearest, upward and downward, from a library built with -frounding-math. A
// float path whose error some bound covers moves by a few ulps between the modes; one that
// cancels or rounds an intermediate without a bound moves by far more, or changes its sign, its
// outcome, an integer or a label. Each capability is tried on its worked example and on the
// requests of four generators (saturating values, cancelling values, scales, random entries);
// the request is read, checked and written as in use, under round-to-nearest.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "capability_list.h"
#include "dsml/model.h"
#include "literal_rows.h"
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/text.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::Json;
using qn::PyResult;
using qn::PyValue;

// ---- The procedure bodies, as the dispatcher's first run calls them ----

struct Body {
    std::string_view id;
    std::optional<PyResult> (*run)(const qn::TypedInputs& inputs);
};

// A parameter prints as its capability's id, not as its bytes.
void PrintTo(const Body& b, std::ostream* os) { *os << b.id; }

template <auto Procedure>
std::optional<PyResult> first_run(const qn::TypedInputs& inputs) {
    return run_procedure<Procedure>(inputs, Run::First);
}

#define DSML_PROBE_BODY(procedure, ...) Body{Capability<&procedure>::id, &first_run<&procedure>},
const Body kBodies[] = {DSML_CAPABILITY_LIST(DSML_PROBE_BODY)};
#undef DSML_PROBE_BODY

// Outputs flagged per capability before the float paths were mended, over the generated
// requests (the table's rows came later; every other capability flagged none). After, none.
const std::map<std::string_view, int> kFlaggedBefore = {
    {"ml_lasso_regression", 3},           {"ml_logistic_regression_fit", 25},
    {"ml_logistic_regression_predict", 33}, {"ml_dense_forward_pass", 13},
    {"ml_backpropagation", 8},            {"ml_scaled_dot_product_attention", 2},
    {"ml_joint_conditional_entropy", 25}, {"ml_mutual_information_labels", 26},
    {"ml_impurity_from_counts", 52},      {"ml_bernoulli_naive_bayes", 4},
};

// ---- One run under a rounding mode ----

// The mode for a scope; round-to-nearest again on every exit.
class RoundingMode {
public:
    explicit RoundingMode(int mode) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(FE_TONEAREST); }
    RoundingMode(const RoundingMode&) = delete;
    RoundingMode& operator=(const RoundingMode&) = delete;
};

// One number of an output: a float, or the exact text of an integer, a fraction or a label.
struct Entry {
    bool is_float = false;
    double x = 0.0;
    std::string text;
};

// An output's entries in order; the shape shows in a bracket per list.
void entries_of(const PyValue& v, std::vector<Entry>& out) {
    switch (v.kind()) {
        case qn::Kind::Float: out.push_back({true, v.float_value(), ""}); return;
        case qn::Kind::List:
            out.push_back({false, 0.0, "["});
            for (const PyValue& item : v.list().items) entries_of(item, out);
            return;
        case qn::Kind::Tuple:
            out.push_back({false, 0.0, "("});
            for (const PyValue& item : v.tuple().items) entries_of(item, out);
            return;
        default: out.push_back({false, 0.0, qn::value_to_string(v)});
    }
}

// A run's outcome: its outputs by name, or the text of its error.
struct Outcome {
    bool answered = false;
    bool overflowed = false;  // an operation overflowed on the way
    std::string error;
    std::vector<std::pair<std::string, std::vector<Entry>>> outputs;
};

Outcome outcome_of(const std::optional<PyResult>& r);

// The run of the body, its overflow flag and its outcome.
Outcome run_body(const Body& body, const qn::TypedInputs& typed) {
    std::feclearexcept(FE_OVERFLOW);
    const std::optional<PyResult> r = body.run(typed);
    Outcome o = outcome_of(r);
    o.overflowed = std::fetestexcept(FE_OVERFLOW) != 0;
    return o;
}

Outcome outcome_of(const std::optional<PyResult>& r) {
    Outcome o;
    if (!r) {
        o.error = "(an input is missing)";
        return o;
    }
    if (!r->ok()) {
        o.error = r->error().message;
        return o;
    }
    if (!r->value().is(qn::Kind::Dict)) {
        o.error = "(not a dict)";
        return o;
    }
    o.answered = true;
    for (const auto& [key, value] : r->value().dict().items) {
        std::vector<Entry> entries;
        entries_of(value, entries);
        o.outputs.emplace_back(qn::value_to_string(key), std::move(entries));
    }
    return o;
}

// Whether b, computed under a directed mode, strays from a, computed under round-to-nearest,
// beyond what bounded rounding errors explain.
bool strays(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) != std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a != b;
    if (a == 0.0) return std::fabs(b) > DBL_MIN;
    if ((a < 0) != (b < 0) && b != 0.0) return true;
    return std::fabs(b - a) > 1e-12 * std::fabs(a);
}

// The names of the outputs in which other strays from nearest (the outcome counts as one).
// Where both runs overflowed, the directed one is not compared: rounding toward zero turns an
// overflow into the largest float, not infinity, so the range checks that refuse it under
// round-to-nearest see nothing, and what follows is no float path's error.
std::vector<std::string> flagged_outputs(const Outcome& nearest, const Outcome& other, std::string& detail) {
    if (nearest.overflowed && other.overflowed) return {};
    if (nearest.answered != other.answered) {
        detail = nearest.answered ? "refused: " + other.error : "answered where nearest refused: " + nearest.error;
        return {"(outcome)"};
    }
    std::vector<std::string> flagged;
    if (!nearest.answered) return flagged;
    for (std::size_t k = 0; k < nearest.outputs.size(); ++k) {
        const auto& [name, want] = nearest.outputs[k];
        const std::vector<Entry>* got = k < other.outputs.size() && other.outputs[k].first == name ? &other.outputs[k].second : nullptr;
        bool differs = !got || got->size() != want.size();
        // The flagged entry's place among the numbers, the brackets not counted.
        std::size_t at = 0;
        for (std::size_t i = 0; !differs && i < want.size(); ++i) {
            const Entry& a = want[i];
            const Entry& b = (*got)[i];
            differs = a.is_float != b.is_float || (a.is_float ? strays(a.x, b.x) : a.text != b.text);
            if (differs && detail.empty()) {
                char buf[120];
                std::snprintf(buf, sizeof buf, "[%zu] %.17g against %.17g", at, b.x, a.x);
                detail = name + (a.is_float && b.is_float ? std::string(buf) : "[" + std::to_string(at) + "] " + b.text + " against " + a.text);
            }
            if (a.is_float || (a.text != "[" && a.text != "(")) ++at;
        }
        if (differs) flagged.push_back(name);
    }
    return flagged;
}

// ---- The requests ----

// The numbers of an input value (a number, or the text of nested lists of numbers) and a way
// to write them back in the same shape.
struct NumericInput {
    std::string symbol;
    bool whole = false;
    bool text = false;  // a list written as text, as the worked examples write them
    Json shape;         // the parsed value
    std::vector<double> numbers;
};

void collect(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    for (const Json& item : v.items()) collect(item, out);
}

std::string number_text(double x, bool whole) {
    char buf[40];
    std::snprintf(buf, sizeof buf, whole ? "%.0f" : "%.17g", x);
    return buf;
}

std::string written(const Json& v, const std::vector<double>& numbers, std::size_t& at, bool whole) {
    if (v.is_number()) return number_text(numbers[at++], whole);
    std::string out = "[";
    for (const Json& item : v.items()) out += (out.size() > 1 ? ", " : "") + written(item, numbers, at, whole);
    return out + "]";
}

Json value_of(const NumericInput& in, const std::vector<double>& numbers) {
    std::size_t at = 0;
    const std::string t = written(in.shape, numbers, at, in.whole);
    if (in.text) return Json(t);
    return *Json::number_from_text(t);
}

std::vector<NumericInput> numeric_inputs(const qn::Procedure& p, const Json& example) {
    std::vector<NumericInput> out;
    for (const qn::InputSpec& spec : p.inputs) {
        const bool numeric = spec.type == qn::InputType::Number || spec.type == qn::InputType::Integer ||
                             spec.type == qn::InputType::Vector || spec.type == qn::InputType::Matrix;
        const Json& v = example[spec.symbol];
        if (!numeric || v.is_null()) continue;
        NumericInput in{spec.symbol, spec.whole || spec.kind == "integer" || spec.type == qn::InputType::Integer, v.is_string(), Json(), {}};
        if (in.text) {
            const auto parsed = qn::parse_json(std::string(*v.as_string()));
            if (!parsed.ok()) continue;
            in.shape = parsed.value();
        } else {
            in.shape = v;
        }
        collect(in.shape, in.numbers);
        if (!in.numbers.empty()) out.push_back(std::move(in));
    }
    return out;
}

// A deterministic stream of numbers in [0, 1).
struct Stream {
    unsigned long long state;
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) * 0x1p-53;
    }
};

constexpr int kPerGenerator = 50;

// The requests of one generator: variant(i, inputs) changes the example's inputs for the i-th
// request, or returns false when it has nothing more to change.
std::vector<Json> generated(const Json& example, std::vector<NumericInput> inputs,
                            const std::function<bool(int, std::vector<NumericInput>&)>& variant) {
    std::vector<Json> out;
    for (int i = 0; int(out.size()) < kPerGenerator && i < 4 * kPerGenerator; ++i) {
        std::vector<NumericInput> changed = inputs;
        if (!variant(i, changed)) continue;
        Json request = example;
        for (const NumericInput& in : changed) request.set(in.symbol, value_of(in, in.numbers));
        out.push_back(std::move(request));
    }
    return out;
}

// Logits, margins and arguments at which exp, the sigmoid and tanh saturate: one real input
// filled with +-m alternately, or one entry of it set to m.
bool saturating(int i, std::vector<NumericInput>& inputs) {
    static constexpr double kMargins[] = {1.0, 5.0, 20.0, 36.0, 40.0, 100.0, 700.0, 745.0, 1000.0, 0.001, 30.0, 710.0, 1e-8};
    std::vector<NumericInput*> real;
    for (NumericInput& in : inputs)
        if (!in.whole) real.push_back(&in);
    if (real.empty()) return false;
    NumericInput& in = *real[std::size_t(i) % real.size()];
    const int round = i / int(real.size());
    const double m = kMargins[round % 13] * (round / 13 % 2 ? -1.0 : 1.0);
    if (round / 26 % 2 == 0) {
        for (std::size_t j = 0; j < in.numbers.size(); ++j) in.numbers[j] = j % 2 ? -m : m;
    } else {
        in.numbers[std::size_t(round) % in.numbers.size()] = m;
    }
    return true;
}

// Values that cancel: every entry of an input equal, one nudged by a relative 2^-40 or 2^-52;
// one entry set to 1e-100, 1e-200 or 1e-300 beside ordinary ones; the entries the logarithms of
// probabilities that sum to 1, whose exponentials' sum is 1 and its logarithm 0; whole inputs
// (labels, counts) made copies of one another, or repeated in blocks.
bool cancelling(int i, std::vector<NumericInput>& inputs) {
    NumericInput& in = inputs[std::size_t(i) % inputs.size()];
    const int round = i / int(inputs.size());
    const std::size_t j = std::size_t(round / 6) % in.numbers.size();
    if (in.whole) {
        for (NumericInput& other : inputs)
            if (&other != &in && other.whole && other.numbers.size() == in.numbers.size() && round % 2 == 0) {
                other.numbers = in.numbers;
                return true;
            }
        const std::size_t block = std::size_t(round % 4) + 1;
        for (std::size_t k = 0; k < in.numbers.size(); ++k) in.numbers[k] = in.numbers[k / block % in.numbers.size()];
        return true;
    }
    switch (round % 6) {
        case 0:
        case 1: {
            const double base = in.numbers[0] == 0.0 ? 1.0 : in.numbers[0];
            for (double& x : in.numbers) x = base;
            in.numbers[j] = base * (1.0 + (round % 6 ? 0x1p-52 : 0x1p-40));
            return true;
        }
        case 5: {
            // Uniform for the first rounds, then the weights 1, 2, 3, ... normalised.
            const bool uniform = round < 12;
            double total = 0.0;
            for (std::size_t k = 0; k < in.numbers.size(); ++k) total += uniform ? 1.0 : double(k + 1);
            for (std::size_t k = 0; k < in.numbers.size(); ++k) in.numbers[k] = qn::libm::log((uniform ? 1.0 : double(k + 1)) / total);
            return true;
        }
        default: {
            static constexpr double kTiny[] = {1e-100, 1e-200, 1e-300};
            in.numbers[j] = kTiny[round % 6 - 2];
            return true;
        }
    }
}

// Every real input times 2^k together, k from -1000 to 1000; every other request one input alone.
bool scaled(int i, std::vector<NumericInput>& inputs) {
    const int k = -1000 + (i * 41) % 2001;
    bool any = false;
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        NumericInput& in = inputs[n];
        if (in.whole || (i % 2 && n != std::size_t(i / 2) % inputs.size())) continue;
        for (double& x : in.numbers) x = std::ldexp(x, k);
        any = true;
    }
    return any;
}

// Every entry drawn again: a real one times a factor in [1/4, 4) with a random sign kept or
// flipped, a whole one from the range the example's entries span.
bool random_entries(int i, std::vector<NumericInput>& inputs) {
    Stream s{0x9e3779b97f4a7c15ull * unsigned(i + 1)};
    for (NumericInput& in : inputs) {
        double lo = in.numbers[0], hi = in.numbers[0];
        for (double x : in.numbers) lo = std::min(lo, x), hi = std::max(hi, x);
        const bool single = in.numbers.size() == 1;
        for (double& x : in.numbers) {
            if (in.whole) {
                // A lone whole number (a count, k, a step) stays near its value.
                x = single ? std::floor(x * (0.5 + 1.5 * s.next())) : lo + std::floor(s.next() * (hi - lo + 1));
            } else {
                const double factor = qn::libm::exp2(4.0 * s.next() - 2.0);
                x = (x == 0.0 ? s.next() - 0.5 : x * factor);
                if (s.next() < 0.25) x = -x;
            }
        }
    }
    return true;
}

// The cancelling-argument table of the saturation test: networks, attention, logistic models
// and batch norms whose outputs cancel exactly, one entry at a time set to 1e-100 ... 1e-300.
struct SaturationRow {
    const char* key;
    const char* inputs;
    bool every_normal;
    LiteralOutputs<double, 16, 8> want;
};
constexpr double kInf = HUGE_VAL;
#include "saturation_cancelling_rows.h"

std::vector<Json> table_requests(std::string_view key) {
    std::vector<Json> out;
    for (const SaturationRow& row : kCancellingRows)
        if (row.key == key)
            if (auto parsed = qn::parse_json(row.inputs); parsed.ok()) out.push_back(parsed.value());
    return out;
}

// ---- The probe ----

struct Probe {
    int requests = 0, flagged = 0;
    std::vector<std::string> examples;  // the first few flags, for the report
};

// Runs one request: read, checked and written under round-to-nearest, the body under each mode.
void probe_request(const qn::ModelPack& pack, const Body& body, const std::string& key, const Json& inputs, Probe& probe) {
    std::optional<Outcome> nearest;
    std::vector<std::pair<const char*, Outcome>> directed;
    qn::ModelPack probing = pack;
    probing.native = [&](std::string_view id, const qn::TypedInputs& typed) {
        {
            const RoundingMode mode(FE_TONEAREST);
            nearest = run_body(body, typed);
        }
        for (const auto& [name, m] : {std::pair{"upward", FE_UPWARD}, std::pair{"downward", FE_DOWNWARD}}) {
            const RoundingMode mode(m);
            directed.emplace_back(name, run_body(body, typed));
        }
        return dispatch(id, typed);
    };
    (void)qn::compute(probing, key, qn::request_inputs(inputs));
    ++probe.requests;
    if (!nearest) return;  // refused before the procedure runs: nothing depends on the mode
    std::set<std::string> flagged;
    for (const auto& [name, o] : directed) {
        std::string detail;
        for (const std::string& output : flagged_outputs(*nearest, o, detail)) {
            if (flagged.insert(output).second && probe.examples.size() < 8)
                probe.examples.push_back(std::string(name) + " " + output + ": " + detail + "  " + inputs.to_string());
        }
    }
    probe.flagged += int(flagged.size());
}

const qn::Procedure* procedure_of(const qn::ModelPack& pack, std::string_view key) {
    for (const qn::Procedure& p : pack.procedures)
        if (p.key == key) return &p;
    return nullptr;
}

class RoundingProbe : public ::testing::TestWithParam<Body> {};

TEST_P(RoundingProbe, NoOutputDependsOnTheRoundingMode) {
    const Body& body = GetParam();
    const std::string key(body.id);
    const qn::ModelPack& pack = model_accessor();
    const qn::Procedure* p = procedure_of(pack, key);
    ASSERT_NE(p, nullptr);
    const Json example = test::worked_example(pack, *p);
    const std::vector<NumericInput> inputs = numeric_inputs(*p, example);

    std::vector<Json> requests = {example};
    if (!inputs.empty())
        for (const auto& variant : {saturating, cancelling, scaled, random_entries}) {
            const std::vector<Json> more = generated(example, inputs, variant);
            requests.insert(requests.end(), more.begin(), more.end());
        }
    const std::vector<Json> table = table_requests(key);
    requests.insert(requests.end(), table.begin(), table.end());
    Probe probe;
    for (const Json& request : requests) probe_request(pack, body, key, request, probe);

    const auto before = kFlaggedBefore.find(body.id);
    std::cout << key << ": " << probe.requests << " requests, " << probe.flagged << " outputs flagged"
              << " (before the mends: " << (before == kFlaggedBefore.end() ? 0 : before->second) << ")\n";
    for (const std::string& e : probe.examples) std::cout << "  " << e << "\n";
    EXPECT_EQ(probe.flagged, 0) << "the first: " << (probe.examples.empty() ? "" : probe.examples[0]);
}

std::string body_name(const ::testing::TestParamInfo<Body>& info) { return std::string(info.param.id); }

INSTANTIATE_TEST_SUITE_P(EveryCapability, RoundingProbe, ::testing::ValuesIn(kBodies), body_name);

// The record of flags before names capabilities that exist.
TEST(RoundingProbeSet, NamesCapabilities) {
    for (const auto& [id, _] : kFlaggedBefore) {
        bool found = false;
        for (const Body& b : kBodies) found = found || b.id == id;
        EXPECT_TRUE(found) << id;
    }
}

}  // namespace
}  // namespace dsml
