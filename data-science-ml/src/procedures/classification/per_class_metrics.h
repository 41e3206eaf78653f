// Metrics that look at the labels class by class: the classification report, balanced
// class weights and balanced accuracy, all in exact fractions.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"classes", "precision", "recall", "f1", "support", "macro_f1"} over the union of the
// true and predicted classes; an undefined per-class ratio counts as 0.
qn::PyResult ml_classification_report(qn::PyValue y_true, qn::PyValue y_pred);
// {"classes", "weights"}: n / (K n_c) for each class of the training labels.
qn::PyResult ml_balanced_class_weights(qn::PyValue y);
// {"balanced_accuracy", "adjusted"}: the mean recall over the true classes, and its
// chance-adjusted form (needs two true classes).
qn::PyResult ml_balanced_accuracy(qn::PyValue y_true, qn::PyValue y_pred);

}  // namespace dsml
