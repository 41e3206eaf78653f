// Metrics of a classifier with more than two classes, judged by its integer class labels.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The share of samples whose true class is among the k highest-scoring columns of S.
qn::PyResult ml_top_k_accuracy(qn::PyValue y_true, qn::PyValue S, qn::PyValue k);
// Precision, recall and F1 averaged over the classes: "macro", "weighted" or "micro".
qn::PyResult ml_precision_recall_f1_averaged(qn::PyValue y_true, qn::PyValue y_pred, qn::PyValue average);
// The confusion matrix over the sorted classes (rows true, columns predicted), its trace and accuracy.
qn::PyResult ml_multiclass_confusion_matrix(qn::PyValue y_true, qn::PyValue y_pred);

}  // namespace dsml
