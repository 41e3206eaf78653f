// The two-class confusion matrix (class 1 positive) and the rates formed from its counts.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"TP", "FP", "FN", "TN", "accuracy", "error_rate"} of two 0/1 label lists.
qn::PyResult ml_binary_confusion_matrix(qn::PyValue y_true, qn::PyValue y_pred);
// Ten rates of the four counts; a rate that would divide by zero is an error, never 0.
qn::PyResult ml_binary_metrics_from_counts(qn::PyValue TP, qn::PyValue FP, qn::PyValue FN, qn::PyValue TN);

}  // namespace dsml
