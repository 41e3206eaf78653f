#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kClassificationPhrasings[] = {
    {"What is the Brier score of y_true = [0, 1, 1] and p = [0.2, 0.7, 0.4]?", "ml_brier_score", "SOLVED",
     "brier", R"({"y_true":[0,1,1],"p":[0.2,0.7,0.4]})", 0.49 / 3},
    // A qualifier of the output that tells it from no other ("mean squared error").
    {"What is the Brier score of y_true = [1, 0, 1, 0] and p = [0.8, 0.3, 0.6, 0.1]?", "ml_brier_score", "SOLVED",
     "brier", R"({"y_true":[1,0,1,0],"p":[0.8,0.3,0.6,0.1]})", 0.075},
    // Lists named by their symbols without "=".
    {"Brier score with y_true [0, 1, 1] and p [0.2, 0.7, 0.4]", "ml_brier_score", "SOLVED", "brier",
     R"({"y_true":[0,1,1],"p":[0.2,0.7,0.4]})", 0.49 / 3},
    {"Compute the balanced accuracy for y_true = [0, 0, 1, 1, 2, 2] and y_pred = [0, 1, 1, 1, 2, 0]",
     "ml_balanced_accuracy", "SOLVED", "balanced_accuracy", R"({"y_true":[0,0,1,1,2,2],"y_pred":[0,1,1,1,2,0]})",
     2.0 / 3},
    {"Binary metrics from counts: TP = 12, FP = 3, FN = 4, TN = 81", "ml_binary_metrics_from_counts", "SOLVED", "f1",
     R"({"TP":12,"FP":3,"FN":4,"TN":81})", 24.0 / 31},
    // Precision is no output of the Matthews coefficient, which takes the same counts.
    {"What is the precision for TP = 30, FP = 10, FN = 20, TN = 40?", "ml_binary_metrics_from_counts", "SOLVED",
     "precision", R"({"TP":30,"FP":10,"FN":20,"TN":40})", 0.75},
    // Two words after each number name its count.
    {"What is the specificity when there are 50 true positives, 5 false positives, 10 false negatives and 35 true "
     "negatives?",
     "ml_binary_metrics_from_counts", "SOLVED", "specificity", R"({"TP":50,"FP":5,"FN":10,"TN":35})", 0.875},
    // A short word that is the capability's own output symbol.
    {"What is the f1 for TP = 30, FP = 10, FN = 20, TN = 40?", "ml_binary_metrics_from_counts", "SOLVED", "f1",
     R"({"TP":30,"FP":10,"FN":20,"TN":40})", 60.0 / 90},
    {"ROC AUC of y_true = [0, 1, 0, 1] and scores = [0.2, 0.9, 0.6, 0.5]", "ml_roc_auc", "SOLVED", "auc",
     R"({"y_true":[0,1,0,1],"scores":[0.2,0.9,0.6,0.5]})", 0.75},
    // The answer is the output asked, not the primary one.
    {"What is the maximum calibration error for y_true = [1, 0, 1, 0] and p = [0.9, 0.4, 0.6, 0.2] with n_bins = 2?",
     "ml_expected_calibration_error", "SOLVED", "mce", R"({"y_true":[1,0,1,0],"p":[0.9,0.4,0.6,0.2],"n_bins":2})",
     0.3},
    {"Hamming loss of Y_true = [[1, 0], [0, 1]] and Y_pred = [[1, 1], [0, 1]]", "ml_hamming_loss", "SOLVED",
     "hamming_loss", R"({"Y_true":[[1,0],[0,1]],"Y_pred":[[1,1],[0,1]]})", 0.25},
    {"Multi-class confusion matrix of y_true = [1, 2, 2, 0] and y_pred = [1, 2, 0, 0]",
     "ml_multiclass_confusion_matrix", "SOLVED", "matrix", R"({"y_true":[1,2,2,0],"y_pred":[1,2,0,0]})", kList},
    {"Multi-class log loss of y_true = [0, 1] and P = [[0.8, 0.2], [0.3, 0.7]]", "ml_log_loss_multiclass", "SOLVED",
     "log_loss", R"({"y_true":[0,1],"P":[[0.8,0.2],[0.3,0.7]]})", -(std::log(0.8) + std::log(0.7)) / 2},
    {"F-beta score with beta = 2 when TP = 10, FP = 5 and FN = 2", "ml_fbeta_score", "SOLVED", "fbeta",
     R"({"TP":10,"FP":5,"FN":2,"beta":2})", 50.0 / 63},
    {"Average precision of y_true = [1, 0, 1, 0] and scores = [0.8, 0.7, 0.3, 0.1]", "ml_average_precision",
     "SOLVED", "average_precision", R"({"y_true":[1,0,1,0],"scores":[0.8,0.7,0.3,0.1]})", 0.5 + 0.5 * 2 / 3},
    {"What is the macro-averaged F1 of y_true = [0, 1, 2, 2] and y_pred = [0, 2, 2, 1]?",
     "ml_precision_recall_f1_averaged", "SOLVED", "f1", R"({"y_true":[0,1,2,2],"y_pred":[0,2,2,1],"average":"macro"})",
     0.5},
    // Not answered: nothing to compute, or not surely the capability named.
    {"What is the Brier score?", "ml_brier_score", "NEEDS_INPUT", "", "", 0},
    {"Multi-class log loss of y_true = [0, 1] and p = [0.8, 0.3]", "ml_log_loss_multiclass", "NEEDS_INPUT", "", "", 0},
};

TEST(Phrasings, ClassificationMetrics) { expect_phrasings(kClassificationPhrasings); }

}  // namespace
}  // namespace dsml
