// The exact centroids as the k-means capabilities report them: every entry a float.
#pragma once

#include "kernels/range_scaling.h"
#include "qn/py/builtins.h"
#include "qn/py/value.h"

namespace dsml {

// Means of the points scale with them: one past the floats refuses the request, and an exact
// mean below the normal ones is shown as 0 beside a normal one.
inline qn::PyResult centroid_floats(const qn::PyValue& centroids) {
    const qn::PyValue marked = TRY(kernels::normal_or_below(centroids, "X"));
    qn::ValueVec rows;
    for (const qn::PyValue& row : marked.list().items) {
        qn::ValueVec floats;
        for (const qn::PyValue& x : row.list().items) floats.push_back(TRY(qn::py_float(x)));
        rows.push_back(qn::new_list(std::move(floats)));
    }
    return qn::new_list(std::move(rows));
}

}  // namespace dsml
