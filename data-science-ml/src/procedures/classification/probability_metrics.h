// Metrics of predicted probabilities against the true labels: the two log losses and the
// calibration error over equal-width probability bins.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The mean negative log of each row's probability of the true class, and its exponential.
qn::PyResult ml_log_loss_multiclass(qn::PyValue y_true, qn::PyValue P);
// The mean binary cross-entropy of the probabilities of class 1, in nats and in bits.
qn::PyResult ml_log_loss_binary(qn::PyValue y_true, qn::PyValue p);
// The expected and the maximum gap between accuracy and confidence over the non-empty bins.
qn::PyResult ml_expected_calibration_error(qn::PyValue y_true, qn::PyValue p, qn::PyValue n_bins);

}  // namespace dsml
