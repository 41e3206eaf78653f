#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "procedures/classical.h"
#include "procedures/classical/shown_centroids.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_kmeans(PyValue X, PyValue C) {
    // The first assignment only labels the points (an equidistant point fails here).
    auto [P, centroids] = TRY(kmeans_checks(X, C));
    const PyValue k = TRY(py_len(centroids));
    PyValue labels = TRY(kmeans_assign(P, centroids)).first;
    // Update, then reassign, until an assignment repeats: the reported centroids are always
    // the means of the reported clusters.
    for (int iteration = 0; iteration < 100; ++iteration) {
        centroids = TRY(kmeans_update(P, labels, k));
        auto [next, inertia] = TRY(kmeans_assign(P, centroids));
        if (value_eq(next, labels))
            return tidy_result(TRY(kernels::shown_or_refused(
                {{"centroids", TRY(shown_centroids(centroids)), "X"}, {"labels", next, "X"}, {"inertia", inertia, "X"}})),
                {{"centroids", kProvedBelowNormal}});
        labels = std::move(next);
    }
    return value_error("k-means did not converge in 100 iterations");
}

}  // namespace dsml
