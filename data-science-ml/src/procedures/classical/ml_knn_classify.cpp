#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_knn_classify(PyValue X, PyValue y, PyValue x, PyValue k, PyValue metric) {
    // The k nearest rows.
    const Neighbours near = TRY(nearest_neighbours(X, y, x, k, metric));
    // The neighbours' labels first, then every value of y, whole or not.
    ValueVec labels;
    for (const PyValue& i : near.indices.list().items)
        labels.push_back(TRY(check_whole("every label in y", TRY(py_getitem(near.y, i)))));
    TRY(check_labels("y", near.y, 1));
    const PyValue L = new_list(std::move(labels));
    // Votes per label in order of first occurrence, and the largest.
    ValueVec voted, counts;
    for (const PyValue& label : TRY(iterate(TRY(py_set(L))))) {
        voted.push_back(label);
        counts.push_back(TRY(count_of(L, label)));
    }
    const PyValue count_list = new_list(counts);
    const PyValue best = TRY(py_min_max(std::span<const PyValue>(&count_list, 1), true));
    // No tie-break: a shared top count is refused, whatever k is.
    ValueVec winners;
    for (std::size_t i = 0; i < voted.size(); ++i)
        if (value_eq(counts[i], best)) winners.push_back(voted[i]);
    TRY(require(winners.size() == 1, "the vote among the k neighbours is tied"));
    // Indices by row, distances by nearness: each list ascending, not aligned. Each distance
    // shown was decided from its exact square or sum where its float lay near a midpoint.
    return tidy_result(named_results({{"prediction", winners.front()},
                                      {"votes", best},
                                      {"neighbors", TRY(py_sorted(near.indices, false))},
                                      {"neighbor_distances", near.shown}}),
                       {{"neighbor_distances", proved_floats()}});
}

}  // namespace dsml
