// Cohen's kappa of two raters' labels, unweighted or weighted by class distance.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"kappa"}: 1 - (weighted observed disagreement) / (weighted chance disagreement), with
// distances counted in positions of the sorted class list.
qn::PyResult ml_cohen_kappa(qn::PyValue y1, qn::PyValue y2, qn::PyValue weights);

}  // namespace dsml
