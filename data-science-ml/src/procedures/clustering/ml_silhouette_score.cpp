#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gmpxx.h>
#include <mpfr.h>

#include "dsml/kernels/cluster_points.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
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

// The exact squared distances of the scaled rows, each pair formed once, on first use of either
// row, and kept for every refined sample and the refined mean.
class ExactGaps {
public:
    explicit ExactGaps(const PyValue& points) : rows_(kernels::scaled_rows(points)), gaps_(rows_.M.size()), formed_(rows_.M.size()) {
        // Whole numbers below 2^126 (decimals, doubles of a few scales): each gap fits a signed
        // 128-bit word and its square is formed in five words, with no GMP number per coordinate.
        bool fits = true;
        for (const std::vector<mpz_class>& row : rows_.M)
            for (const mpz_class& x : row) fits = fits && mpz_sizeinbase(x.get_mpz_t(), 2) <= 126;
        if (!fits) return;
        for (const std::vector<mpz_class>& row : rows_.M) {
            std::vector<__int128>& words = words_.emplace_back();
            for (const mpz_class& x : row) {
                const std::size_t limbs = mpz_size(x.get_mpz_t());
                unsigned __int128 m = limbs > 0 ? mpz_getlimbn(x.get_mpz_t(), 0) : 0;
                if (limbs > 1) m |= static_cast<unsigned __int128>(mpz_getlimbn(x.get_mpz_t(), 1)) << 64;
                words.push_back(mpz_sgn(x.get_mpz_t()) < 0 ? -static_cast<__int128>(m) : static_cast<__int128>(m));
            }
        }
    }
    const kernels::ScaledRows& rows() const { return rows_; }
    const std::vector<mpz_class>& from(std::size_t i) {
        if (!formed_[i]) {
            const std::size_t n = rows_.M.size();
            gaps_[i].resize(n);
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                if (formed_[j]) gaps_[i][j] = gaps_[j][i];
                else if (!words_.empty()) gaps_[i][j] = small_gap(words_[i], words_[j]);
                else exact_gap(gaps_[i][j], rows_.M[i], rows_.M[j]);
            }
            formed_[i] = true;
        }
        return gaps_[i];
    }

private:
    // The squared gap formed in place, the difference's number reused: no temporary per coordinate.
    void exact_gap(mpz_class& out, const std::vector<mpz_class>& a, const std::vector<mpz_class>& b) {
        out = 0;
        for (std::size_t k = 0; k < a.size(); ++k) {
            mpz_sub(gap_.get_mpz_t(), a[k].get_mpz_t(), b[k].get_mpz_t());
            mpz_addmul(out.get_mpz_t(), gap_.get_mpz_t(), gap_.get_mpz_t());
        }
    }
    // v 2^(64 k) added into the five words.
    static void add_at(std::uint64_t (&sum)[5], std::size_t k, unsigned __int128 v) {
        unsigned __int128 carry = v;
        for (; k < 5 && carry != 0; ++k) {
            const unsigned __int128 t = static_cast<unsigned __int128>(sum[k]) + std::uint64_t(carry);
            sum[k] = std::uint64_t(t);
            carry = (carry >> 64) + (t >> 64);
        }
    }
    static mpz_class small_gap(const std::vector<__int128>& a, const std::vector<__int128>& b) {
        std::uint64_t sum[5] = {};
        for (std::size_t k = 0; k < a.size(); ++k) {
            const __int128 gap = a[k] - b[k];  // below 2^127 in magnitude
            const auto m = static_cast<unsigned __int128>(gap < 0 ? -gap : gap);
            const auto lo = std::uint64_t(m), hi = std::uint64_t(m >> 64);
            // m^2 = lo^2 + 2 lo hi 2^64 + hi^2 2^128.
            const unsigned __int128 cross = static_cast<unsigned __int128>(lo) * hi;
            add_at(sum, 0, static_cast<unsigned __int128>(lo) * lo);
            add_at(sum, 1, cross);
            add_at(sum, 1, cross);
            add_at(sum, 2, static_cast<unsigned __int128>(hi) * hi);
        }
        mpz_class out;
        mpz_import(out.get_mpz_t(), 5, -1, sizeof sum[0], 0, 0, sum);
        return out;
    }

    kernels::ScaledRows rows_;
    std::vector<std::vector<mpz_class>> gaps_;
    std::vector<bool> formed_;
    std::vector<std::vector<__int128>> words_;  // the rows as machine words, where all fit
    mpz_class gap_;
};

// The mean of the exact distances from row i to the rows of `to` (i skipped) at `bits`, into out.
void precise_mean_distance(mpfr_t out, const std::vector<mpz_class>& gaps, std::size_t i, const std::vector<std::size_t>& to,
                           mpfr_prec_t bits) {
    mpfr_t root;
    mpfr_init2(root, bits);
    mpfr_set_ui(out, 0, MPFR_RNDN);
    std::size_t count = 0;
    for (std::size_t j : to) {
        if (j == i) continue;
        mpfr_set_z(root, gaps[j].get_mpz_t(), MPFR_RNDN);
        mpfr_sqrt(root, root, MPFR_RNDN);
        mpfr_add(out, out, root, MPFR_RNDN);
        ++count;
    }
    mpfr_div_ui(out, out, count, MPFR_RNDN);
    mpfr_clear(root);
}

// (b - a) / max(a, b) for row i at the working precision, from the exact squared distances: a
// and b each within (n + 3) 2^-p of themselves, so the quotient within about (n + 4) 2^-p
// ((a + b) / max(a, b) + |s|). The rows' common power of two cancels in the quotient.
void sample_at(kernels::Working& w, ExactGaps& exact, std::size_t i, const std::vector<Cluster>& clusters, const Cluster& own) {
    const mpfr_prec_t bits = w.precision();
    const std::vector<mpz_class>& gaps = exact.from(i);
    mpfr_t a, b, other;
    mpfr_inits2(bits, a, b, other, static_cast<mpfr_ptr>(nullptr));
    precise_mean_distance(a, gaps, i, own.members, bits);
    mpfr_set_inf(b, 1);
    for (const Cluster& c : clusters) {
        if (&c == &own) continue;
        precise_mean_distance(other, gaps, i, c.members, bits);
        if (mpfr_less_p(other, b)) mpfr_set(b, other, MPFR_RNDN);
    }
    mpfr_srcptr larger = mpfr_greater_p(a, b) ? a : b;
    mpfr_sub(w.value(), b, a, MPFR_RNDN);
    mpfr_div(w.value(), w.value(), larger, MPFR_RNDN);
    mpfr_add(other, a, b, MPFR_RNDU);
    mpfr_div(other, other, larger, MPFR_RNDU);
    w.add_size(other);
    w.add_size(w.value());
    w.slack = double(exact.rows().M.size()) + 8.0;
    mpfr_clears(a, b, other, static_cast<mpfr_ptr>(nullptr));
}

// A sample too small to show: the convention's cut.
constexpr double kShownAsZero = 1e-12;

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
    // in its cluster counts with 0.0. Each distance is within 2^-51 of itself, so each mean
    // within 2^-50 of itself, and s within 2^-49 (1 + |s|): where that holds a 12-digit midpoint
    // or too few digits (a and b close), a and b are refined from the exact distances.
    ValueVec samples;
    std::vector<double> values, errors;
    std::optional<ExactGaps> exact;  // formed for the first sample that needs them
    for (std::size_t i = 0; i < n; ++i) {
        const Cluster& own = clusters[cluster_of[i]];
        double s = 0.0, error = 0.0;
        if (own.members.size() > 1) {
            const double a = mean_distance(D[i], own.members, i);
            double b = INFINITY;
            for (const Cluster& other : clusters)
                if (&other != &own) b = std::min(b, mean_distance(D[i], other.members, n));
            // a = b = 0 divides by zero: the runtime's ZeroDivision, no made-up silhouette.
            s = TRY(py_truediv(py_float(b - a), py_float(std::max(a, b)))).float_value();
            error = 0x1p-49 * (1 + std::fabs(s));
            if (std::fabs(s) + error < kShownAsZero) {
                s = error = 0.0;
            } else if (error > std::ldexp(std::fabs(s), -42) || near_twelve_digit_tie(s, error)) {
                if (!exact) exact.emplace(points.X);
                const kernels::Refined r = kernels::refine_or_nearest(
                    [&](kernels::Working& w) { sample_at(w, *exact, i, clusters, own); });
                s = r.value;
                error = std::ldexp(std::fabs(s), -52);
            }
            if (std::fabs(s) < kShownAsZero) s = error = 0.0;
        }
        values.push_back(s);
        errors.push_back(error);
        samples.push_back(py_float(s));
    }
    // The mean over all n points, the samples as shown (those cut to 0 count 0), refined where
    // its bound holds a midpoint.
    double silhouette = fsum_of(values) / double(n);
    const double mean_error = fsum_of(errors) / double(n) + std::ldexp(std::fabs(silhouette), -51);
    if (silhouette != 0.0) {
        const kernels::Refined r = kernels::proven_or_refined(silhouette, mean_error, [&](kernels::Working& w) {
            if (!exact) exact.emplace(points.X);
            for (std::size_t i = 0; i < n; ++i) {
                if (values[i] == 0.0) continue;
                kernels::Working sample(w.precision());
                sample_at(sample, *exact, i, clusters, clusters[cluster_of[i]]);
                mpfr_add(w.value(), w.value(), sample.value(), MPFR_RNDN);
                w.add_size(sample.size());
            }
            mpfr_div_ui(w.value(), w.value(), static_cast<unsigned long>(n), MPFR_RNDN);
            w.slack = 2.0 * double(n) + 16.0;
        });
        if (r.proof == kernels::Proof::Nothing) return outside_range("X");
        silhouette = r.value;
    }
    // Each sample and the mean proved within its bound or refined above.
    return tidy_result(named_results({{"silhouette", py_float(silhouette)}, {"samples", new_list(std::move(samples))}}),
                       {{"silhouette", proved_floats()}, {"samples", proved_floats()}});
}

}  // namespace dsml
