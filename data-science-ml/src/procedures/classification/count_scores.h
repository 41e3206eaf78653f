// Scores from the four counts of a two-class confusion matrix, and the Hamming loss of
// multi-label indicator matrices.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// (TP TN - FP FN) / sqrt((TP+FP)(TP+FN)(TN+FP)(TN+FN)), exact integers under the root.
qn::PyResult ml_matthews_correlation(qn::PyValue TP, qn::PyValue FP, qn::PyValue FN, qn::PyValue TN);
// Precision, recall and the F-beta score, exactly.
qn::PyResult ml_fbeta_score(qn::PyValue TP, qn::PyValue FP, qn::PyValue FN, qn::PyValue beta);
// The share of wrong label entries, the share of rows predicted exactly, and the wrong entries.
qn::PyResult ml_hamming_loss(qn::PyValue Y_true, qn::PyValue Y_pred);

}  // namespace dsml
