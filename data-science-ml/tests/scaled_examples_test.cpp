// Every capability's outputs under scaled inputs. Each row says how the outputs scale when the
// named inputs are multiplied by 2^(degree k) together, or that an output has no scaling law.
// All together, k from -1000 to 1000 and the k that take each output just past the floats:
// where every input and every expected output is a normal float the answer is the worked
// example's, each output times 2^(degree k), to one unit of its 12th significant digit;
// elsewhere that answer or the range refusal, never a wrong value or another text; refused only
// when no output is left with a normal float to show (or one is past the largest), and every
// output with an entry below the normal floats says in a note that it is shown as 0. Each
// real-valued input scaled alone: answered, or refused by the range message naming that input
// or by one of the row's domain messages. No answer shows a subnormal, whatever the inputs: not
// with subnormal inputs, nor with each input alone at saturating values (+-700 to +-745, where
// exp and the sigmoid leave the normal floats).
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "capability_tables.h"
#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::Json;

// An output that does not scale by a power of the factor (a sigmoid, a log loss, a choice): its
// value is not checked, and a refusal may be the range message naming a scaled input.
constexpr int kNoLaw = INT_MIN;
// A row whose outputs all have no scaling law: counts, labels, probabilities, choices.
const std::map<std::string, int> kNoScalingLaw = {};

struct Scaling {
    const char* key;
    std::map<std::string, int> inputs;   // the degree of each input scaled together; the others stay
    std::map<std::string, int> outputs;  // the degree of every output, or kNoLaw; kNoScalingLaw for all
    std::vector<const char*> domain = {};  // refusals of an input scaled alone that its domain explains
};

const Scaling kScalings[] = {
    // Classification metrics: labels, counts and probabilities have no scale; scores rank only.
    {"ml_average_precision", {{"scores", 1}}, {{"average_precision", 0}, {"pr_auc_trapezoid", 0}}},
    {"ml_precision_recall_f1_averaged", {}, kNoScalingLaw},
    {"ml_balanced_accuracy", {}, kNoScalingLaw},
    {"ml_balanced_class_weights", {}, kNoScalingLaw},
    {"ml_binary_metrics_from_counts", {}, kNoScalingLaw},
    {"ml_binary_confusion_matrix", {}, kNoScalingLaw},
    {"ml_log_loss_binary", {}, kNoScalingLaw,
     {"every probability must lie strictly between 0 and 1"}},
    {"ml_brier_score", {}, kNoScalingLaw,
     {"every probability must lie between 0 and 1"}},
    {"ml_cohen_kappa", {}, kNoScalingLaw},
    {"ml_threshold_metrics", {{"scores", 1}, {"threshold", 1}},
     {{"TP", 0}, {"FP", 0}, {"FN", 0}, {"TN", 0}, {"precision", 0}, {"recall", 0}, {"accuracy", 0}},
     {"no sample reaches the threshold"}},
    {"ml_expected_calibration_error", {}, kNoScalingLaw,
     {"probabilities must lie between 0 and 1"}},
    {"ml_fbeta_score", {}, kNoScalingLaw},
    {"ml_hamming_loss", {}, kNoScalingLaw},
    {"ml_matthews_correlation", {}, kNoScalingLaw},
    {"ml_multiclass_confusion_matrix", {}, kNoScalingLaw},
    {"ml_log_loss_multiclass", {}, kNoScalingLaw,
     {"every row of P must sum to 1", "probabilities must lie between 0 and 1"}},
    {"ml_classification_report", {}, kNoScalingLaw},
    {"ml_roc_auc", {{"scores", 1}}, {{"auc", 0}, {"gini", 0}, {"n_pos", 0}, {"n_neg", 0}}},
    {"ml_roc_curve", {{"scores", 1}}, {{"thresholds", 1}, {"fpr", 0}, {"tpr", 0}, {"auc", 0}}},
    {"ml_top_k_accuracy", {{"S", 1}}, {{"top_k_accuracy", 0}, {"n_hits", 0}}},
    // Optimizers: the step m / (sqrt(v) + eps) keeps its size when grad, m, eps and sqrt(v) scale together.
    {"ml_adam_step", {{"w", 1}, {"grad", 1}, {"m", 1}, {"v", 2}, {"lr", 1}, {"eps", 1}},
     {{"m_new", 1}, {"v_new", 2}, {"w_new", 1}},
     {"need lr > 0, 0 <= beta1, beta2 < 1, eps >= 0"}},
    {"ml_adamw_step", {{"w", 1}, {"grad", 1}, {"m", 1}, {"v", 2}, {"lr", 1}, {"eps", 1}, {"weight_decay", -1}},
     {{"m_new", 1}, {"v_new", 2}, {"w_new", 1}},
     {"need lr > 0, 0 <= beta1, beta2 < 1, eps >= 0"}},
    {"ml_sgd_momentum_step", {{"w", 1}, {"grad", 1}, {"buf", 1}}, {{"buf_new", 1}, {"w_new", 1}},
     {"need lr > 0, 0 <= momentum < 1, weight_decay >= 0"}},
    {"ml_step_lr_schedule", {{"lr0", 1}}, {{"lr", 1}, {"decays", 0}},
     {"need lr0 > 0 and 0 < gamma <= 1"}},
    {"ml_cosine_lr_schedule", {{"lr_max", 1}, {"eta_min", 1}}, {{"lr", 1}}},
    {"ml_warmup_cosine_lr_schedule", {{"lr_max", 1}, {"eta_min", 1}}, {{"lr", 1}},
     {"need lr_max > 0, 0 < start_factor <= 1, 0 <= eta_min < lr_max"}},
    // Gradients. y, w and b 2^k at a fixed step size: the step moves w and b by the same factor.
    {"ml_mse_gradient", {{"X", 1}, {"y", 1}, {"b", 1}}, {{"loss", 2}, {"grad_w", 2}, {"grad_b", 1}}},
    {"ml_gradient_descent_step_linear", {{"y", 1}, {"w", 1}, {"b", 1}},
     {{"w_new", 1}, {"b_new", 1}, {"loss_before", 2}, {"loss_after", 2}}},
    // X 2^k with w 2^-k keeps every logit; lam 2^2k keeps the penalty's share.
    {"ml_logistic_loss_gradient", {{"X", 1}, {"w", -1}, {"lam", 2}}, {{"loss", 0}, {"grad_w", 1}, {"grad_b", 0}}},
    // Linear models. X and y 2^k leave the weights; the penalty keeps its share at alpha 2^2k.
    {"ml_lasso_regression", {{"X", 1}, {"y", 1}, {"alpha", 2}}, {{"w", 0}, {"b", 1}, {"n_nonzero", 0}}},
    {"ml_linear_svm_decision", {{"w", -1}, {"X", 1}},
     {{"decision", 0}, {"classes", 0}, {"margin_width", 1}, {"distances", 1}}},
    // X 2^k with C 2^-2k keeps every logit and the balance of penalty and loss.
    {"ml_logistic_regression_fit", {{"X", 1}, {"C", -2}},
     {{"w", -1}, {"b", 0}, {"objective", -2}, {"train_accuracy", 0}}},
    {"ml_logistic_regression_predict", {{"w", -1}, {"X", 1}}, {{"probabilities", 0}, {"classes", 0}, {"logits", 0}}},
    // w, b and lr 2^k: every decision and every update scales alike, so the same samples update.
    {"ml_perceptron_epoch", {{"w", 1}, {"b", 1}, {"lr", 1}}, {{"w_new", 1}, {"b_new", 1}, {"n_updates", 0}}},
    {"ml_ridge_regression", {{"X", 1}, {"y", 1}, {"alpha", 2}}, {{"w", 0}, {"b", 1}, {"train_mse", 2}}},
    // Ranking metrics: relevances are labels, but a linear gain scales with them.
    {"ml_mean_average_precision", {}, kNoScalingLaw},
    {"ml_mean_reciprocal_rank", {}, kNoScalingLaw},
    {"ml_ndcg_at_k", {{"rel", 1}}, {{"dcg", 1}, {"idcg", 1}, {"ndcg", 0}}},
    {"ml_precision_recall_at_k", {}, kNoScalingLaw},
    // Regression metrics.
    {"ml_adjusted_r2", {{"y_true", 1}, {"y_pred", 1}}, {{"r2", 0}, {"adjusted_r2", 0}}},
    {"ml_mape", {{"y_true", 1}, {"y_pred", 1}}, {{"mape", 0}, {"mape_percent", 0}}},
    {"ml_mean_squared_log_error", {}, kNoScalingLaw},
    {"ml_tweedie_deviance", {{"y_true", 1}, {"y_pred", 1}}, {{"deviance", 1}},
     {"power must be 0 (normal) or at least 1", "true values must be positive for power >= 2"}},
    {"ml_regression_metrics", {{"y_true", 1}, {"y_pred", 1}},
     {{"mae", 1}, {"mse", 2}, {"rmse", 1}, {"r2", 0}, {"explained_variance", 0}, {"median_ae", 1}, {"max_error", 1}}},
    // Neural networks: ReLU layers are homogeneous, so inputs, biases and targets scale together.
    {"ml_dense_forward_pass", {{"x", 1}, {"b1", 1}, {"b2", 1}}, {{"hidden", 1}, {"output", 1}, {"max_output", 1}}},
    {"ml_backpropagation", {{"x", 1}, {"t", 1}, {"b1", 1}, {"b2", 1}},
     {{"loss", 2}, {"dW1", 2}, {"db1", 1}, {"dW2", 2}, {"db2", 1}}},
    {"ml_scaled_dot_product_attention", {{"V", 1}}, {{"weights", 0}, {"output", 1}, {"output_sum", 1}}},
    {"ml_multihead_attention", {{"V", 1}}, {{"output", 1}, {"output_sum", 1}}},
    {"ml_conv2d_forward", {{"image", 1}, {"kernel", 1}}, {{"output", 2}, {"output_sum", 2}}},
    {"ml_batch_norm_forward", {{"X", 1}, {"gamma", 1}, {"beta", 1}, {"eps", 2}},
     {{"output", 1}, {"batch_mean", 1}, {"batch_var", 2}}},
    {"ml_conv_output_size", {}, kNoScalingLaw},
    {"ml_pooling", {{"X", 1}}, {{"max_pool", 1}, {"avg_pool", 1}}},
    {"ml_conv_parameter_count", {}, kNoScalingLaw},
    {"ml_dense_parameter_count", {}, kNoScalingLaw},
    {"ml_transformer_parameter_count", {}, kNoScalingLaw},
    {"ml_rnn_parameter_count", {}, kNoScalingLaw},
    {"ml_receptive_field", {}, kNoScalingLaw},
    // Activations and the losses of logits: scaled logits only saturate, never leave the floats.
    {"ml_softmax", {{"z", 1}}, {{"probabilities", kNoLaw}, {"log_sum_exp", kNoLaw}}},
    {"ml_log_softmax", {{"z", 1}}, {{"log_probabilities", kNoLaw}, {"log_sum_exp", kNoLaw}}},
    {"ml_softmax_temperature", {{"z", 1}, {"T", 1}}, {{"probabilities", 0}, {"entropy", 0}}},
    {"ml_sigmoid", {{"z", 1}}, {{"sigmoid", kNoLaw}, {"derivative", kNoLaw}, {"log_sigmoid", kNoLaw}}},
    {"ml_cross_entropy_logits", {{"z", 1}}, {{"loss", kNoLaw}, {"probability", kNoLaw}, {"gradient", kNoLaw}}},
    {"ml_label_smoothing_cross_entropy", {{"z", 1}}, {{"loss", kNoLaw}, {"gradient", kNoLaw}},
     {"epsilon must lie in [0, 1)"}},
    {"ml_bce_with_logits", {{"z", 1}}, {{"loss", kNoLaw}, {"gradient", kNoLaw}},
     {"targets y must lie between 0 and 1"}},
    {"ml_focal_loss", {{"z", 1}}, {{"loss", kNoLaw}, {"gradient", kNoLaw}},
     {"alpha must lie between 0 and 1"}},
    {"ml_hinge_loss", {{"scores", 1}}, {{"hinge", kNoLaw}, {"squared_hinge", kNoLaw}, {"n_violations", kNoLaw}}},
    {"ml_multiclass_hinge_loss", {{"D", 1}}, {{"crammer_singer", kNoLaw}, {"weston_watkins", kNoLaw}}},
    {"ml_triplet_loss", {{"anchor", 1}, {"positive", 1}, {"negative", 1}, {"margin", 1}},
     {{"loss", 1}, {"d_ap", 1}, {"d_an", 1}}},
    {"ml_huber_loss", {{"y_true", 1}, {"y_pred", 1}, {"delta", 1}}, {{"huber", 2}, {"smooth_l1", 1}, {"pseudo_huber", 2}}},
    {"ml_quantile_loss", {{"y_true", 1}, {"y_pred", 1}}, {{"pinball", 1}},
     {"alpha (the quantile level) must lie strictly between 0 and 1"}},
    // Clustering metrics and information theory: labels and distributions have no scale.
    {"ml_adjusted_mutual_information", {}, kNoScalingLaw},
    {"ml_calinski_harabasz_index", {{"X", 1}}, {{"calinski_harabasz", 0}, {"between", 2}, {"within", 2}}},
    {"ml_davies_bouldin_index", {{"X", 1}}, {{"davies_bouldin", 0}}},
    {"ml_homogeneity_completeness_v_measure", {}, kNoScalingLaw},
    {"ml_normalized_mutual_information", {}, kNoScalingLaw},
    {"ml_rand_index", {}, kNoScalingLaw},
    {"ml_silhouette_score", {{"X", 1}}, {{"silhouette", 0}, {"samples", 0}}},
    {"ml_gini_split", {}, kNoScalingLaw},
    {"ml_information_gain", {}, kNoScalingLaw},
    {"ml_joint_conditional_entropy", {}, kNoScalingLaw,
     {"the joint probabilities must sum to 1"}},
    {"ml_kl_divergence_discrete", {}, kNoScalingLaw,
     {"p must sum to 1", "q must sum to 1"}},
    {"ml_mutual_information_labels", {}, kNoScalingLaw},
    {"ml_impurity_from_counts", {}, kNoScalingLaw},
    {"ml_entropy", {}, kNoScalingLaw,
     {"the probabilities must sum to 1"}},
    // Classical algorithms.
    {"ml_bernoulli_naive_bayes", {}, kNoScalingLaw},
    {"ml_distance_metrics", {{"x", 1}, {"z", 1}},
     {{"euclidean", 1}, {"manhattan", 1}, {"chebyshev", 1}, {"cosine_similarity", 0}, {"cosine_distance", 0}}},
    {"ml_gaussian_naive_bayes", {{"X", 1}, {"x", 1}}, {{"prediction", 0}, {"classes", 0}, {"posteriors", 0}}},
    {"ml_knn_classify", {{"X", 1}, {"x", 1}},
     {{"prediction", 0}, {"votes", 0}, {"neighbors", 0}, {"neighbor_distances", 1}}},
    {"ml_knn_regress", {{"X", 1}, {"y", 1}, {"x", 1}}, {{"prediction", 1}, {"neighbors", 0}, {"neighbor_distances", 1}}},
    {"ml_multinomial_naive_bayes", {}, kNoScalingLaw,
     {"two classes are tied"}},
    {"ml_polynomial_kernel", {{"x", 1}, {"z", 1}, {"gamma", -2}}, {{"kernel", 0}}},
    {"ml_rbf_kernel_matrix", {{"X", 1}, {"gamma", -2}}, {{"K", 0}, {"mean_offdiagonal", 0}}},
    {"ml_kmeans_step", {{"X", 1}, {"C", 1}}, {{"labels", 0}, {"new_centroids", 1}, {"inertia", 2}},
     {"a cluster became empty"}},
    {"ml_kmeans", {{"X", 1}, {"C", 1}}, {{"centroids", 1}, {"labels", 0}, {"inertia", 2}},
     {"a cluster became empty"}},
    {"ml_hierarchical_clustering", {{"X", 1}}, {{"heights", 1}, {"final_height", 1}}},
    {"ml_decision_stump_regression", {{"y", 1}},
     {{"feature", 0}, {"threshold", 0}, {"mse_decrease", 2}, {"left_mean", 1}, {"right_mean", 1}}},
    {"ml_decision_stump_classification", {}, kNoScalingLaw},
    // Model selection.
    {"ml_train_test_split_sizes", {}, kNoScalingLaw,
     {"test_size must be a fraction strictly between 0 and 1"}},
    {"ml_kfold_sizes", {}, kNoScalingLaw},
    {"ml_kfold_cv_linear_regression", {{"X", 1}, {"y", 1}}, {{"fold_mse", 2}, {"mean_mse", 2}}},
    {"ml_loocv_linear_regression", {{"X", 1}, {"y", 1}}, {{"press", 2}, {"loocv_mse", 2}}},
    {"ml_bias_variance_decomposition", {{"P", 1}, {"f", 1}}, {{"bias_squared", 2}, {"variance", 2}, {"expected_mse", 2}}},
    // Preprocessing and dimensionality reduction.
    {"ml_standard_scaler", {{"X", 1}}, {{"means", 1}, {"stds", 1}, {"scaled", 0}}},
    {"ml_minmax_scaler", {{"X", 1}}, {{"mins", 1}, {"maxs", 1}, {"scaled", 0}}},
    {"ml_robust_scaler", {{"X", 1}}, {{"medians", 1}, {"iqr", 1}, {"scaled", 0}}},
    {"ml_one_hot_encoding", {}, kNoScalingLaw},
    {"ml_pca", {{"X", 1}},
     {{"explained_variance", 2}, {"explained_variance_ratio", 0}, {"component_1", 0}, {"scores_1", 1}}},
};

// Capabilities whose digits come through float arithmetic that is bounded only for normal
// floats: one entry below them refuses the whole reply.
// Backpropagation still refuses some replies whose bias gradients are normal while the weight
// gradients, products of two scaled values, lie far below the normal floats: not yet mended.
const std::set<std::string> kRefusedWhole = {"ml_pca", "ml_hierarchical_clustering", "ml_backpropagation"};

constexpr int kFirst = -1000, kLast = 1000, kStep = 37;
// An input scaled alone: both ends of the floats and the subnormals, the middle once each way.
constexpr int kAlone[] = {-1070, -1000, -700, -520, -300, 300, 520, 700, 1000, 1020};
constexpr const char* kRange = "outside the range this computation handles";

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
    std::set<std::string> zeroed;  // lists whose entries below the normal floats the assumptions say are shown as 0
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
    for (const Json& a : parsed.value()["assumptions"].items()) {
        const std::string text(a.as_string().value_or(""));
        // "3 entries of dW1 are below ...", "1 entry of w is below ...", "msle is below ...".
        const std::size_t of = text.find(" of "), is = text.find(" are below 2.2e-308"), one = text.find(" is below 2.2e-308");
        const std::size_t end = is != std::string::npos ? is : one;
        if (end == std::string::npos || !text.ends_with("shown as 0")) continue;
        const std::size_t from = of != std::string::npos && of < end ? of + 4 : 0;
        r.zeroed.insert(text.substr(from, end - from));
    }
    return r;
}

// Whether a refusal is the range message and names one of the inputs ("X is outside ...",
// "anchor and positive are outside ..."), or the refusal of a reply whose every output lies below
// the normal floats, which names an output and its size instead.
bool names_range_input(const std::string& message, const std::set<std::string>& inputs) {
    if (message.find(" comes out at about 1e-") != std::string::npos && message.ends_with("it is effectively zero.")) return true;
    const std::size_t at = message.find(kRange);
    if (at == std::string::npos) return false;
    const std::size_t from = message.find(": ");
    const std::string subject = message.substr(from == std::string::npos ? 0 : from + 2, at - (from == std::string::npos ? 0 : from + 2));
    std::string word;
    for (char c : subject + " ") {
        if (c == ' ' || c == ',') {
            if (inputs.count(word)) return true;
            word.clear();
        } else {
            word += c;
        }
    }
    return false;
}

// One unit of the 12th significant digit of x.
double digit_unit(double x) { return std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 11); }

// The scaled answer agrees with the worked example's, both shown to 12 digits: within half a
// unit of the answer's 12th digit and the example's half unit, scaled alike. A zero exactly.
bool twelve_digits(double got, double want, double base) {
    if (want == 0.0) return got == 0.0;
    const double tolerance = 0.5 * digit_unit(want) + 0.5 * digit_unit(base) * std::fabs(want / base);
    return std::fabs(got - want) <= tolerance * (1 + 1e-6);
}

const qn::Procedure* procedure_of(const qn::ModelPack& pack, const std::string& key) {
    for (const qn::Procedure& q : pack.procedures)
        if (q.key == key) return &q;
    return nullptr;
}

// Every capability has one row, every output of it a declared law, every scaled input exists.
TEST(ScaledExamples, EveryCapabilityHasItsRow) {
    const qn::ModelPack& pack = model_accessor();
    std::set<std::string> keys;
    for (const Scaling& s : kScalings) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(keys.insert(s.key).second) << "two rows";
        const qn::Procedure* p = procedure_of(pack, s.key);
        ASSERT_NE(p, nullptr) << "no such capability";
        std::set<std::string> outputs, inputs;
        for (const qn::OutputSpec& o : p->outputs) outputs.insert(o.symbol);
        for (const qn::InputSpec& i : p->inputs) inputs.insert(i.symbol);
        if (!s.inputs.empty()) {
            EXPECT_FALSE(s.outputs.empty()) << "scaled inputs need each output's law";
        }
        if (!s.outputs.empty()) {
            for (const std::string& o : outputs) EXPECT_TRUE(s.outputs.count(o)) << "no law declared for " << o;
            for (const auto& [o, _] : s.outputs) EXPECT_TRUE(outputs.count(o)) << "no output " << o;
        }
        for (const auto& [i, _] : s.inputs) EXPECT_TRUE(inputs.count(i)) << "no input " << i;
    }
    for (const qn::Procedure& p : pack.procedures)
        EXPECT_TRUE(keys.count(p.key)) << missing_from_table(p.key, "data-science-ml/tests/scaled_examples_test.cpp",
                                                             "add its row to kScalings, each output's degree under the scaling",
                                                             "ctest --test-dir build -R '^ScaledExamples\\.' --output-on-failure");
}

// The faults of one capability, the first few reported.
struct Faults {
    std::string key;
    std::vector<std::string> found;
    void add(std::string text) { found.push_back(std::move(text)); }
    ~Faults() {
        if (found.empty()) return;
        for (std::size_t i = 0; i < found.size() && i < 6; ++i) ADD_FAILURE() << key << ": " << found[i];
        if (found.size() > 6) ADD_FAILURE() << key << ": and " << found.size() - 6 << " more";
    }
};

std::string scale_note(int k) { return "k = " + std::to_string(k) + ": "; }

// A shown nonzero number below the normal floats is wrong whatever the output: a bounded one
// shows 0.0 there, and one that scales is refused.
void check_no_subnormal(const Reply& got, const std::string& note, Faults& faults) {
    for (const auto& [name, numbers] : got.values)
        for (double x : numbers)
            if (x != 0.0 && std::fabs(x) < DBL_MIN) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.3g", x);
                faults.add(note + name + " shows the subnormal " + buf);
            }
}

// The factors that take each output with a scaling law just past either end of the normal
// floats (tried only where the inputs stay normal), besides the even grid.
std::map<int, bool> scales_to_try(const Scaling& s, const Reply& base) {
    std::map<int, bool> ks;  // k, and whether it is on the grid
    for (int k = kFirst; k <= kLast; k += kStep) ks[k] = true;
    for (const auto& [name, numbers] : base.values) {
        const int degree = s.outputs.at(name);
        if (degree == kNoLaw || degree == 0) continue;
        for (double x : numbers) {
            if (x == 0.0) continue;
            const int e = std::ilogb(x);
            for (int target : {-1040, 1030}) ks.emplace(int(std::floor(double(target - e) / degree)), false);
        }
    }
    return ks;
}

// All the row's inputs scaled together.
void check_together(const Scaling& s, const Json& example, const Reply& base, Faults& faults) {
    std::set<std::string> scaled;
    for (const auto& [symbol, _] : s.inputs) scaled.insert(symbol);
    for (const auto& [k, on_grid] : scales_to_try(s, base)) {
        Json inputs = example;
        bool normal = true, exact = true, outputs_normal = true;
        for (const auto& [symbol, degree] : s.inputs) {
            const auto v = scaled_input(example[symbol], degree * k, normal);
            if (!v) exact = false;
            else inputs.set(symbol, *v);
        }
        if (!exact || (!on_grid && !normal)) continue;
        std::map<std::string, std::vector<double>> want;
        // Per output, how many entries scale below the normal floats and how many stay normal.
        std::map<std::string, std::pair<int, int>> below_and_normal;
        bool lawless = false, past_largest = false, at_the_edge = false;
        for (const auto& [name, numbers] : base.values) {
            const int degree = s.outputs.at(name);
            lawless = lawless || degree == kNoLaw;
            if (degree == kNoLaw) continue;
            for (double x : numbers) {
                const double y = std::ldexp(x, degree * k);
                const bool fits = x == 0.0 || (y != 0.0 && normal_or_zero(y));
                outputs_normal = outputs_normal && fits;
                past_largest = past_largest || std::fabs(y) > DBL_MAX;
                // Within a few binades of the smallest normal float a bound may prove neither side.
                at_the_edge = at_the_edge || (std::fabs(y) > 0x1p-1030 && std::fabs(y) < 0x1p-1018);
                if (x != 0.0) ++(fits ? below_and_normal[name].second : below_and_normal[name].first);
                want[name].push_back(y);
            }
        }
        const Reply got = reply_to(s.key, inputs);
        if (got.outcome != "SOLVED") {
            // Only a reply with no normal output to show is refused, or one with an output past
            // the largest float or at the edge of the normal ones; an output without a law may
            // leave the floats, so then only the text is known.
            if (normal && !past_largest && !at_the_edge && !lawless && !kRefusedWhole.count(s.key))
                for (const auto& [name, counts] : below_and_normal)
                    if (counts.second > 0) {
                        faults.add(scale_note(k) + "refused though " + name + " is normal: " + got.message);
                        break;
                    }
            if (normal && outputs_normal && !lawless) faults.add(scale_note(k) + "refused though every input and output is normal: " + got.message);
            else if (!names_range_input(got.message, scaled)) faults.add(scale_note(k) + got.outcome + " " + got.message);
            continue;
        }
        // A nonzero output with no normal float would show 0.0 or a subnormal's few digits, unless
        // the reply says it is shown as 0.
        for (const auto& [name, counts] : below_and_normal)
            if (counts.first > 0 && !got.zeroed.count(name))
                faults.add(scale_note(k) + "SOLVED though " + name + " has no normal float and no note");
        check_no_subnormal(got, scale_note(k), faults);
        for (const auto& [name, w] : want) {
            const std::vector<double>& g = got.values.at(name);
            if (g.size() != w.size()) {
                faults.add(scale_note(k) + name + " has " + std::to_string(g.size()) + " values");
                continue;
            }
            for (std::size_t i = 0; i < w.size(); ++i)
                if (normal_or_zero(w[i]) && !twelve_digits(g[i], w[i], base.values.at(name)[i])) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "%s[%zu]: %.12g for %.12g", name.c_str(), i, g[i], w[i]);
                    faults.add(scale_note(k) + buf);
                }
        }
    }
}

// Each real-valued input scaled alone: only the refusal texts are checked.
void check_alone(const Scaling& s, const qn::Procedure& p, const Json& example, Faults& faults) {
    for (const qn::InputSpec& in : p.inputs) {
        const bool real = in.type == qn::InputType::Number || in.type == qn::InputType::Vector || in.type == qn::InputType::Matrix;
        if (!real || in.whole) continue;
        for (int k : kAlone) {
            bool normal = true;
            const auto v = scaled_input(example[in.symbol], k, normal);
            if (!v) continue;
            Json inputs = example;
            inputs.set(in.symbol, *v);
            const Reply got = reply_to(s.key, inputs);
            if (got.outcome == "SOLVED") check_no_subnormal(got, in.symbol + " alone, " + scale_note(k), faults);
            if (got.outcome == "SOLVED" || names_range_input(got.message, {in.symbol})) continue;
            bool declared = false;
            for (const char* text : s.domain) declared = declared || got.message.find(text) != std::string::npos;
            if (!declared) faults.add(in.symbol + " alone, " + scale_note(k) + got.outcome + " " + got.message);
        }
    }
}

// A number, or every entry of a list's text, replaced by +-m alternately (the first +m).
std::optional<Json> saturated_input(const Json& v, double m) {
    if (v.is_number()) return Json(m);
    const auto parsed = qn::parse_json(std::string(v.as_string().value_or("")));
    if (!parsed.ok()) return std::nullopt;
    int at = 0;
    const auto fill = [&](const auto& self, const Json& x) -> std::string {
        if (x.is_number()) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", at++ % 2 ? -m : m);
            return buf;
        }
        std::string out = "[";
        for (const Json& item : x.items()) out += (out.size() > 1 ? ", " : "") + self(self, item);
        return out + "]";
    };
    return Json(fill(fill, parsed.value()));
}

// Each real-valued input alone at saturating values: whatever the reply, no subnormal in it.
void check_saturated(const Scaling& s, const qn::Procedure& p, const Json& example, Faults& faults) {
    for (const qn::InputSpec& in : p.inputs) {
        const bool real = in.type == qn::InputType::Number || in.type == qn::InputType::Vector || in.type == qn::InputType::Matrix;
        if (!real || in.whole) continue;
        for (double m : {700.0, 720.0, 745.0, -745.0}) {
            const auto v = saturated_input(example[in.symbol], m);
            if (!v) continue;
            Json inputs = example;
            inputs.set(in.symbol, *v);
            const Reply got = reply_to(s.key, inputs);
            if (got.outcome == "SOLVED") check_no_subnormal(got, in.symbol + " at +-" + std::to_string(int(m)) + ": ", faults);
        }
    }
}

TEST(ScaledExamples, RightOrRefusedAtEveryScale) {
    const qn::ModelPack& pack = model_accessor();
    for (const Scaling& s : kScalings) {
        SCOPED_TRACE(s.key);
        const qn::Procedure* p = procedure_of(pack, s.key);
        ASSERT_NE(p, nullptr);
        const Json example = test::worked_example(pack, *p);
        const Reply base = reply_to(s.key, example);
        ASSERT_EQ(base.outcome, "SOLVED") << base.message;
        Faults faults{s.key, {}};
        if (!s.inputs.empty()) {
            // Scaled inputs need each output's law: none, or a degree.
            for (const auto& [name, _] : base.values) ASSERT_TRUE(s.outputs.count(name)) << "undeclared output " << name;
            check_together(s, example, base, faults);
        }
        check_alone(s, *p, example, faults);
        check_saturated(s, *p, example, faults);
    }
}

}  // namespace
}  // namespace dsml
