#include <algorithm>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/cluster_points.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_davies_bouldin_index(PyValue X, PyValue labels) {
    // Checked points and 2 <= K <= n - 1.
    ClusterPoints points = TRY(check_cluster_inputs(X, labels));
    const std::vector<Cluster> clusters = TRY(clusters_of(points, "Davies-Bouldin index"));
    // Points near 1e300 or 1e-300: the same ratios from the points scaled by a power of two.
    const std::optional<int> k = kernels::range_exponent(points.X);
    if (!k) return outside_range("X");
    if (*k != 0) points.X = kernels::rows_times_power_of_two(points.X, *k);

    const ValueVec& rows = points.X.list().items;
    const std::size_t d = rows[0].list().items.size();
    // 2 and 4. Each cluster's centroid (exact float sums) and scatter, the mean distance to it.
    std::vector<PyValue> centroids;
    std::vector<double> scatters;
    std::vector<double> terms;
    for (const Cluster& c : clusters) {
        const double size = double(c.members.size());
        ValueVec centroid;
        for (std::size_t k = 0; k < d; ++k) {
            terms.clear();
            for (std::size_t i : c.members) terms.push_back(rows[i].list().items[k].float_value());
            centroid.push_back(py_float(fsum_of(terms) / size));
        }
        centroids.push_back(new_list(std::move(centroid)));
        terms.clear();
        for (std::size_t i : c.members) terms.push_back(TRY(euclidean_distance(rows[i], centroids.back())));
        scatters.push_back(fsum_of(terms) / size);
    }
    // Each cluster's worst ratio of joint scatter to centroid distance.
    std::vector<double> worst;
    for (std::size_t a = 0; a < clusters.size(); ++a) {
        double largest = -INFINITY;
        for (std::size_t b = 0; b < clusters.size(); ++b) {
            if (b == a) continue;
            const double distance = TRY(euclidean_distance(centroids[a], centroids[b]));
            TRY(require(0.0 < distance, "two clusters have the same centroid"));
            largest = std::max(largest, (scatters[a] + scatters[b]) / distance);
        }
        worst.push_back(largest);
    }
    // Their mean.
    return tidy_result(named_results({{"davies_bouldin", py_float(fsum_of(worst) / double(clusters.size()))}}));
}

}  // namespace dsml
