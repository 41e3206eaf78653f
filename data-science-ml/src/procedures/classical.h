// The procedures of the topic "Classical algorithms", one per capability; each lives in
// classical/<capability id>.cpp, and its test in tests/procedures/classical/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// Naive Bayes with Gaussian features: exact class means and population variances, float log
// densities; {"prediction", "classes", "posteriors"}.
qn::PyResult ml_gaussian_naive_bayes(qn::PyValue X, qn::PyValue y, qn::PyValue x);
// Naive Bayes over counts with additive smoothing alpha.
qn::PyResult ml_multinomial_naive_bayes(qn::PyValue X, qn::PyValue y, qn::PyValue x, qn::PyValue alpha);
// Naive Bayes over 0/1 features with additive smoothing alpha; absent features count too.
qn::PyResult ml_bernoulli_naive_bayes(qn::PyValue X, qn::PyValue y, qn::PyValue x, qn::PyValue alpha);
// The majority label of the k nearest rows; a tied vote is refused.
qn::PyResult ml_knn_classify(qn::PyValue X, qn::PyValue y, qn::PyValue x, qn::PyValue k, qn::PyValue metric);
// The plain or inverse-distance-weighted mean target of the k nearest rows.
qn::PyResult ml_knn_regress(qn::PyValue X, qn::PyValue y, qn::PyValue x, qn::PyValue k, qn::PyValue metric,
                            qn::PyValue weights);
// Euclidean, Manhattan and Chebyshev distances, cosine similarity and cosine distance.
qn::PyResult ml_distance_metrics(qn::PyValue x, qn::PyValue z);
// The RBF Gram matrix of the rows of X and the mean of its off-diagonal entries.
qn::PyResult ml_rbf_kernel_matrix(qn::PyValue X, qn::PyValue gamma);
// (gamma x.z + coef0)^degree, exactly.
qn::PyResult ml_polynomial_kernel(qn::PyValue x, qn::PyValue z, qn::PyValue gamma, qn::PyValue coef0,
                                  qn::PyValue degree);

// One Lloyd iteration from the given centroids, exactly: {"labels", "new_centroids", "inertia"},
// the inertia measured to the given centroids.
qn::PyResult ml_kmeans_step(qn::PyValue X, qn::PyValue C);
// Lloyd iterations until an assignment repeats (at most 100): {"centroids", "labels", "inertia"}.
qn::PyResult ml_kmeans(qn::PyValue X, qn::PyValue C);
// Merge heights of agglomerative clustering of at most 40 points by single, complete, average
// or Ward linkage; a tied merge is refused except with single linkage.
qn::PyResult ml_hierarchical_clustering(qn::PyValue X, qn::PyValue method);
// The best root split of a regression tree by the exact decrease of the mean squared error.
qn::PyResult ml_decision_stump_regression(qn::PyValue X, qn::PyValue y);
// The best root split of a classification tree by Gini (exact) or entropy (bits).
qn::PyResult ml_decision_stump_classification(qn::PyValue X, qn::PyValue y, qn::PyValue criterion);

}  // namespace dsml
