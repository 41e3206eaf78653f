// The procedures of the topic "Classification metrics", one per capability; each lives in
// classification/<capability id>.cpp, and its test in tests/procedures/classification/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"average_precision", "pr_auc_trapezoid"} over the distinct score thresholds; tied scores
// enter together.
qn::PyResult ml_average_precision(qn::PyValue y_true, qn::PyValue scores);
// {"balanced_accuracy", "adjusted"}: the mean recall over the true classes, and its
// chance-adjusted form (needs two true classes).
qn::PyResult ml_balanced_accuracy(qn::PyValue y_true, qn::PyValue y_pred);
// {"classes", "weights"}: n / (K n_c) for each class of the training labels.
qn::PyResult ml_balanced_class_weights(qn::PyValue y);
// {"TP", "FP", "FN", "TN", "accuracy", "error_rate"} of two 0/1 label lists (class 1 positive).
qn::PyResult ml_binary_confusion_matrix(qn::PyValue y_true, qn::PyValue y_pred);
// Ten rates of the four counts; a rate that would divide by zero is an error, never 0.
qn::PyResult ml_binary_metrics_from_counts(qn::PyValue TP, qn::PyValue FP, qn::PyValue FN, qn::PyValue TN);
// {"brier"}: the exact mean of (p - y)^2, each probability taken at its float's exact value.
qn::PyResult ml_brier_score(qn::PyValue y_true, qn::PyValue p);
// {"classes", "precision", "recall", "f1", "support", "macro_f1"} over the union of the
// true and predicted classes; an undefined per-class ratio counts as 0.
qn::PyResult ml_classification_report(qn::PyValue y_true, qn::PyValue y_pred);
// {"kappa"}: 1 - (weighted observed disagreement) / (weighted chance disagreement), with
// distances counted in positions of the sorted class list.
qn::PyResult ml_cohen_kappa(qn::PyValue y1, qn::PyValue y2, qn::PyValue weights);
// The expected and the maximum gap between accuracy and confidence over the non-empty
// equal-width probability bins.
qn::PyResult ml_expected_calibration_error(qn::PyValue y_true, qn::PyValue p, qn::PyValue n_bins);
// Precision, recall and the F-beta score, exactly.
qn::PyResult ml_fbeta_score(qn::PyValue TP, qn::PyValue FP, qn::PyValue FN, qn::PyValue beta);
// The share of wrong label entries, the share of rows predicted exactly, and the wrong entries
// of two multi-label indicator matrices.
qn::PyResult ml_hamming_loss(qn::PyValue Y_true, qn::PyValue Y_pred);
// The mean binary cross-entropy of the probabilities of class 1, in nats and in bits.
qn::PyResult ml_log_loss_binary(qn::PyValue y_true, qn::PyValue p);
// The mean negative log of each row's probability of the true class, and its exponential.
qn::PyResult ml_log_loss_multiclass(qn::PyValue y_true, qn::PyValue P);
// (TP TN - FP FN) / sqrt((TP+FP)(TP+FN)(TN+FP)(TN+FN)), exact integers under the root.
qn::PyResult ml_matthews_correlation(qn::PyValue TP, qn::PyValue FP, qn::PyValue FN, qn::PyValue TN);
// The confusion matrix over the sorted classes (rows true, columns predicted), its trace and accuracy.
qn::PyResult ml_multiclass_confusion_matrix(qn::PyValue y_true, qn::PyValue y_pred);
// Precision, recall and F1 averaged over the classes: "macro", "weighted" or "micro".
qn::PyResult ml_precision_recall_f1_averaged(qn::PyValue y_true, qn::PyValue y_pred, qn::PyValue average);
// The area under the ROC curve counted over all positive-negative pairs, and the Gini coefficient.
qn::PyResult ml_roc_auc(qn::PyValue y_true, qn::PyValue scores);
// The ROC curve, one point per distinct score after the origin, and its trapezoidal area.
// A sample is predicted positive when the threshold is at most its score.
qn::PyResult ml_roc_curve(qn::PyValue y_true, qn::PyValue scores);
// The confusion counts at one threshold, with exact precision, recall and accuracy.
qn::PyResult ml_threshold_metrics(qn::PyValue y_true, qn::PyValue scores, qn::PyValue threshold);
// The share of samples whose true class is among the k highest-scoring columns of S.
qn::PyResult ml_top_k_accuracy(qn::PyValue y_true, qn::PyValue S, qn::PyValue k);

}  // namespace dsml
