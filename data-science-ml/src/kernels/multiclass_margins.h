// The two multi-class hinge sums over a checked score matrix, exactly: every score is a whole
// number times one power of two, and so is the margin 1 once that power is at most 1.
#pragma once

#include <gmpxx.h>

#include "qn/py/value.h"

namespace dsml::kernels {

struct MarginSums {
    mpz_class crammer_singer;  // sum over samples of max(0, 1 - f_y + max_{j != y} f_j)
    mpz_class weston_watkins;  // sum over samples and j != y of max(0, 1 - f_y + f_j)
    long unit = 0;             // both sums are in units of 2^unit
};

// labels: checked whole numbers, one per row of the checked matrix rows (at least 3 columns).
// Fails on the first label that is no column index, after charging the steps of the samples
// before it. machine_words = false keeps every number in GMP (the general path, also used
// where the magnitudes are too far apart for 128-bit words).
qn::Result<MarginSums> multiclass_margin_sums(const qn::PyValue& labels, const qn::PyValue& rows,
                                              bool machine_words = true);

}  // namespace dsml::kernels
