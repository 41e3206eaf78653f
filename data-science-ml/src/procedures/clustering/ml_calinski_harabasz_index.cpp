#include <array>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/cluster_points.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/clustering.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;

namespace {

// q 4^shift, reduced: a sum of squares of whole numbers scaled back to the points' values.
PyValue squares_value(mpq_class q, long shift) {
    q.canonicalize();
    if (shift >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(2 * shift));
    else mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(-2 * shift));
    return new_fraction(std::move(q));
}

}  // namespace

PyResult ml_calinski_harabasz_index(PyValue X, PyValue labels) {
    // Checked points and 2 <= K <= n - 1, before any fraction is formed.
    const ClusterPoints points = TRY(check_cluster_inputs(X, labels));
    const std::vector<Cluster> clusters = TRY(clusters_of(points, "Calinski-Harabasz index"));
    // Every coordinate exactly, as a whole number times one power of two; the Part's sums,
    // differences and squares are charged as it makes them.
    const kernels::ScaledRows x = kernels::scaled_rows(points.X);
    const std::size_t n = x.M.size();
    const std::size_t d = x.M[0].size();
    TRY(kernels::take_steps(4 * n * d + 2 * clusters.size() * d));
    // With S the sums of a cluster's coordinates and T those of all points, the sums of
    // squares about the centroids and about the grand mean are, exactly,
    //   W = sum over clusters of (sum of the members' squares - |S|^2 / nc),
    //   B = sum over clusters of |S|^2 / nc - |T|^2 / n.
    std::vector<mpz_class> total(d);
    mpq_class B = 0, W = 0;
    for (const Cluster& c : clusters) {
        std::vector<mpz_class> sums(d);
        mpz_class squares = 0;
        for (std::size_t i : c.members)
            for (std::size_t k = 0; k < d; ++k) {
                sums[k] += x.M[i][k];
                squares += x.M[i][k] * x.M[i][k];
            }
        mpz_class sum_squares = 0;
        for (std::size_t k = 0; k < d; ++k) {
            sum_squares += sums[k] * sums[k];
            total[k] += sums[k];
        }
        const mpz_class nc = std::int64_t(c.members.size());
        mpq_class spread(squares * nc - sum_squares, nc), centre(sum_squares, nc);
        spread.canonicalize();
        centre.canonicalize();
        W += spread;
        B += centre;
    }
    mpz_class grand = 0;
    for (const mpz_class& t : total) grand += t * t;
    mpq_class mean_part(grand, mpz_class(std::int64_t(n)));
    mean_part.canonicalize();
    B -= mean_part;
    const PyValue between = squares_value(B, x.shift);
    const PyValue within = squares_value(W, x.shift);
    // B / W scaled by (n - K) / (K - 1).
    TRY(require(TRY(py_lt(py_int(0), within)), "the within-cluster dispersion is 0"));
    // The two dispersions scale as squares of the points and may leave the floats, each then
    // shown as 0 below them; their ratio, exact, does not scale.
    const std::int64_t k = std::int64_t(clusters.size());
    const std::array<PyValue, 2> scale{py_int(std::int64_t(n) - k), py_int(k - 1)};
    const PyValue ch = TRY(py_mul(TRY(py_truediv(between, within)), TRY(py_fraction(scale))));
    return tidy_result(TRY(kernels::shown_or_refused({{"calinski_harabasz", ch, "X"}, {"between", between, "X"}, {"within", within, "X"}})));
}

}  // namespace dsml
