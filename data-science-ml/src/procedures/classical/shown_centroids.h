// The exact centroids as the k-means capabilities report them.
#pragma once

#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "qn/py/value.h"

namespace dsml {

// Means of the points scale with them: one past the floats refuses the request, and an exact
// mean below the normal ones is marked to show as 0 beside a normal one. The others stay exact
// fractions, which the writer rounds once: through their nearest float first, a mean near a
// 12-digit midpoint could show the wrong last digit.
inline qn::PyResult shown_centroids(const qn::PyValue& centroids) { return kernels::normal_or_below(centroids, "X"); }
// Their only floats are those marks, each standing for a mean proved below the normal floats.
inline const FloatBound kProvedBelowNormal = proved_floats();

}  // namespace dsml
