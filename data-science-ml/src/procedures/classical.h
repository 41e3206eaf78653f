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

}  // namespace dsml
