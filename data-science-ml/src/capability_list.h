// The model's capabilities, written once: procedure (named by the capability id), flags,
// and the declared input symbols in the distribution's order, which is the order of the
// procedure's parameters. Everything else is generated from this list.
//
// Flags: kPlain; kWeightDecayTail (the procedure takes weight_decay after its inputs);
// kInfiniteAnswer (an infinity is a legitimate result of the capability).
#pragma once

#include "capability.h"
#include "procedures/classical.h"
#include "procedures/classification.h"

// A row reads X(ml_top_k_accuracy, kPlain, "y_true", "S", "k"); the procedure is declared in
// its topic's header (procedures/<topic>.h), included above the list once per topic. The table checks at compile time that each procedure takes one
// value per declared input and that no id is listed twice.
#define DSML_CAPABILITY_LIST(X)                                                   \
    X(ml_average_precision, kPlain, "y_true", "scores")                           \
    X(ml_precision_recall_f1_averaged, kPlain, "y_true", "y_pred", "average")     \
    X(ml_balanced_accuracy, kPlain, "y_true", "y_pred")                           \
    X(ml_balanced_class_weights, kPlain, "y")                                     \
    X(ml_binary_metrics_from_counts, kPlain, "TP", "FP", "FN", "TN")              \
    X(ml_binary_confusion_matrix, kPlain, "y_true", "y_pred")                     \
    X(ml_log_loss_binary, kPlain, "y_true", "p")                                  \
    X(ml_brier_score, kPlain, "y_true", "p")                                      \
    X(ml_cohen_kappa, kPlain, "y1", "y2", "weights")                              \
    X(ml_threshold_metrics, kPlain, "y_true", "scores", "threshold")              \
    X(ml_expected_calibration_error, kPlain, "y_true", "p", "n_bins")             \
    X(ml_fbeta_score, kPlain, "TP", "FP", "FN", "beta")                           \
    X(ml_hamming_loss, kPlain, "Y_true", "Y_pred")                                \
    X(ml_matthews_correlation, kPlain, "TP", "FP", "FN", "TN")                    \
    X(ml_multiclass_confusion_matrix, kPlain, "y_true", "y_pred")                 \
    X(ml_log_loss_multiclass, kPlain, "y_true", "P")                              \
    X(ml_classification_report, kPlain, "y_true", "y_pred")                       \
    X(ml_roc_auc, kPlain, "y_true", "scores")                                     \
    X(ml_roc_curve, kPlain, "y_true", "scores")                                   \
    X(ml_top_k_accuracy, kPlain, "y_true", "S", "k")                              \
    X(ml_bernoulli_naive_bayes, kPlain, "X", "y", "x", "alpha")                   \
    X(ml_distance_metrics, kPlain, "x", "z")                                      \
    X(ml_gaussian_naive_bayes, kPlain, "X", "y", "x")                             \
    X(ml_knn_classify, kPlain, "X", "y", "x", "k", "metric")                      \
    X(ml_knn_regress, kPlain, "X", "y", "x", "k", "metric", "weights")            \
    X(ml_multinomial_naive_bayes, kPlain, "X", "y", "x", "alpha")                 \
    X(ml_polynomial_kernel, kPlain, "x", "z", "gamma", "coef0", "degree")         \
    X(ml_rbf_kernel_matrix, kPlain, "X", "gamma")

namespace dsml {

DSML_CAPABILITY_LIST(DSML_CAPABILITY)

}  // namespace dsml
