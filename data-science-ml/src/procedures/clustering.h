// The procedures of the topic "Clustering metrics", one per capability; each lives in
// clustering/<capability id>.cpp, and its test in tests/procedures/clustering/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"ami", "expected_mi", "mutual_information"}: the mutual information corrected by its
// expectation over labellings with the same cluster sizes, scaled by a mean of the entropies.
qn::PyResult ml_adjusted_mutual_information(qn::PyValue labels_true, qn::PyValue labels_pred, qn::PyValue method);
// {"calinski_harabasz", "between", "within"}: the variance ratio of labelled points, exact.
qn::PyResult ml_calinski_harabasz_index(qn::PyValue X, qn::PyValue labels);
// {"davies_bouldin"}: the mean over the clusters of their worst scatter-to-separation ratio.
qn::PyResult ml_davies_bouldin_index(qn::PyValue X, qn::PyValue labels);
// {"homogeneity", "completeness", "v_measure"}: I / H(true), I / H(pred) and their
// beta-weighted harmonic mean.
qn::PyResult ml_homogeneity_completeness_v_measure(qn::PyValue labels_true, qn::PyValue labels_pred,
                                                   qn::PyValue beta);
// {"nmi", "mutual_information"}: I over a mean of the two label entropies, and I in nats.
qn::PyResult ml_normalized_mutual_information(qn::PyValue labels_true, qn::PyValue labels_pred, qn::PyValue method);
// {"rand_index", "adjusted_rand_index", "fowlkes_mallows"} from exact pair counts.
qn::PyResult ml_rand_index(qn::PyValue labels_true, qn::PyValue labels_pred);

// {"silhouette", "samples"}: the mean silhouette of labelled points and each point's own.
qn::PyResult ml_silhouette_score(qn::PyValue X, qn::PyValue labels);

}  // namespace dsml
