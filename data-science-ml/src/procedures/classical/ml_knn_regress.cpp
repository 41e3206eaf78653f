#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/tidy.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_knn_regress(PyValue X, PyValue y, PyValue x, PyValue k, PyValue metric, PyValue weights) {
    // The k nearest rows.
    const Neighbours near = TRY(nearest_neighbours(X, y, x, k, metric));
    const ValueVec& indices = near.indices.list().items;
    PyValue prediction;
    if (value_eq(weights, new_str("uniform"))) {
        // The exact mean of the neighbours' targets.
        ValueVec targets;
        for (const PyValue& i : indices) targets.push_back(TRY(to_fraction(TRY(py_getitem(near.y, i)))));
        prediction = TRY(py_truediv(TRY(py_sum(new_list(std::move(targets)), py_int(0))), k));
    } else {
        // Inverse-distance weights; every distance is judged before any division.
        bool all_positive = true;
        for (const PyValue& d : near.distances.list().items) all_positive = TRY(py_lt(py_int(0), d)) && all_positive;
        TRY(require(all_positive, "distance weighting is undefined: the query coincides with a training point"));
        ValueVec w, weighted;
        for (const PyValue& d : near.distances.list().items) w.push_back(TRY(py_truediv(py_int(1), d)));
        for (std::size_t j = 0; j < indices.size(); ++j)
            weighted.push_back(TRY(py_mul(w[j], TRY(py_getitem(near.y, indices[j])))));
        prediction = TRY(py_truediv(TRY(py_fsum(new_list(std::move(weighted)))), TRY(py_fsum(new_list(std::move(w))))));
    }
    // Indices by row, distances by nearness.
    return tidy_result(named_results({{"prediction", prediction},
                                      {"neighbors", TRY(py_sorted(near.indices, false))},
                                      {"neighbor_distances", near.distances}}));
}

}  // namespace dsml
