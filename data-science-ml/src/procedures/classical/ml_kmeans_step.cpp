#include "dsml/kernels/classical.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "procedures/classical.h"
#include "procedures/classical/shown_centroids.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_kmeans_step(PyValue X, PyValue C) {
    // Checks, one assignment to the given centroids, one update.
    const auto [P, centroids] = TRY(kmeans_checks(X, C));
    const auto [labels, inertia] = TRY(kmeans_assign(P, centroids));
    const PyValue updated = TRY(kmeans_update(P, labels, TRY(py_len(centroids))));
    // The inertia stays measured to the given centroids, not to the moved ones.
    return tidy_result(TRY(kernels::shown_or_refused(
        {{"labels", labels, "X"}, {"new_centroids", TRY(shown_centroids(updated)), "X"}, {"inertia", inertia, "X"}})),
        {{"new_centroids", kProvedBelowNormal}});
}

}  // namespace dsml
