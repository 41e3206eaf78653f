#include "qn/ask/bind_question.h"

#include <gtest/gtest.h>

#include <variant>

#include "qn/ask/form_values.h"
#include "qn/ask/index_cache.h"
#include "qn/embedded/model_distribution.h"
#include "search_fixture.h"

namespace qn {
namespace {

using testing::input;
using testing::procedure;

const ModelPack& model() {
    static const ModelPack pack = [] {
        auto loaded = load_pack(embedded_model_distribution());
        return loaded.ok() ? std::move(loaded).value() : ModelPack{};
    }();
    return pack;
}

std::string inputs_text(const CapabilityReading& r) {
    Json o = Json::object();
    for (const auto& [symbol, value] : r.inputs) o.set(symbol, input_value_to_json(value));
    return o.to_string();
}

CapabilityReading read_for(const ModelPack& pack, std::string_view key, std::string_view question) {
    const Procedure* p = find_procedure(pack.procedures, key);
    EXPECT_NE(p, nullptr) << key;
    return bind_question(*ask_index(pack), pack, *p, tokenize_question(question));
}

struct Expected {
    const char* key;
    const char* question;
    const char* inputs;
    std::vector<std::string> needs;
    std::vector<std::string> doubts;
    const char* target;  // null: none
    std::uint64_t unread;
    float bonus;
};

void expect_reading(const ModelPack& pack, const Expected& c) {
    const CapabilityReading r = read_for(pack, c.key, c.question);
    SCOPED_TRACE(c.question);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(inputs_text(r), c.inputs);
    EXPECT_EQ(r.needs, c.needs);
    EXPECT_EQ(r.doubts, c.doubts);
    EXPECT_EQ(r.target, c.target ? std::optional<std::string>(c.target) : std::nullopt);
    EXPECT_EQ(r.unread, c.unread);
    EXPECT_EQ(r.bonus, c.bonus);
    EXPECT_EQ(r.score, 0.0f);
}

// Questions in words about the classification capabilities of the model.
TEST(BindQuestion, QuestionsInWordsOverTheModel) {
    ASSERT_FALSE(model().procedures.empty());
    const std::string not_named = "the question asks about a result of 'y_true', which this capability does not name";
    const Expected cases[] = {
        // Every count written after its symbol; the name asks for the primary output.
        {"ml_matthews_correlation", "What is the Matthews correlation coefficient with TP = 40, FP = 10, FN = 5, TN = 45?",
         R"({"TP":40,"FP":10,"FN":5,"TN":45})", {}, {}, "mcc", 0, 4.5f},
        // Two unnamed lists go to the rater inputs in order; the choice is found by its word.
        {"ml_cohen_kappa", "What is Cohen's kappa with quadratic weights for ratings [1, 2, 3, 3] and [1, 2, 3, 2]?",
         R"({"y1":[1,2,3,3],"y2":[1,2,3,2],"weights":"quadratic"})", {}, {}, "kappa", 0, 3.5f},
        // Runs of numbers become lists, placed by the words before them.
        {"ml_roc_auc", "What is the ROC AUC for labels 1, 0, 1, 0 and scores 0.5, 0.5, 0.7, 0.2?",
         R"({"y_true":[1,0,1,0],"scores":[0.5,0.5,0.7,0.2]})", {}, {}, "auc", 0, 3.5f},
        // «1, 1 and 0, 1»: the "and" run stops before a number followed by ",".
        {"ml_balanced_accuracy", "What is the balanced accuracy of 0, 1, 1 and 0, 1, 0?",
         R"({"y_true":[0,1,1],"y_pred":[0,1,0]})", {}, {}, "balanced_accuracy", 0, 1.5f},
        // A free number placed by the noun after it.
        {"ml_threshold_metrics",
         "What is the precision at a threshold of 0.25 for y_true = [0, 1, 1, 0, 1] and scores = [0.1, 0.9, 0.8, 0.3, 0.2]?",
         R"({"y_true":[0,1,1,0,1],"scores":[0.1,0.9,0.8,0.3,0.2],"threshold":0.25})", {}, {}, "precision", 0,
         2.5f},
        {"ml_fbeta_score", "Find the F-beta score with TP = 40, FP = 10 and FN = 5.",
         R"({"TP":40,"FP":10,"FN":5})", {"beta"}, {}, "fbeta", 0, 2.5f},
        {"ml_precision_recall_f1_averaged",
         "What is the averaged precision of y_true = [0, 1, 2], y_pred = [0, 2, 1] with macro and micro averaging?",
         R"({"y_true":[0,1,2],"y_pred":[0,2,1]})", {"average"},
         {"several values of average are written"}, "precision", 0, 2.0f},
        {"ml_precision_recall_f1_averaged", "What is the macro-averaged F1 of y_true = [0, 1, 2, 2] and y_pred = [0, 2, 2, 1]?",
         R"({"y_true":[0,1,2,2],"y_pred":[0,2,2,1],"average":"macro"})", {}, {}, "f1", 0, 2.5f},
        // A question that asks nothing: the output comes from the words of the whole sentence.
        {"ml_top_k_accuracy",
         "Is the top-k accuracy 0.5 for y_true = [0, 1, 2], S = [[0.5, 0.2, 0.3], [0.3, 0.4, 0.2], [0.2, 0.4, 0.3]] and k = 2?",
         R"({"y_true":[0,1,2],"S":[[0.5,0.2,0.3],[0.3,0.4,0.2],[0.2,0.4,0.3]],"k":2})", {},
         {"the question does not say which quantity it asks for"}, "top_k_accuracy", 1, 1.5f},
        // Another capability's symbol: its value is counted, and its word is foreign here.
        {"ml_hamming_loss", "What is the Hamming loss of Y_true = [[1, 0], [0, 1]] and Y_pred = [[1, 1], [0, 1]] with beta = 2?",
         R"({"Y_true":[[1,0],[0,1]],"Y_pred":[[1,1],[0,1]]})", {},
         {"the question asks about 'beta', which this capability does not mention"}, "hamming_loss", 1, 1.5f},
        // A third list that no input takes.
        {"ml_hamming_loss", "What is the Hamming loss of [[1, 0], [0, 1]] and [[1, 1], [0, 1]] and [1, 2]?",
         R"({"Y_true":[[1,0],[0,1]],"Y_pred":[[1,1],[0,1]]})", {}, {}, "hamming_loss", 1, 1.5f},
        {"ml_binary_confusion_matrix", "Compute the confusion matrix of y_true = [1, 0, 1], y_pred = [1, 1, 0].",
         R"({"y_true":[1,0,1],"y_pred":[1,1,0]})", {},
         {"the question does not say 'Binary', which tells this capability from Multi-class confusion matrix"},
         "accuracy", 0, 1.5f},
        {"ml_classification_report", "What is the macro F1 / 2 of y_true = [0, 1], y_pred = [0, 1]?",
         R"({"y_true":[0,1],"y_pred":[0,1]})", {},
         {"the question asks about '/', which this capability does not mention"}, "macro_f1", 1, 2.5f},
        // Two outputs end in "loss"; "log loss in bits" names the bits one whole, never the
        // nats one. Its meaning's unsaid "mean" tells it from no other loss: the label-smoothing
        // loss's "-sum_j q_j log softmax(z)_j" is a formula, whose "log" names no result.
        {"ml_log_loss_binary", "What is the log loss in bits of y_true = [1, 0] and p = [0.9, 0.2]?",
         R"({"y_true":[1,0],"p":[0.9,0.2]})", {}, {}, "log_loss_bits", 0, 3.0f},
        {"ml_balanced_class_weights", "Give the balanced class weights.", "{}", {"y"}, {}, "weights", 0, 3.5f},
        // An input named after "of" without its value is read as a result the question asks about.
        {"ml_brier_score", "What is the Brier score of y_true?", "{}", {"y_true", "p"}, {not_named}, "brier", 0, 2.5f},
        // Each list right after its input's symbol is that input's, as with "=", in either order.
        {"ml_brier_score", "Brier score with y_true [0, 1, 1] and p [0.2, 0.7, 0.4]",
         R"({"y_true":[0,1,1],"p":[0.2,0.7,0.4]})", {}, {}, "brier", 0, 2.5f},
        {"ml_brier_score", "Brier score with p [0.2, 0.7, 0.4] and y_true [0, 1, 1]",
         R"({"y_true":[0,1,1],"p":[0.2,0.7,0.4]})", {}, {}, "brier", 0, 2.5f},
        // A symbol in another case takes a value of its input's shape only.
        {"ml_hamming_loss", "Compute the Hamming loss with y_true = [1, 0], y_pred = [1, 1]", "{}", {"Y_true", "Y_pred"},
         {}, "hamming_loss", 2, 1.5f},
        {"ml_log_loss_multiclass", "Multi-class log loss of y_true = [0, 1] and p = [0.8, 0.3]", R"({"y_true":[0,1]})",
         {"P"}, {}, "log_loss", 1, 3.5f},
        // Precision is an output of this capability and not of the Matthews coefficient; "for TP
        // = 30" binds TP and asks nothing, so only "precision" earns the bonus.
        {"ml_binary_metrics_from_counts", "What is the precision for TP = 30, FP = 10, FN = 20, TN = 40?",
         R"({"TP":30,"FP":10,"FN":20,"TN":40})", {}, {}, "precision", 0, 1.0f},
        {"ml_matthews_correlation", "What is the precision for TP = 30, FP = 10, FN = 20, TN = 40?",
         R"({"TP":30,"FP":10,"FN":20,"TN":40})", {},
         {"the question does not name a result this capability gives",
          "the question asks about 'precision', which this capability does not mention",
          "the question does not say 'coefficient', which tells this capability from Binary classification metrics from "
          "confusion counts",
          "the asked 'precision' is not a word of this capability"},
         nullptr, 0, 0.0f},
        // Two words after each number name its count.
        {"ml_binary_metrics_from_counts",
         "What is the specificity when there are 50 true positives, 5 false positives, 10 false negatives and 35 true "
         "negatives?",
         R"({"TP":50,"FP":5,"FN":10,"TN":35})", {}, {}, "specificity", 0, 1.0f},
    };
    for (const Expected& c : cases) expect_reading(model(), c);
}

// A small model for the phases that the shipped one does not reach: units, percents, text and
// choice inputs, optional inputs.
ModelPack binder_pack() {
    ModelPack pack = testing::search_fixture_pack();
    QuantityKind length;
    length.name = "length";
    length.dim[BaseDim::M] = Exponent(1);
    pack.kinds["length"] = length;
    pack.kinds["number"] = QuantityKind{"number", "", {}, false};
    Procedure step = procedure("opt_step", "Optimizer step", "optimization", {"optimizer"},
                               {input("w", "vector", "weights"), input("lr", "number", "learning rate"),
                                input("momentum", "number", "momentum", false), input("t", "integer", "step count", false),
                                input("method", "choice", "update rule", false), input("d", "number", "travel distance", false, "length"),
                                input("note", "text", "label", false)},
                               "w - lr * g");
    step.inputs[4].choices = {"plain", "nesterov"};
    step.outputs = {OutputSpec{"w_new", "number", "updated weights", nullptr}};
    step.primary = "w_new";
    pack.procedures.push_back(step);
    return pack;
}

TEST(BindQuestion, WrittenAssignmentsByInputType) {
    const ModelPack pack = binder_pack();
    struct Case {
        const char* question;
        const char* inputs;
        std::vector<std::string> doubts;
        std::uint64_t unread;
    };
    const Case cases[] = {
        {"W = [1, -2], lr = 0.001", R"({"w":[1,-2],"lr":0.001})", {}, 0},
        {"w = [1], lr = 5 %", R"({"w":[1],"lr":0.05})", {}, 0},
        {"w = [1], lr = 0.1, t = 3", R"({"w":[1],"lr":0.1,"t":3})", {}, 0},
        {"w = [1], lr = 0.1, lr = 0.2", R"({"w":[1],"lr":0.2})", {"lr is given twice"}, 0},
        // An unknown name leaves its number free, and no input takes it.
        {"w = [1], lr = 0.1, zz = 1", R"({"w":[1],"lr":0.1})", {}, 1},
        // k is an input of another capability of the model.
        {"w = [1], lr = 0.1, k = 1", R"({"w":[1],"lr":0.1})", {}, 1},
        {"w = [1], lr = 0.1, method = nesterov", R"({"w":[1],"lr":0.1,"method":"nesterov"})", {}, 0},
        // The choice is still found by its word; "momentum" names an optional input.
        {"w = [1], lr = 0.1, method = nesterov momentum", R"({"w":[1],"lr":0.1,"method":"nesterov"})",
         {"method is written as an expression this reader does not read",
          "the question mentions 'momentum' of the optional input momentum, which is not read"},
         0},
        {"w = [1], lr = 0.1, note = hello.", R"({"w":[1],"lr":0.1,"note":"hello"})", {}, 0},
        // A text takes a bracketed list of words as written; the capability reads its words.
        {"w = [1], lr = 0.1, note = [red, green, red]", R"({"w":[1],"lr":0.1,"note":"[red, green, red]"})", {}, 0},
        {"w = [1], lr = 0.1, note = [1, 2]", R"({"w":[1],"lr":0.1,"note":"[1, 2]"})", {}, 0},
        {"w = [1], lr = 0.1, d = 3 km", R"({"w":[1],"lr":0.1,"d":"3 km"})", {}, 0},
        {"w = [1], lr = 0.1, d = 3", R"({"w":[1],"lr":0.1})", {"d needs a unit of its kind"}, 1},
        {"w = [1], lr = 3 m", R"({"w":[1]})", {"lr is a pure number, but a unit is written after it"}, 1},
        // A list is no value for a number, a number none for a list; a list written after the
        // number's symbol is that input's, wrongly written, and no other input takes it.
        {"w = 2, lr = [1, 2]", "{}", {"lr takes one number, but a list is written after it"}, 2},
    };
    for (const Case& c : cases) {
        // The asked phrase is read cleanly, so every doubt comes from the assignments.
        const std::string question = std::string("Find the updated weights, given ") + c.question;
        const CapabilityReading r = read_for(pack, "opt_step", question);
        SCOPED_TRACE(question);
        EXPECT_EQ(inputs_text(r), c.inputs);
        EXPECT_EQ(r.doubts, c.doubts);
        EXPECT_EQ(r.target, std::optional<std::string>("w_new"));
        EXPECT_EQ(r.bonus, 3.5f);
        EXPECT_EQ(r.unread, c.unread);
    }
}

TEST(BindQuestion, FreeNumbersGoWhereTheirWordsPoint) {
    const ModelPack pack = binder_pack();
    struct Case {
        const char* question;
        const char* inputs;
        std::vector<std::string> needs;
        std::uint64_t unread;
    };
    const Case cases[] = {
        {"Find the updated weights, given w = [1, 2] with a learning rate of 0.01 and momentum 0.9.",
         R"({"w":[1,2],"lr":0.01,"momentum":0.9})", {}, 0},
        // A power is no value: neither its base nor its exponent is read.
        {"Find the updated weights, given w = [1, 2] with learning rate 2^10.", R"({"w":[1,2]})", {"lr"}, 0},
        {"Find the updated weights, given w = [1, 2], learning rate 12 %, 4 step count.",
         R"({"w":[1,2],"lr":0.12,"t":4})", {}, 0},
        // A whole number only for the integer input.
        {"Find the updated weights, given w = [1, 2], learning rate 0.1, 3.5 step count.", R"({"w":[1,2],"lr":0.1})",
         {}, 1},
        {"Find the updated weights, given w = [1, 2], with a travel distance of 4 km and learning rate 0.1.",
         R"({"w":[1,2],"lr":0.1,"d":"4 km"})", {}, 0},
        // A number no word labels goes to no input.
        {"Find the updated weights, given w = [1, 2] and 0.3.", R"({"w":[1,2]})", {"lr"}, 1},
        {"Find the updated weights, plain rule.", R"({"method":"plain"})", {"w", "lr"}, 0},
    };
    for (const Case& c : cases) {
        const CapabilityReading r = read_for(pack, "opt_step", c.question);
        SCOPED_TRACE(c.question);
        EXPECT_EQ(inputs_text(r), c.inputs);
        EXPECT_EQ(r.needs, c.needs);
        EXPECT_EQ(r.unread, c.unread);
        EXPECT_EQ(r.target, std::optional<std::string>("w_new"));
    }
}

// A number that no word of an input labels goes to no input, even to the one input left.
TEST(BindQuestion, ALoneNumberGoesToNoInput) {
    ModelPack pack = testing::search_fixture_pack();
    pack.procedures.push_back(procedure("count_sq", "Square count", "", {}, {input("n", "integer", "number")}, "n^2"));
    pack.procedures.back().outputs = {OutputSpec{"sq", "number", "square count", nullptr}};
    const CapabilityReading lone = read_for(pack, "count_sq", "What is the square count? Use 7.");
    EXPECT_EQ(inputs_text(lone), "{}");
    EXPECT_EQ(lone.unread, 1u);
    EXPECT_EQ(read_for(pack, "count_sq", "What is the square count? Use 7.5.").unread, 1u);
    // Words around the number that describe the result keep it unplaced.
    EXPECT_EQ(read_for(pack, "count_sq", "What is the square count? The count is 7.").unread, 1u);
}

TEST(BindQuestion, LooseListsAndTheirDoubts) {
    const ModelPack& pack = model();
    struct Case {
        const char* key;
        const char* question;
        const char* inputs;
        std::vector<std::string> doubts_held;
        std::uint64_t unread;
    };
    const Case cases[] = {
        {"ml_roc_auc", "ROC AUC of (1, 0) and (0.5, 0.2)", R"({"y_true":[1,0],"scores":[0.5,0.2]})",
         {"points written as pairs are read only by a documented form",
          "points written as pairs are read only by a documented form"},
         0},
        // One list of numbers for two list inputs: its order alone does not say which it is.
        {"ml_roc_auc", "ROC AUC of [a, b] and [0.5, 0.2]", "{}", {"a list that is not a list of numbers"}, 1},
        // 1 2 3 without separators is no run; «1, 2 and 3, 4» gives the run 1, 2 only, dropped.
        {"ml_balanced_class_weights", "Balanced class weights of 1 2 3", "{}", {}, 3},
        {"ml_balanced_class_weights", "Balanced class weights of 1, 2 and 3, 4", "{}", {}, 4},
        {"ml_balanced_class_weights", "Balanced class weights of 1, 2 and 3", R"({"y":[1,2,3]})", {}, 0},
        // The words before the matrix fit P, but the vector has none, so the lists go in order:
        // the matrix is stopped by the required vector input and dropped.
        {"ml_log_loss_multiclass", "Multi-class log loss of [[0.5, 0.5]] and [0]", R"({"y_true":[0]})", {}, 1},
        // Words before both lists point each one to its input.
        {"ml_log_loss_binary", "Binary log loss with probabilities [0.9, 0.2] and true labels [1, 0]",
         R"({"y_true":[1,0],"p":[0.9,0.2]})", {}, 0},
        // The second list of true labels is no list of probabilities: it goes nowhere.
        {"ml_log_loss_binary", "Binary log loss with true labels [0.9, 0.2] and true labels [1, 0]",
         R"({"y_true":[0.9,0.2]})",
         {"the words before [1, 0] name no input of this capability"}, 1},
    };
    for (const Case& c : cases) {
        const CapabilityReading r = read_for(pack, c.key, c.question);
        SCOPED_TRACE(c.question);
        EXPECT_EQ(inputs_text(r), c.inputs);
        for (const std::string& d : c.doubts_held)
            EXPECT_EQ(std::count(r.doubts.begin(), r.doubts.end(), d),
                      std::count(c.doubts_held.begin(), c.doubts_held.end(), d))
                << d;
        EXPECT_EQ(r.unread, c.unread);
    }
}

TEST(BindQuestion, OptionalInputsMentionedButNotRead) {
    ModelPack pack = binder_pack();
    const CapabilityReading r = read_for(pack, "opt_step", "Find the updated weights for w = [1], lr = 0.1 with nesterov momentum.");
    // "nesterov" is a choice, read; momentum is mentioned but has no value.
    EXPECT_EQ(inputs_text(r), R"({"w":[1],"lr":0.1,"method":"nesterov"})");
    EXPECT_NE(std::find(r.doubts.begin(), r.doubts.end(),
                        "the question mentions 'momentum' of the optional input momentum, which is not read"),
              r.doubts.end());
}

TEST(BindQuestion, ArithmeticOnTheAskedQuantity) {
    for (const char* q : {"What is a / b for y_true = [1, 0] and p = [0.5, 0.5]?",
                          "What is the Brier score divided by two for y_true = [1, 0] and p = [0.5, 0.5]?"}) {
        const CapabilityReading r = read_for(model(), "ml_brier_score", q);
        const bool noted = std::any_of(r.doubts.begin(), r.doubts.end(), [](const std::string& d) {
            return d == "the question asks about '/', which this capability does not mention" ||
                   d == "the question asks about 'divided', which this capability does not mention";
        });
        EXPECT_TRUE(noted) << q;
    }
}

// Readings that must stay in doubt rather than answer another result or capability, and the
// same readings asked plainly, which stay free of that doubt.
TEST(BindQuestion, DoubtsThatKeepAWrongAnswerOut) {
    struct Case {
        const char* key;
        const char* question;
        const char* doubt;
        bool doubted;
    };
    const Case cases[] = {
        // A superlative the result does not hold: not the whole list of heights.
        {"ml_hierarchical_clustering",
         "What is the merge distance of the last merge in ward hierarchical clustering of X = [[0, 0], [0, 2], [5, 0]]?",
         "the question asks for the 'last' one, which this result does not single out", true},
        {"ml_hierarchical_clustering", "What are the merge distances of ward hierarchical clustering of X = [[0, 0], [0, 2], [5, 0]]?",
         "the question asks for the 'last' one, which this result does not single out", false},
        // "How should I ..." asks what to do; its noun is no result.
        {"ml_balanced_class_weights", "How should I weight the classes for y = [0, 0, 0, 1]?",
         "the question asks what to do, not for a result", true},
        {"ml_balanced_class_weights", "How many classes are there for y = [0, 0, 0, 1]?",
         "the question asks what to do, not for a result", false},
        // Words both k-means readings use for their data tell neither from the other.
        {"ml_kmeans", "In a single k-means step with points X = [[0, 0], [2, 0], [9, 9]] and centroids C = [[0, 0], [8, 8]], "
         "what are the labels?",
         "the question does not say 'clustering', which tells this capability from One k-means iteration (assignment and "
         "update)", true},
        // The output the bare name asks for does not tell log-softmax from softmax.
        {"ml_log_softmax", "What is the softmax of [1, 2, 3]?",
         "the question does not say 'log', which tells this capability from Softmax", true},
        {"ml_log_softmax", "What is the log softmax of [1, 2, 3]?",
         "the question does not say 'log', which tells this capability from Softmax", false},
        // An unsaid qualifier of the result, unless the capability's name written whole asks
        // for that result; it asks for no other one.
        {"ml_kfold_cv_linear_regression",
         "What is the cross-validated MSE for X = [[1], [2], [3], [4]], y = [1.1, 1.9, 3.2, 3.9] with k = 2?",
         "the result is the 'mean' one, which the question does not say", true},
        {"ml_kfold_cv_linear_regression",
         "k-fold cross-validated MSE of linear regression on X = [[1], [2], [3], [4]], y = [1.1, 1.9, 3.2, 3.9] with k = 2",
         "the result is the 'mean' one, which the question does not say", false},
        {"ml_gini_split",
         "Gini impurity decrease of a split for y = [1, 1, 0, 0, 1], g = [0, 0, 1, 1, 1]: what is the child impurity?",
         "the result is the 'weighted' one, which the question does not say", true},
    };
    for (const Case& c : cases) {
        const CapabilityReading r = read_for(model(), c.key, c.question);
        EXPECT_EQ(std::find(r.doubts.begin(), r.doubts.end(), c.doubt) != r.doubts.end(), c.doubted) << c.question;
    }
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// Inputs read by the rules for words that people write around values.
TEST(BindQuestion, ValuesWrittenInWords) {
    ASSERT_FALSE(model().procedures.empty());
    struct Case {
        const char* key;
        const char* question;
        const char* inputs;
        std::vector<std::string> needs;
    };
    const Case cases[] = {
        // Yes/no inputs in words; a hedged one stays a need, never a default.
        {"ml_dense_parameter_count", "How many parameters does a dense network with sizes [3, 4, 1] have with a bias?",
         R"({"sizes":[3,4,1],"bias":"yes"})", {}},
        {"ml_dense_parameter_count", "How many parameters does a dense network with sizes [3, 4, 1] have without bias?",
         R"({"sizes":[3,4,1],"bias":"no"})", {}},
        {"ml_dense_parameter_count", "How many parameters does a dense network with sizes [3, 4, 1] have, biases included?",
         R"({"sizes":[3,4,1],"bias":"yes"})", {}},
        {"ml_dense_parameter_count", "How many parameters, with or without bias, for sizes [3, 4, 1]?",
         R"({"sizes":[3,4,1]})", {"bias"}},
        {"ml_dense_parameter_count", "How many parameters, not counting biases, for sizes [3, 4, 1]?",
         R"({"sizes":[3,4,1]})", {"bias"}},
        // A text input keeps the whole written list.
        {"ml_one_hot_encoding", "What is the one-hot encoding of categories = a, b, a?", R"({"categories":"[a, b, a]"})", {}},
        // Lists by their written roles, in either order.
        {"ml_mape", "What is the mean absolute percentage error with predicted [2.5, 5, 3] and actual [3, 5, 2]?",
         R"({"y_true":[3,5,2],"y_pred":[2.5,5,3]})", {}},
        // A number followed by every word of an input's meaning; "top-2" is k.
        {"ml_binary_metrics_from_counts", "What is the precision with 30 true positives, 10 false positives, 5 false "
                                          "negatives and 55 true negatives?",
         R"({"TP":30,"FP":10,"FN":5,"TN":55})", {}},
        {"ml_top_k_accuracy", "What is the top-2 accuracy for y_true = [0, 1] and S = [[0.5, 0.3, 0.2], [0.1, 0.2, 0.7]]?",
         R"({"y_true":[0,1],"S":[[0.5,0.3,0.2],[0.1,0.2,0.7]],"k":2})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const CapabilityReading r = read_for(model(), c.key, c.question);
        EXPECT_EQ(inputs_text(r), c.inputs);
        EXPECT_EQ(r.needs, c.needs);
    }
}

// The output a capability's bare name asks for, and the words that do not block it.
TEST(BindQuestion, TheOutputTheNameAsksFor) {
    ASSERT_FALSE(model().procedures.empty());
    struct Case {
        const char* key;
        const char* question;
        const char* target;  // null: none
        bool clean;
    };
    const Case cases[] = {
        {"ml_log_softmax", "What is the log-softmax of [1, 2, 3]?", "log_probabilities", true},
        // A word of another output blocks the name's output.
        {"ml_log_softmax", "What is the log-sum-exp of the log softmax of [1, 2, 3]?", "log_sum_exp", true},
        {"ml_standard_scaler", "What is the standardisation of [[1, 2], [3, 4], [5, 6]]?", "scaled", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const CapabilityReading r = read_for(model(), c.key, c.question);
        EXPECT_EQ(r.target, c.target ? std::optional<std::string>(c.target) : std::nullopt);
        EXPECT_EQ(is_clean(r), c.clean) << ::testing::PrintToString(r.doubts) << ::testing::PrintToString(r.needs);
    }
}

}  // namespace
}  // namespace qn
