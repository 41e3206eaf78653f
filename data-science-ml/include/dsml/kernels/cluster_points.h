// Labelled points as the clustering scores of points see them: the shared input check and
// the grouping of the rows by cluster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// X as rows of floats (at least one row and one column) and labels as ints, one per row.
// Every fault of X is reported before any fault of labels, and both before their lengths.
struct ClusterPoints {
    qn::PyValue X, labels;
};
qn::Result<ClusterPoints> check_cluster_inputs(const qn::PyValue& X, const qn::PyValue& labels);

// One cluster: its label and the indices of its rows, ascending.
struct Cluster {
    qn::PyValue label;
    std::vector<std::size_t> members;
};
// The clusters in ascending label order, after requiring 2 <= K <= n - 1 with the message
// "the {score} needs between 2 and n - 1 clusters".
qn::Result<std::vector<Cluster>> clusters_of(const ClusterPoints& points, std::string_view score);

// The Euclidean distance of two rows of floats: the root of their exact squared distance.
qn::Result<double> euclidean_distance(const qn::PyValue& a, const qn::PyValue& b);

}  // namespace dsml
