// Hostile sizes and values on the real model: each is refused with its message before any work,
// never answered with a wrong value.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "dsml/model.h"
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

std::string row_of(std::size_t n, const char* entry) {
    std::string row = "[";
    for (std::size_t i = 0; i < n; ++i) row += std::string(i ? "," : "") + entry;
    return row + "]";
}

std::string rows_of(std::size_t rows, std::size_t cols) {
    std::string m = "[";
    for (std::size_t i = 0; i < rows; ++i) m += (i ? "," : "") + row_of(cols, "0.5");
    return m + "]";
}

TEST(InputLimits, RefusedWithTheirMessage) {
    const std::string labels = R"("y_true":[9007199254740993,9007199254740992],"y_pred":[9007199254740992,9007199254740993])";
    struct Case {
        const char* name;
        std::string request;
        std::string reply_start;
    } cases[] = {
        {"labels beyond 2^53 would merge into one class",
         R"({"key":"ml_multiclass_confusion_matrix","inputs":{)" + labels + "}}",
         R"({"outcome":"INVALID_INPUT","message":"Multi-class confusion matrix: every label in y_true must be below 2^53 in magnitude.")"},
        {"balanced accuracy", R"({"key":"ml_balanced_accuracy","inputs":{)" + labels + "}}",
         R"({"outcome":"INVALID_INPUT","message":"Balanced accuracy (multi-class): every label in y_true must be below 2^53 in magnitude.")"},
        {"kappa", R"({"key":"ml_cohen_kappa","inputs":{"y1":[1,2],"y2":[-9007199254740993,2],"weights":"none"}})",
         R"({"outcome":"INVALID_INPUT","message":"Cohen's kappa (unweighted, linear or quadratic): every label in y2 must be below 2^53 in magnitude.")"},
        {"score columns", R"({"key":"ml_top_k_accuracy","inputs":{"y_true":[0],"S":)" + rows_of(1, 101) + R"(,"k":1}})",
         R"({"outcome":"INVALID_INPUT","message":"S: allows at most 100 columns, got 101.")"},
        {"score rows", R"({"key":"ml_top_k_accuracy","inputs":{"y_true":[0],"S":)" + rows_of(501, 3) + R"(,"k":1}})",
         R"({"outcome":"INVALID_INPUT","message":"S: allows at most 500 rows, got 501.")"},
        {"probability columns", R"({"key":"ml_log_loss_multiclass","inputs":{"y_true":[0],"P":)" + rows_of(1, 101) + "}}",
         R"({"outcome":"INVALID_INPUT","message":"P: allows at most 100 columns, got 101.")"},
        {"indicator rows", R"({"key":"ml_hamming_loss","inputs":{"Y_true":)" + rows_of(501, 1) + R"(,"Y_pred":[[1]]}})",
         R"({"outcome":"INVALID_INPUT","message":"Y_true: allows at most 500 rows, got 501.")"},
        {"indicator columns", R"({"key":"ml_hamming_loss","inputs":{"Y_true":[[1]],"Y_pred":)" + rows_of(1, 101) + "}}",
         R"({"outcome":"INVALID_INPUT","message":"Y_pred: allows at most 100 columns, got 101.")"},
        {"a count beyond 64 bits is quoted as sent, not as its float",
         R"({"key":"ml_matthews_correlation","inputs":{"TP":99999999999999999999999,"FP":10,"FN":5,"TN":45}})",
         R"({"outcome":"INVALID_INPUT","message":"TP: '99999999999999999999999' is beyond 2^63 )" "\u2212"
         R"( 1 (9223372036854775807), the limit for a whole number written in digits.")"},
        // the count is the true one, though the entries never read as numbers
        {"a long vector counted before its entries",
         R"({"key":"ml_brier_score","inputs":{"y_true":)" + row_of(100000, "\"x\"") + R"(,"p":[0.5]}})",
         R"({"outcome":"INVALID_INPUT","message":"y_true: allows at most 500 entries, got 100000.")"},
    };
    for (const Case& c : cases) {
        const std::string reply = qn::compute_request_text(model_accessor(), c.request);
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.name;
    }
}

// Matrices whose rows are fewer than the samples a vector may hold, because the exact work
// repeats over them (k-means: up to 101 assignments of every point to every centroid).
// Inputs whose rows a benchmark bounds below the 500 samples: k-means, and attention, which pairs
// every query row with every key row; hierarchical clustering merges at most 40 points.
const std::set<std::pair<std::string, std::string>> kFewerRows = {
    {"ml_kmeans", "X"}, {"ml_kmeans", "C"}, {"ml_kmeans_step", "X"}, {"ml_kmeans_step", "C"}, {"ml_hierarchical_clustering", "X"},
    {"ml_scaled_dot_product_attention", "Q"}, {"ml_scaled_dot_product_attention", "K"},
    {"ml_scaled_dot_product_attention", "V"}, {"ml_multihead_attention", "Q"},
    {"ml_multihead_attention", "K"}, {"ml_multihead_attention", "V"}};

// Every matrix input of the model declares both limits, and at them a capability still answers.
TEST(InputLimits, EveryMatrixInputIsBounded) {
    for (const qn::Procedure& procedure : model_accessor().procedures)
        for (const qn::InputSpec& in : procedure.inputs)
            if (in.type == qn::InputType::Matrix) {
                const std::string file = "resources/model/capabilities/" + procedure.key + ".json";
                EXPECT_TRUE(in.max_rows && in.max_cols)
                    << procedure.key << " " << in.symbol << ": give the input max_rows and max_cols in " << file;
                if (kFewerRows.contains({procedure.key, in.symbol}))
                    EXPECT_LT(in.max_rows.value_or(500), 500u)
                        << procedure.key << " " << in.symbol << " is in kFewerRows of "
                        << "data-science-ml/tests/input_limits_test.cpp: its max_rows in " << file << " is below 500";
                else  // one row per sample
                    EXPECT_EQ(in.max_rows.value_or(0), 500u)
                        << procedure.key << " " << in.symbol << ": max_rows is 500 in " << file << " (one row per sample), "
                        << "or, where a benchmark bounds the rows lower, the pair is added to kFewerRows of "
                        << "data-science-ml/tests/input_limits_test.cpp";
            }
    std::string y_true = "[";
    for (int i = 0; i < 500; ++i) y_true += std::to_string(i % 100) + (i < 499 ? "," : "]");
    std::string S = "[";
    for (int i = 0; i < 500; ++i) {
        S += "[";
        for (int j = 0; j < 100; ++j) S += std::to_string((j * 37 + i) % 100) + (j < 99 ? "," : "]");
        S += i < 499 ? "," : "]";
    }
    const std::string reply = qn::compute_request_text(
        model_accessor(), R"({"key":"ml_top_k_accuracy","inputs":{"y_true":)" + y_true + R"(,"S":)" + S + R"(,"k":5}})");
    EXPECT_EQ(reply.rfind(R"({"outcome":"SOLVED",)", 0), 0u) << reply.substr(0, 200);
}


std::string outside_floats(const std::string& symbol, const std::string& written) {
    return symbol + ": " + written + " is outside the range of double-precision numbers.";
}

// A number written nonzero that reads as 0, or past the largest float, is refused where it is
// read, naming the input and what was written, never read as 0.0 or an infinity.
TEST(InputLimits, NumbersOutsideTheFloatsAreRefusedAsWritten) {
    const std::string adam =
        R"({"key":"ml_adam_step","inputs":{"w":[1],"grad":[0.5],"m":[0],"v":[0],"t":1,"lr":0.001,"beta2":0.999,"eps":1e-8,"beta1":)";
    const std::string dense = R"({"key":"ml_dense_forward_pass","inputs":{"x":[1],"b1":[0],"activation":"relu","W2":[[1]],"b2":[0],"W1":)";
    const std::string step = R"({"key":"ml_step_lr_schedule","inputs":{"gamma":0.5,"step_size":10,"epoch":3,"lr0":)";
    struct Case {
        const char* name;
        std::string request;
        std::string message;  // empty: answered
    } cases[] = {
        {"a JSON number below the floats", adam + "1e-400}}", outside_floats("beta1", "1e-400")},
        {"a text below the floats", adam + R"("1e-400"}})", outside_floats("beta1", "1e-400")},
        {"a positive number that would read as 0", step + "1e-400}}", outside_floats("lr0", "1e-400")},
        {"past the largest float for a matrix", dense + "1e400}}", outside_floats("W1", "1e400")},
        {"inside a matrix", dense + "[[1e400]]}}", outside_floats("W1", "1e400")},
        {"negative, inside a matrix's text", dense + R"("[[-2.5e999]]"}})", outside_floats("W1", "-2.5e999")},
        // Written zeros and subnormals are floats.
        {"zero with a large exponent", adam + "0e-400}}", ""},
        {"a subnormal", adam + "5e-324}}", ""},
        {"the largest float", step + "1.7976931348623157e308}}", ""},
    };
    for (const Case& c : cases) {
        const qn::Json reply = qn::parse_json(qn::compute_request_text(model_accessor(), c.request)).value();
        if (c.message.empty()) EXPECT_EQ(*reply["outcome"].as_string(), "SOLVED") << c.name << ": " << reply.to_string();
        else EXPECT_EQ(*reply["message"].as_string(), c.message) << c.name;
    }
}

// The same over every numeric input of every capability, in its worked example: the input
// given past the floats as a JSON number, below them as a text, and below them inside a list.
TEST(InputLimits, EveryNumericInputRefusesNumbersOutsideTheFloats) {
    const qn::ModelPack& record = model_accessor();
    int checked = 0;
    for (const qn::Procedure& p : record.procedures) {
        const qn::Json example = test::worked_example(record, p);
        if (!example.is_object()) continue;
        for (const qn::InputSpec& in : p.inputs) {
            const bool list = in.type == qn::InputType::Vector || in.type == qn::InputType::Matrix;
            if (!list && in.type != qn::InputType::Number && in.type != qn::InputType::Integer) continue;
            const std::pair<std::string, std::string> variants[] = {
                {"1e400", "1e400"},
                {R"("-1e-400")", "-1e-400"},
                {in.type == qn::InputType::Matrix ? "[[1e-400]]" : "[1e-400]", "1e-400"},
            };
            for (const auto& [given, written] : variants) {
                qn::InputPairs pairs;
                for (const auto& [name, value] : example.members())
                    if (name != in.symbol) pairs.emplace_back(name, qn::json_to_input(value));
                pairs.emplace_back(in.symbol, qn::json_to_input(qn::parse_json(given).value()));
                const qn::EngineResult r = qn::compute(record, p.key, pairs);
                EXPECT_EQ(r.message, outside_floats(in.symbol, written)) << p.key << " " << in.symbol << " = " << given;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 600);
}

}  // namespace
}  // namespace dsml
