#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <gmpxx.h>
#include <mpfr.h>

#include "dsml/kernels/cluster_points.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "kernels/range_scaling.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

namespace {

// The exact float sum of the distances from one point to the given rows, over their number.
double mean_distance(const std::vector<double>& row, const std::vector<std::size_t>& to, std::size_t skip) {
    thread_local std::vector<double> terms;
    terms.clear();
    for (std::size_t j : to)
        if (j != skip) terms.push_back(row[j]);
    return fsum_of(terms) / double(terms.size());
}

// The mean of the exact distances from row i to the rows of `to` (i skipped) at `bits`, into out.
void precise_mean_distance(mpfr_t out, const kernels::ScaledRows& rows, std::size_t i, const std::vector<std::size_t>& to,
                           mpfr_prec_t bits) {
    mpfr_t root;
    mpfr_init2(root, bits);
    mpfr_set_ui(out, 0, MPFR_RNDN);
    std::size_t count = 0;
    for (std::size_t j : to) {
        if (j == i) continue;
        const mpz_class squared = kernels::squared_gap(rows, i, j);
        mpfr_set_z(root, squared.get_mpz_t(), MPFR_RNDN);
        mpfr_sqrt(root, root, MPFR_RNDN);
        mpfr_add(out, out, root, MPFR_RNDN);
        ++count;
    }
    mpfr_div_ui(out, out, count, MPFR_RNDN);
    mpfr_clear(root);
}

// (b - a) / max(a, b) for row i from distances 320 bits wide: where b and a agree to many
// digits their rounded means keep few of the difference's. The rows' common power of two
// cancels in the quotient.
double precise_silhouette(const kernels::ScaledRows& rows, std::size_t i, const std::vector<Cluster>& clusters,
                          const Cluster& own) {
    constexpr mpfr_prec_t kBits = 320;
    mpfr_t a, b, other;
    mpfr_inits2(kBits, a, b, other, static_cast<mpfr_ptr>(nullptr));
    precise_mean_distance(a, rows, i, own.members, kBits);
    mpfr_set_inf(b, 1);
    for (const Cluster& c : clusters) {
        if (&c == &own) continue;
        precise_mean_distance(other, rows, i, c.members, kBits);
        if (mpfr_less_p(other, b)) mpfr_set(b, other, MPFR_RNDN);
    }
    mpfr_sub(other, b, a, MPFR_RNDN);
    mpfr_div(other, other, mpfr_greater_p(a, b) ? a : b, MPFR_RNDN);
    const double s = mpfr_get_d(other, MPFR_RNDN);
    mpfr_clears(a, b, other, static_cast<mpfr_ptr>(nullptr));
    return s;
}

}  // namespace

PyResult ml_silhouette_score(PyValue X, PyValue labels) {
    // Checked points and 2 <= K <= n - 1.
    ClusterPoints points = TRY(check_cluster_inputs(X, labels));
    const std::vector<Cluster> clusters = TRY(clusters_of(points, "silhouette"));
    // Points near 1e300 or 1e-300: the same silhouettes from the points scaled by a power of two.
    const std::optional<int> k = kernels::range_exponent(points.X);
    if (!k) return outside_range("X");
    if (*k != 0) points.X = kernels::rows_times_power_of_two(points.X, *k);

    // Every distance before any silhouette; (x - y)^2 = (y - x)^2, so one half mirrors the other.
    const ValueVec& rows = points.X.list().items;
    const std::size_t n = rows.size();
    std::vector<std::vector<double>> D(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            D[i][j] = D[j][i] = TRY(euclidean_distance(rows[i], rows[j]));
    std::vector<std::size_t> cluster_of(n);
    for (std::size_t c = 0; c < clusters.size(); ++c)
        for (std::size_t i : clusters[c].members) cluster_of[i] = c;
    // a over the rest of the own cluster, b the nearest other cluster's mean; a point alone
    // in its cluster counts with 0.0.
    ValueVec samples;
    std::vector<double> values;
    std::optional<kernels::ScaledRows> exact_rows;  // formed for the first sample that needs them
    for (std::size_t i = 0; i < n; ++i) {
        const Cluster& own = clusters[cluster_of[i]];
        double s = 0.0;
        if (own.members.size() > 1) {
            const double a = mean_distance(D[i], own.members, i);
            double b = INFINITY;
            for (const Cluster& other : clusters)
                if (&other != &own) b = std::min(b, mean_distance(D[i], other.members, n));
            // a = b = 0 divides by zero: the runtime's ZeroDivision, no made-up silhouette.
            s = TRY(py_truediv(py_float(b - a), py_float(std::max(a, b)))).float_value();
            if (std::fabs(b - a) < 0x1p-20 * std::max(a, b)) {
                if (!exact_rows) exact_rows = kernels::scaled_rows(points.X);
                s = precise_silhouette(*exact_rows, i, clusters, own);
            }
            if (std::fabs(s) < 1e-12) s = 0.0;
        }
        values.push_back(s);
        samples.push_back(py_float(s));
    }
    // The mean over all n points.
    const double silhouette = fsum_of(values) / double(n);
    return tidy_result(named_results({{"silhouette", py_float(silhouette)}, {"samples", new_list(std::move(samples))}}));
}

}  // namespace dsml
