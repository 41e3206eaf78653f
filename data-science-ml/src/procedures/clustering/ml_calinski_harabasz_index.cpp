#include <array>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/cluster_points.h"
#include "dsml/tidy.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

// The exact mean of coordinate k over the given rows.
PyResult coordinate_mean(const ValueVec& rows, const std::vector<std::size_t>& members, std::size_t k) {
    ValueVec column;
    for (std::size_t i : members) column.push_back(rows[i].list().items[k]);
    return py_truediv(TRY(py_sum(new_list(std::move(column)))), py_int(std::int64_t(members.size())));
}

// sum over k of (a_k - b_k)^2, exact.
PyResult exact_squared_distance(const ValueVec& a, const ValueVec& b) {
    ValueVec terms;
    for (std::size_t k = 0; k < a.size(); ++k) terms.push_back(TRY(py_pow(TRY(py_sub(a[k], b[k])), py_int(2))));
    return py_sum(new_list(std::move(terms)));
}

}  // namespace

PyResult ml_calinski_harabasz_index(PyValue X, PyValue labels) {
    // 1-3. Checked points and 2 <= K <= n - 1, before any fraction is formed.
    const ClusterPoints points = TRY(check_cluster_inputs(X, labels));
    const std::vector<Cluster> clusters = TRY(clusters_of(points, "Calinski-Harabasz index"));
    // 4. Each coordinate as the exact value of its float.
    ValueVec rows;
    for (const PyValue& row : points.X.list().items) {
        ValueVec exact;
        for (const PyValue& x : row.list().items) exact.push_back(TRY(to_fraction(x)));
        rows.push_back(new_list(std::move(exact)));
    }
    const std::size_t n = rows.size();
    const std::size_t d = rows[0].list().items.size();
    // 5. The grand mean.
    std::vector<std::size_t> everyone(n);
    for (std::size_t i = 0; i < n; ++i) everyone[i] = i;
    ValueVec mean;
    for (std::size_t k = 0; k < d; ++k) mean.push_back(TRY(coordinate_mean(rows, everyone, k)));
    // 6. Between- and within-cluster sums of squares, cluster by cluster.
    const std::array<PyValue, 1> zero{py_int(0)};
    PyValue B = TRY(py_fraction(zero));
    PyValue W = B;
    for (const Cluster& c : clusters) {
        ValueVec centroid;
        for (std::size_t k = 0; k < d; ++k) centroid.push_back(TRY(coordinate_mean(rows, c.members, k)));
        const PyValue nc = py_int(std::int64_t(c.members.size()));
        B = TRY(py_add(B, TRY(py_mul(nc, TRY(exact_squared_distance(centroid, mean))))));
        ValueVec spread;
        for (std::size_t i : c.members) spread.push_back(TRY(exact_squared_distance(rows[i].list().items, centroid)));
        W = TRY(py_add(W, TRY(py_sum(new_list(std::move(spread))))));
    }
    // 7-8. B / W scaled by (n - K) / (K - 1).
    TRY(require(TRY(py_lt(py_int(0), W)), "the within-cluster dispersion is 0"));
    const std::int64_t k = std::int64_t(clusters.size());
    const std::array<PyValue, 2> scale{py_int(std::int64_t(n) - k), py_int(k - 1)};
    const PyValue ch = TRY(py_mul(TRY(py_truediv(B, W)), TRY(py_fraction(scale))));
    return tidy_result(named_results({{"calinski_harabasz", ch}, {"between", B}, {"within", W}}));
}

}  // namespace dsml
