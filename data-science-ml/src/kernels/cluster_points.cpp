/*
 * Pairs a checked point matrix with its labels, then groups row indices by distinct label; a
 * separate helper gives the distance between two points.
 */
#include "dsml/kernels/cluster_points.h"

#include <cmath>
#include <string>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/statistics.h"
#include "list_ops.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

Result<ClusterPoints> check_cluster_inputs(const PyValue& X, const PyValue& labels) {
    PyValue rows = TRY(check_matrix("X", X, 1, 1));
    PyValue ints = TRY(check_labels("labels", labels, 1));
    // Cluster members are positions in the label list, so equal lengths make each one a valid row
    // index too.
    TRY(require(value_eq(TRY(py_len(ints)), TRY(py_len(rows))), "labels needs one label per row of X"));
    return ClusterPoints{std::move(rows), std::move(ints)};
}

Result<std::vector<Cluster>> clusters_of(const ClusterPoints& points, std::string_view score) {
    const PyValue labels = TRY(sorted_classes(points.labels));
    const ValueVec& of_row = points.labels.list().items;
    const std::size_t k = labels.list().items.size();
    // With 5 rows, k may be 2 to 4; k = 5 would leave every cluster a single point.
    TRY(require(k >= 2 && k + 1 <= of_row.size(), "the " + std::string(score) + " needs between 2 and n - 1 clusters"));
    std::vector<Cluster> clusters;
    for (const PyValue& label : labels.list().items) {
        Cluster c{label, {}};
        // Rescans all rows for each label, so members ascend: labels 1, 0, 1 give label 1 the
        // members 0 and 2.
        for (std::size_t i = 0; i < of_row.size(); ++i)
            if (value_eq(of_row[i], label)) c.members.push_back(i);
        clusters.push_back(std::move(c));
    }
    return clusters;
}

Result<double> euclidean_distance(const PyValue& a, const PyValue& b) {
    return std::sqrt(TRY(squared_distance(a, b)).float_value());
}

}  // namespace dsml
