// The exact centroids as the k-means capabilities report them: every entry a float.
#pragma once

#include "kernels/range_scaling.h"
#include "qn/py/builtins.h"
#include "qn/py/value.h"

namespace dsml {

// Means of the points scale with them: one without a normal float refuses the request.
inline qn::PyResult centroid_floats(const qn::PyValue& centroids) {
    TRY(kernels::normal_or_refused(centroids, "X"));
    qn::ValueVec rows;
    for (const qn::PyValue& row : centroids.list().items) {
        qn::ValueVec floats;
        for (const qn::PyValue& x : row.list().items) floats.push_back(TRY(qn::py_float(x)));
        rows.push_back(qn::new_list(std::move(floats)));
    }
    return qn::new_list(std::move(rows));
}

}  // namespace dsml
