// The procedures of the topic "Loss functions and activations", one per capability; each
// lives in loss/<capability id>.cpp, and its test in tests/procedures/loss/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"probabilities", "log_sum_exp"} of at least two logits.
qn::PyResult ml_softmax(qn::PyValue z);
// {"log_probabilities", "log_sum_exp"}: z_i - logsumexp(z), the maximum subtracted first.
qn::PyResult ml_log_softmax(qn::PyValue z);
// {"probabilities", "entropy"} of softmax(z / T), the entropy in nats.
qn::PyResult ml_softmax_temperature(qn::PyValue z, qn::PyValue T);
// {"sigmoid", "derivative", "log_sigmoid"} of one finite logit.
qn::PyResult ml_sigmoid(qn::PyValue z);
// {"loss", "probability", "gradient"} of one sample against the class index y.
qn::PyResult ml_cross_entropy_logits(qn::PyValue z, qn::PyValue y);
// {"loss", "gradient"} against the target epsilon / K + (1 - epsilon) 1(j = y).
qn::PyResult ml_label_smoothing_cross_entropy(qn::PyValue z, qn::PyValue y, qn::PyValue epsilon);
// {"loss", "gradient"}: the mean binary cross-entropy of logits against targets in [0, 1].
qn::PyResult ml_bce_with_logits(qn::PyValue y, qn::PyValue z);
// {"loss", "gradient"}: the mean binary focal loss of logits against 0/1 labels.
qn::PyResult ml_focal_loss(qn::PyValue y, qn::PyValue z, qn::PyValue gamma, qn::PyValue alpha);
// {"hinge", "squared_hinge", "n_violations"} of -1/+1 labels and decision values, exact.
qn::PyResult ml_hinge_loss(qn::PyValue y_true, qn::PyValue scores);
// {"crammer_singer", "weston_watkins"} of one row of class scores per label, exact; the
// Weston-Watkins sum is divided by the number of classes.
qn::PyResult ml_multiclass_hinge_loss(qn::PyValue y_true, qn::PyValue D);
// {"loss", "d_ap", "d_an"}: max(0, d_ap - d_an + margin) of Euclidean distances.
qn::PyResult ml_triplet_loss(qn::PyValue anchor, qn::PyValue positive, qn::PyValue negative, qn::PyValue margin);
// {"huber", "smooth_l1", "pseudo_huber"}: exact piecewise means, the pseudo-Huber mean in floats.
qn::PyResult ml_huber_loss(qn::PyValue y_true, qn::PyValue y_pred, qn::PyValue delta);
// {"pinball"}: the exact mean of max(alpha e, (alpha - 1) e), e = y_true - y_pred.
qn::PyResult ml_quantile_loss(qn::PyValue y_true, qn::PyValue y_pred, qn::PyValue alpha);

}  // namespace dsml
