#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/cluster_points.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/scaled_rows.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

namespace {

// sqrt(squares) / den at out's precision: squares and den whole numbers.
void root_over(mpfr_t out, const mpz_class& squares, const mpz_class& den) {
    mpfr_set_z(out, squares.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(out, out, MPFR_RNDN);
    mpfr_div_z(out, out, den.get_mpz_t(), MPFR_RNDN);
}

// The index in floats and its error bound.
struct FloatIndex {
    double value, error;
};

// The index in floats from rounded centroids, or nothing where a distance is below 2^-10 of
// the sizes of the points it joins (there the rounding of the centroids and of the differences
// leaves too few digits, or a distance of 0 to judge). A centroid coordinate is within 2^-52 of
// itself (a correctly rounded sum and a quotient), so a distance to centroid c within
// 2^-51 (|c| + 2 distance), margin included.
Result<std::optional<FloatIndex>> float_index(const PyValue& X, const std::vector<Cluster>& clusters) {
    const ValueVec& rows = X.list().items;
    const std::size_t d = rows[0].list().items.size();
    const PyValue origin = new_list(ValueVec(d, py_float(0.0)));
    const std::optional<FloatIndex> none;
    // Each cluster's centroid (exact float sums) and scatter, the mean distance to it.
    std::vector<PyValue> centroids;
    std::vector<double> scatters, scatter_errors, norms, terms;
    for (const Cluster& c : clusters) {
        const double size = double(c.members.size());
        ValueVec centroid;
        for (std::size_t k = 0; k < d; ++k) {
            terms.clear();
            for (std::size_t i : c.members) terms.push_back(rows[i].list().items[k].float_value());
            centroid.push_back(py_float(fsum_of(terms) / size));
        }
        centroids.push_back(new_list(std::move(centroid)));
        norms.push_back(TRY(euclidean_distance(centroids.back(), origin)));
        terms.clear();
        double error = 0.0;
        for (std::size_t i : c.members) {
            terms.push_back(TRY(euclidean_distance(rows[i], centroids.back())));
            if (std::ldexp(terms.back(), 10) < TRY(euclidean_distance(rows[i], origin)) + norms.back()) return none;
            error += std::ldexp(norms.back() + 2 * terms.back(), -51);
        }
        scatters.push_back(fsum_of(terms) / size);
        scatter_errors.push_back(error / size + std::ldexp(scatters.back(), -51));
    }
    // Each cluster's worst ratio of joint scatter to centroid distance.
    std::vector<double> worst;
    double error = 0.0;
    for (std::size_t a = 0; a < clusters.size(); ++a) {
        double largest = -INFINITY, largest_error = 0.0;
        for (std::size_t b = 0; b < clusters.size(); ++b) {
            if (b == a) continue;
            const double distance = TRY(euclidean_distance(centroids[a], centroids[b]));
            if (!(std::ldexp(distance, 10) >= norms[a] + norms[b]) || distance == 0.0) return none;
            const double joint = scatters[a] + scatters[b], ratio = joint / distance;
            const double relative = (scatter_errors[a] + scatter_errors[b]) / joint +
                                    std::ldexp(norms[a] + norms[b] + 2 * distance, -51) / distance + 0x1p-50;
            largest = std::max(largest, ratio);
            largest_error = std::max(largest_error, ratio * relative);
        }
        worst.push_back(largest);
        error += largest_error;
    }
    const double index = fsum_of(worst) / double(clusters.size());
    return std::optional<FloatIndex>({index, error / double(clusters.size()) + std::ldexp(index, -50)});
}

// The index from the exact points, refined until its 12 digits are proved: the points as whole
// numbers times one power of two, which cancels from every ratio, and the centroids S_c / n_c
// exact, every distance a root of a whole number over one.
Result<double> precise_index(const PyValue& X, const std::vector<Cluster>& clusters) {
    const kernels::ScaledRows rows = kernels::scaled_rows(X);
    const std::size_t d = rows.M[0].size(), K = clusters.size();
    std::vector<std::vector<mpz_class>> sums(K, std::vector<mpz_class>(d, 0));
    std::vector<mpz_class> sizes(K);
    // 2 and 4. Each cluster's scatter, the mean distance to its centroid:
    // |x_i - S / n| = sqrt(sum_k (n M_ik - S_k)^2) / n.
    std::vector<std::vector<mpz_class>> member_squares(K);
    mpz_class squares, gap;
    for (std::size_t c = 0; c < K; ++c) {
        sizes[c] = mpz_class(static_cast<unsigned long>(clusters[c].members.size()));
        for (std::size_t i : clusters[c].members)
            for (std::size_t k = 0; k < d; ++k) sums[c][k] += rows.M[i][k];
        for (std::size_t i : clusters[c].members) {
            squares = 0;
            for (std::size_t k = 0; k < d; ++k) {
                gap = sizes[c] * rows.M[i][k] - sums[c][k];
                squares += gap * gap;
            }
            member_squares[c].push_back(squares);
        }
    }
    // Between centroids: |S_a / n_a - S_b / n_b| = sqrt(sum_k (n_b S_ak - n_a S_bk)^2) / (n_a n_b).
    std::vector<std::vector<mpz_class>> pair_squares(K, std::vector<mpz_class>(K));
    for (std::size_t a = 0; a < K; ++a)
        for (std::size_t b = 0; b < K; ++b) {
            if (b == a) continue;
            squares = 0;
            for (std::size_t k = 0; k < d; ++k) {
                gap = sizes[b] * sums[a][k] - sizes[a] * sums[b][k];
                squares += gap * gap;
            }
            TRY(require(squares != 0, "two clusters have the same centroid"));
            pair_squares[a][b] = squares;
        }
    // Every term positive, each rounded a few times: the index's error is a few roundings per
    // point and per pair of clusters relative to itself. Refined until its 12 digits are proved.
    const double slack = 4.0 * double(X.list().items.size() + K * K + 8);
    double log10_of = 0.0;  // of the last evaluation
    const kernels::Refined index = kernels::refine_or_nearest([&](kernels::Working& w) {
        const mpfr_prec_t bits = w.precision();
        mpfr_t root, ratio, largest;
        mpfr_inits2(bits, root, ratio, largest, static_cast<mpfr_ptr>(nullptr));
        std::vector<__mpfr_struct> scatters(K);
        for (std::size_t c = 0; c < K; ++c) {
            mpfr_init2(&scatters[c], bits);
            mpfr_set_ui(&scatters[c], 0, MPFR_RNDN);
            for (const mpz_class& m : member_squares[c]) {
                root_over(root, m, sizes[c]);
                mpfr_add(&scatters[c], &scatters[c], root, MPFR_RNDN);
            }
            mpfr_div_z(&scatters[c], &scatters[c], sizes[c].get_mpz_t(), MPFR_RNDN);
        }
        mpfr_set_ui(w.value(), 0, MPFR_RNDN);
        for (std::size_t a = 0; a < K; ++a) {
            mpfr_set_inf(largest, -1);
            for (std::size_t b = 0; b < K; ++b) {
                if (b == a) continue;
                root_over(root, pair_squares[a][b], sizes[a] * sizes[b]);
                mpfr_add(ratio, &scatters[a], &scatters[b], MPFR_RNDN);
                mpfr_div(ratio, ratio, root, MPFR_RNDN);
                mpfr_max(largest, largest, ratio, MPFR_RNDN);
            }
            mpfr_add(w.value(), w.value(), largest, MPFR_RNDN);
        }
        // Their mean.
        mpfr_div_ui(w.value(), w.value(), static_cast<unsigned long>(K), MPFR_RNDN);
        w.set_size(w.value());
        w.slack = slack;
        mpfr_log10(root, w.value(), MPFR_RNDD);  // -inf for 0
        log10_of = mpfr_get_d(root, MPFR_RNDD);
        for (__mpfr_struct& s : scatters) mpfr_clear(&s);
        mpfr_clears(root, ratio, largest, static_cast<mpfr_ptr>(nullptr));
    });
    // Tight clusters far apart (1e-300 beside 1e300): every ratio below the floats, not 0.
    if (index.proof == kernels::Proof::BelowNormal && std::isfinite(log10_of))
        return effectively_zero("davies_bouldin", long(std::floor(log10_of)));
    return index.value;
}

}  // namespace

PyResult ml_davies_bouldin_index(PyValue X, PyValue labels) {
    // Checked points and 2 <= K <= n - 1.
    ClusterPoints points = TRY(check_cluster_inputs(X, labels));
    const std::vector<Cluster> clusters = TRY(clusters_of(points, "Davies-Bouldin index"));
    // Points near 1e300 or 1e-300: the same ratios from the points scaled by a power of two.
    // Beyond any one scaling (1e-300 beside 1e300), the exact index: its ratios still have floats.
    const std::optional<int> k = kernels::range_exponent(points.X);
    if (k && *k != 0) points.X = kernels::rows_times_power_of_two(points.X, *k);
    // The float index within its bound, decided from the exact points where that bound holds a
    // midpoint; where the floats keep too few digits, the exact index at once.
    if (k)
        if (const std::optional<FloatIndex> index = TRY(float_index(points.X, clusters))) {
            const FloatBound bound{0.0, index->error,
                                   [&](std::size_t) -> Result<double> { return precise_index(points.X, clusters); }};
            return tidy_result(named_results({{"davies_bouldin", py_float(index->value)}}), {{"davies_bouldin", bound}});
        }
    const double shown = TRY(precise_index(points.X, clusters));
    return tidy_result(named_results({{"davies_bouldin", py_float(shown)}}), {{"davies_bouldin", proved_floats()}});
}

}  // namespace dsml
