// Matrices whose entries span 10^-200 to 10^200 at once: every capability with a matrix input
// answers or refuses with a message, never with an internal error. Generated from the model:
// each matrix input of the worked example in turn, its entries scaled up and down alternately.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::Json;

// The text of a matrix (nested lists of numbers) with its k-th number times 10^200 for even k
// and 10^-200 for odd k, counted in row order.
std::string mixed_text(const Json& v, int& k) {
    if (v.is_number()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", *v.as_double() * (k++ % 2 ? 1e-200 : 1e200));
        return buf;
    }
    std::string out = "[";
    for (const Json& item : v.items()) out += (out.size() > 1 ? ", " : "") + mixed_text(item, k);
    return out + "]";
}

std::string outcome_of(const std::string& key, const Json& inputs, std::string& message) {
    const std::string request = Json::object({{"key", key}, {"inputs", inputs}}).to_string();
    const auto reply = qn::parse_json(qn::compute_request_text(model_accessor(), request));
    if (!reply.ok()) return "";
    message = std::string(reply.value()["message"].as_string().value_or(""));
    return std::string(reply.value()["outcome"].as_string().value_or(""));
}

TEST(MixedScale, EveryMatrixInputAnswersOrRefuses) {
    const qn::ModelPack& pack = model_accessor();
    int matrices = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            if (in.type != qn::InputType::Matrix) continue;
            SCOPED_TRACE(p.key + " " + in.symbol);
            Json inputs = test::worked_example(pack, p);
            const Json& value = inputs[in.symbol];
            const auto parsed = value.is_string() ? qn::parse_json(std::string(*value.as_string())) : qn::parse_json(value.to_string());
            ASSERT_TRUE(parsed.ok());
            int k = 0;
            inputs.set(in.symbol, Json(mixed_text(parsed.value(), k)));
            std::string message;
            const std::string outcome = outcome_of(p.key, inputs, message);
            EXPECT_TRUE(outcome == "SOLVED" || outcome == "INVALID_INPUT") << outcome << " " << message;
            ++matrices;
        }
    EXPECT_GT(matrices, 30);
}

// The value with its first nonzero number times factor (written as text, as a request may);
// false when it holds none.
bool scale_first_entry(Json& v, double factor) {
    if (v.is_number()) {
        const double x = v.as_double().value_or(0.0);
        if (x == 0.0) return false;
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", x * factor);
        v = qn::parse_json(buf).value();
        return true;
    }
    for (Json& item : v.items())
        if (scale_first_entry(item, factor)) return true;
    return false;
}

// One entry of one input far off the others' scale: a range refusal names that input, the
// only one changed. Generated over every real-valued input of every worked example.
TEST(MixedScale, ARangeRefusalNamesTheInputOffScale) {
    const qn::ModelPack& pack = model_accessor();
    const std::string range = " is outside the range this computation handles.";
    int refusals = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            const bool real = in.type == qn::InputType::Number || in.type == qn::InputType::Vector ||
                              in.type == qn::InputType::Matrix;
            if (!real) continue;
            for (const double factor : {1e300, 1e160, 1e-160, 1e-300}) {
                Json inputs = test::worked_example(pack, p);
                if (!inputs.is_object() || !inputs.contains(in.symbol)) continue;
                const Json& given = inputs[in.symbol];
                auto parsed = given.is_string() ? qn::parse_json(std::string(*given.as_string())) : qn::parse_json(given.to_string());
                if (!parsed.ok() || !scale_first_entry(parsed.value(), factor)) continue;
                inputs.set(in.symbol, parsed.value());
                std::string message;
                outcome_of(p.key, inputs, message);
                if (!message.ends_with(range)) continue;
                ++refusals;
                const std::string head = message.substr(0, message.size() - range.size());
                EXPECT_TRUE(head.ends_with(": " + in.symbol)) << p.key << " " << in.symbol << " x " << factor << ": " << message;
            }
        }
    EXPECT_GT(refusals, 20);
}

// Rows drawn from uniform(-5, 5) 10^e, e uniform in -200 ... 200, ordinary targets: the
// cross-validations answer (they once ran out of their exact arithmetic's time and failed).
Json mixed_rows(int n, int d, unsigned seed) {
    std::string rows = "[", y = "[";
    for (int i = 0; i < n; ++i) {
        std::string row = "[";
        for (int j = 0; j < d; ++j) {
            seed = seed * 1103515245u + 12345u;
            const double u = double(seed >> 8 & 0xFFFF) / 65536.0 * 10.0 - 5.0;
            seed = seed * 1103515245u + 12345u;
            const int e = int(seed >> 8 & 0xFFFF) % 401 - 200;
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.3fe%d", u, e);
            row += (j ? ", " : "") + std::string(buf);
        }
        rows += (i ? ", " : "") + row + "]";
        y += (i ? ", " : "") + std::to_string(i % 7) + ".5";
    }
    return Json::object({{"X", Json(rows + "]")}, {"y", Json(y + "]")}});
}

TEST(MixedScale, CrossValidationsAnswer) {
    struct Case {
        const char* key;
        Json inputs;
    } cases[] = {
        {"ml_loocv_linear_regression", mixed_rows(100, 8, 1)},
        {"ml_kfold_cv_linear_regression", mixed_rows(500, 3, 2)},
    };
    cases[1].inputs.set("k", Json(500));
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(outcome_of(c.key, c.inputs, message), "SOLVED") << c.key << " " << message;
    }
}

}  // namespace
}  // namespace dsml
