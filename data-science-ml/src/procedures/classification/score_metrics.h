// Grades of a binary classifier's continuous output against 0/1 labels.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"brier"}: the exact mean of (p - y)^2, each probability taken at its float's exact value.
qn::PyResult ml_brier_score(qn::PyValue y_true, qn::PyValue p);
// {"average_precision", "pr_auc_trapezoid"} over the distinct score thresholds; tied scores
// enter together.
qn::PyResult ml_average_precision(qn::PyValue y_true, qn::PyValue scores);

}  // namespace dsml
