// The one case table of the procedure tests: each row names a case, calls the procedure and
// gives the one-line picture of its result (result_text).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <variant>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "values.h"

namespace dsml::test {

struct ProcedureCase {
    const char* what;
    std::function<qn::PyResult()> run;
    std::string want;
};

inline void expect_cases(const std::vector<ProcedureCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(result_text(c.run()), c.want) << c.what;
}

// A request through the engine's JSON entry in one line: "SOLVED [[name, value, unit], ...]"
// with the values as the reply writes them, else the outcome and its message.
inline std::string reply_summary(const std::string& request) {
    const std::string text = qn::compute_request_text(model_accessor(), request);
    const auto parsed = qn::parse_json(text);
    if (!parsed.ok()) return text;
    const qn::Json& reply = parsed.value();
    const std::string outcome(reply["outcome"].as_string().value_or(""));
    if (const qn::Json* values = reply.find("values")) return outcome + " " + values->to_string();
    return outcome + " " + std::string(reply["message"].as_string().value_or(""));
}

struct RequestCase {
    const char* what;
    std::string request;
    std::string want;  // reply_summary's line
};

inline void expect_replies(const std::vector<RequestCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(reply_summary(c.request), c.want) << c.what;
}

// The picture of a result dict from the picture of its items.
inline std::string dict_of(const std::string& items) { return "dict {" + items + "}"; }

// A matrix of floats, row by row.
inline PyValue Fm(std::initializer_list<std::initializer_list<double>> rows) {
    qn::ValueVec out;
    for (const auto& row : rows) out.push_back(Fl(row));
    return qn::new_list(std::move(out));
}

// A matrix of rows x cols small whole numbers as a request writes it, for the size limits:
// rows differ from each other, and every entry is finite.
inline std::string points_text(std::size_t rows, std::size_t cols) {
    std::string m = "[";
    for (std::size_t i = 0; i < rows; ++i) {
        m += i ? ",[" : "[";
        for (std::size_t j = 0; j < cols; ++j) m += (j ? "," : "") + std::to_string((i * 7 + j) % 13);
        m += "]";
    }
    return m + "]";
}

// Through the dispatcher with debugging output on: both runs must agree, so the check
// wrapper prints nothing.
inline qn::NativeOutcome dispatch_quietly(std::string_view id, const qn::TypedInputs& inputs) {
    setenv("QN_DEBUG", "", 1);
    testing::internal::CaptureStderr();
    qn::NativeOutcome outcome = dispatch(id, inputs);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << id;
    unsetenv("QN_DEBUG");
    return outcome;
}

// The message of a refusal through the dispatcher, or "(no refusal)".
inline std::string dispatch_refusal(std::string_view id, const qn::TypedInputs& inputs) {
    const qn::NativeOutcome outcome = dispatch(id, inputs);
    const auto* refused = std::get_if<qn::NativeOutcome::Error>(&outcome.v);
    return refused ? refused->message : "(no refusal)";
}

}  // namespace dsml::test
