// Metrics of a binary classifier judged by its real-valued scores against the true 0/1 labels.
// A sample is predicted positive when the threshold is at most its score.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The confusion counts at one threshold, with exact precision, recall and accuracy.
qn::PyResult ml_threshold_metrics(qn::PyValue y_true, qn::PyValue scores, qn::PyValue threshold);
// The ROC curve, one point per distinct score after the origin, and its trapezoidal area.
qn::PyResult ml_roc_curve(qn::PyValue y_true, qn::PyValue scores);
// The area under the ROC curve counted over all positive-negative pairs, and the Gini coefficient.
qn::PyResult ml_roc_auc(qn::PyValue y_true, qn::PyValue scores);

}  // namespace dsml
