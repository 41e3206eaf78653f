// Every capability whose outputs scale in a known way when its inputs are scaled: the worked
// example with its scaled inputs times 2^k, k from -1000 to 1000. Where every input and every
// expected output is a normal float the answer is the worked example's, each output times
// 2^(degree k), to 1e-9; elsewhere it is that answer or the range refusal, never a wrong value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::Json;

struct Scaling {
    const char* key;
    std::map<std::string, int> inputs;   // the degree of each scaled input; the others stay
    std::map<std::string, int> outputs;  // the degree of every output
};

const Scaling kScalings[] = {
    {"ml_distance_metrics", {{"x", 1}, {"z", 1}},
     {{"euclidean", 1}, {"manhattan", 1}, {"chebyshev", 1}, {"cosine_similarity", 0}, {"cosine_distance", 0}}},
    {"ml_regression_metrics", {{"y_true", 1}, {"y_pred", 1}},
     {{"mae", 1}, {"mse", 2}, {"rmse", 1}, {"r2", 0}, {"explained_variance", 0}, {"median_ae", 1}, {"max_error", 1}}},
    {"ml_pca", {{"X", 1}},
     {{"explained_variance", 2}, {"explained_variance_ratio", 0}, {"component_1", 0}, {"scores_1", 1}}},
    {"ml_minmax_scaler", {{"X", 1}}, {{"mins", 1}, {"maxs", 1}, {"scaled", 0}}},
    {"ml_robust_scaler", {{"X", 1}}, {{"medians", 1}, {"iqr", 1}, {"scaled", 0}}},
    {"ml_standard_scaler", {{"X", 1}}, {{"means", 1}, {"stds", 1}, {"scaled", 0}}},
    {"ml_batch_norm_forward", {{"X", 1}}, {{"output", 0}, {"batch_mean", 1}, {"batch_var", 2}}},
    {"ml_knn_regress", {{"X", 1}, {"x", 1}}, {{"prediction", 0}, {"neighbors", 0}, {"neighbor_distances", 1}}},
    {"ml_knn_classify", {{"X", 1}, {"x", 1}},
     {{"prediction", 0}, {"votes", 0}, {"neighbors", 0}, {"neighbor_distances", 1}}},
    {"ml_linear_svm_decision", {{"w", -1}, {"X", 1}},
     {{"decision", 0}, {"classes", 0}, {"margin_width", 1}, {"distances", 1}}},
    {"ml_silhouette_score", {{"X", 1}}, {{"silhouette", 0}, {"samples", 0}}},
    {"ml_davies_bouldin_index", {{"X", 1}}, {{"davies_bouldin", 0}}},
    {"ml_hierarchical_clustering", {{"X", 1}}, {{"heights", 1}, {"final_height", 1}}},
    {"ml_triplet_loss", {{"anchor", 1}, {"positive", 1}, {"negative", 1}, {"margin", 1}},
     {{"loss", 1}, {"d_ap", 1}, {"d_an", 1}}},
    {"ml_huber_loss", {{"y_true", 1}, {"y_pred", 1}, {"delta", 1}}, {{"huber", 2}, {"smooth_l1", 1}, {"pseudo_huber", 2}}},
    {"ml_quantile_loss", {{"y_true", 1}, {"y_pred", 1}}, {{"pinball", 1}}},
    {"ml_ridge_regression", {{"X", 1}, {"y", 1}, {"alpha", 2}}, {{"w", 0}, {"b", 1}, {"train_mse", 2}}},
    {"ml_rbf_kernel_matrix", {{"X", 1}, {"gamma", -2}}, {{"K", 0}, {"mean_offdiagonal", 0}}},
    {"ml_polynomial_kernel", {{"x", 1}, {"z", 1}, {"gamma", -2}}, {{"kernel", 0}}},
    {"ml_conv2d_forward", {{"image", 1}}, {{"output", 1}, {"output_sum", 1}}},
    {"ml_pooling", {{"X", 1}}, {{"max_pool", 1}, {"avg_pool", 1}}},
    {"ml_scaled_dot_product_attention", {{"V", 1}}, {{"weights", 0}, {"output", 1}, {"output_sum", 1}}},
    {"ml_sgd_momentum_step", {{"w", 1}, {"grad", 1}, {"buf", 1}}, {{"buf_new", 1}, {"w_new", 1}}},
    {"ml_adjusted_r2", {{"y_true", 1}, {"y_pred", 1}}, {{"r2", 0}, {"adjusted_r2", 0}}},
    {"ml_mape", {{"y_true", 1}, {"y_pred", 1}}, {{"mape", 0}, {"mape_percent", 0}}},
    {"ml_tweedie_deviance", {{"y_true", 1}, {"y_pred", 1}}, {{"deviance", 1}}},
    // X 2^k with C 2^-2k keeps every logit and the balance of penalty and loss.
    {"ml_logistic_regression_fit", {{"X", 1}, {"C", -2}},
     {{"w", -1}, {"b", 0}, {"objective", -2}, {"train_accuracy", 0}}},
    {"ml_logistic_regression_predict", {{"w", -1}, {"X", 1}}, {{"probabilities", 0}, {"classes", 0}, {"logits", 0}}},
    {"ml_softmax_temperature", {{"z", 1}, {"T", 1}}, {{"probabilities", 0}, {"entropy", 0}}},
    {"ml_calinski_harabasz_index", {{"X", 1}}, {{"calinski_harabasz", 0}, {"between", 2}, {"within", 2}}},
    {"ml_kmeans", {{"X", 1}, {"C", 1}}, {{"centroids", 1}, {"labels", 0}, {"inertia", 2}}},
    {"ml_kmeans_step", {{"X", 1}, {"C", 1}}, {{"labels", 0}, {"new_centroids", 1}, {"inertia", 2}}},
    {"ml_loocv_linear_regression", {{"X", 1}, {"y", 1}}, {{"press", 2}, {"loocv_mse", 2}}},
    {"ml_kfold_cv_linear_regression", {{"X", 1}, {"y", 1}}, {{"fold_mse", 2}, {"mean_mse", 2}}},
    // y, w and b 2^k at a fixed step size: the step moves w and b by the same factor.
    {"ml_gradient_descent_step_linear", {{"y", 1}, {"w", 1}, {"b", 1}},
     {{"w_new", 1}, {"b_new", 1}, {"loss_before", 2}, {"loss_after", 2}}},
    {"ml_mse_gradient", {{"X", 1}, {"y", 1}, {"b", 1}}, {{"loss", 2}, {"grad_w", 2}, {"grad_b", 1}}},
    {"ml_bias_variance_decomposition", {{"P", 1}, {"f", 1}}, {{"bias_squared", 2}, {"variance", 2}, {"expected_mse", 2}}},
};

constexpr int kFirst = -1000, kLast = 1000, kStep = 37;

bool normal_or_zero(double x) { return x == 0.0 || (DBL_MIN <= std::fabs(x) && std::fabs(x) <= DBL_MAX); }

// A number times 2^k; nothing when no float holds it exactly.
std::optional<double> times_power(double x, int k) {
    const double y = std::ldexp(x, k);
    if (!std::isfinite(y) || std::ldexp(y, -k) != x) return std::nullopt;
    return y;
}

// The value of an input (a number, or the text of a list of numbers) times 2^k, written with
// every digit; nothing when an entry has no exact float. `normal` turns false at a subnormal.
std::optional<std::string> scaled_text(const Json& v, int k, bool& normal) {
    if (v.is_number()) {
        const auto y = times_power(*v.as_double(), k);
        if (!y) return std::nullopt;
        normal = normal && normal_or_zero(*y);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", *y);
        return std::string(buf);
    }
    std::string out = "[";
    for (const Json& item : v.items()) {
        const auto t = scaled_text(item, k, normal);
        if (!t) return std::nullopt;
        out += (out.size() > 1 ? ", " : "") + *t;
    }
    return out + "]";
}

std::optional<Json> scaled_input(const Json& v, int k, bool& normal) {
    if (v.is_number()) {
        const auto t = scaled_text(v, k, normal);
        if (!t) return std::nullopt;
        return Json::number_from_text(*t);
    }
    const auto parsed = qn::parse_json(std::string(v.as_string().value_or("")));
    if (!parsed.ok()) return std::nullopt;
    const auto t = scaled_text(parsed.value(), k, normal);
    if (!t) return std::nullopt;
    return Json(*t);
}

// The numbers of an output value in order (a number, or nested lists of them).
void numbers_of(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    for (const Json& item : v.items()) numbers_of(item, out);
}

struct Reply {
    std::string outcome, message;
    std::map<std::string, std::vector<double>> values;
};

Reply reply_to(const std::string& key, const Json& inputs) {
    const std::string request = Json::object({{"key", key}, {"inputs", inputs}}).to_string();
    const auto parsed = qn::parse_json(qn::compute_request_text(model_accessor(), request));
    Reply r;
    if (!parsed.ok()) return r;
    r.outcome = parsed.value()["outcome"].as_string().value_or("");
    r.message = parsed.value()["message"].as_string().value_or("");
    for (const Json& item : parsed.value()["values"].items())
        numbers_of(item.items()[1], r.values[std::string(item.items()[0].as_string().value_or(""))]);
    return r;
}

TEST(ScaledExamples, RightOrRefusedAtEveryScale) {
    const qn::ModelPack& pack = model_accessor();
    for (const Scaling& s : kScalings) {
        SCOPED_TRACE(s.key);
        const qn::Procedure* p = nullptr;
        for (const qn::Procedure& q : pack.procedures)
            if (q.key == s.key) p = &q;
        ASSERT_NE(p, nullptr);
        const Json example = test::worked_example(pack, *p);
        const Reply base = reply_to(s.key, example);
        ASSERT_EQ(base.outcome, "SOLVED") << base.message;
        for (const auto& [name, _] : base.values) EXPECT_TRUE(s.outputs.count(name)) << "undeclared output " << name;
        int answered = 0, refused = 0, skipped = 0;
        std::string refused_at;
        for (int k = kFirst; k <= kLast; k += kStep) {
            SCOPED_TRACE("k = " + std::to_string(k));
            Json inputs = example;
            bool normal = true, exact = true, outputs_normal = true;
            for (const auto& [symbol, degree] : s.inputs) {
                const auto v = scaled_input(example[symbol], degree * k, normal);
                if (!v) exact = false;
                else inputs.set(symbol, *v);
            }
            if (!exact) {
                ++skipped;
                continue;
            }
            std::map<std::string, std::vector<double>> want;
            for (const auto& [name, numbers] : base.values)
                for (double x : numbers) {
                    const double y = std::ldexp(x, s.outputs.at(name) * k);
                    outputs_normal = outputs_normal && (x == 0.0 || (y != 0.0 && normal_or_zero(y)));
                    want[name].push_back(y);
                }
            normal = normal && outputs_normal;
            Reply got = reply_to(s.key, inputs);
            if (got.outcome != "SOLVED") {
                EXPECT_FALSE(normal) << got.outcome << " " << got.message;
                EXPECT_NE(got.message.find("is outside the range this computation handles"), std::string::npos)
                    << got.message;
                ++refused;
                refused_at += " " + std::to_string(k);
                continue;
            }
            ++answered;
            // A nonzero output with no normal float would show 0.0 or a subnormal's few digits.
            EXPECT_TRUE(outputs_normal) << "SOLVED though an output has no normal float";
            for (const auto& [name, w] : want) {
                const std::vector<double>& g = got.values[name];
                ASSERT_EQ(g.size(), w.size()) << name;
                double largest = 0.0;
                for (double x : w) largest = std::max(largest, std::fabs(x));
                for (std::size_t i = 0; i < w.size(); ++i)
                    EXPECT_LE(std::fabs(g[i] - w[i]), 1e-9 * largest) << name << "[" << i << "]: " << g[i] << " for " << w[i];
            }
        }
        std::cout << s.key << ": " << answered << " scales answered, " << refused << " refused (k =" << refused_at
                  << "), " << skipped << " without exact inputs\n";
    }
}

}  // namespace
}  // namespace dsml
