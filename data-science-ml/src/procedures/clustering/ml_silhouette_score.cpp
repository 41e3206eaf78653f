#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <gmpxx.h>
#include <mpfr.h>
#include <sys/mman.h>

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

// Whole numbers summed exactly in machine words: each term a product of two words placed at a
// bit offset, the positive and negative terms in two fixed-width sums, so that no carry runs
// through a sign and no big number is formed until the total.
class WordSum {
public:
    explicit WordSum(std::size_t bits) : pos_(bits / 64 + 6), neg_(pos_.size()) {}
    void clear() {
        std::fill(pos_.begin(), pos_.end(), 0);
        std::fill(neg_.begin(), neg_.end(), 0);
    }
    // a b 2^offset, a and b below 2^64, added (or taken away).
    void add_product(std::uint64_t a, std::uint64_t b, std::size_t offset, bool negative = false) {
        const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
        add_at(negative ? neg_ : pos_, offset, {std::uint64_t(p), std::uint64_t(p >> 64), 0, 0});
    }
    // m^2 2^offset for |m| below 2^127.
    void add_square(__int128 m, std::size_t offset) {
        const auto u = static_cast<unsigned __int128>(m < 0 ? -m : m);
        const auto lo = std::uint64_t(u), hi = std::uint64_t(u >> 64);
        // u^2 = lo^2 + 2 lo hi 2^64 + hi^2 2^128, hi below 2^63 so that 2 lo hi fits two words.
        const unsigned __int128 low = static_cast<unsigned __int128>(lo) * lo, high = static_cast<unsigned __int128>(hi) * hi;
        const unsigned __int128 cross = (static_cast<unsigned __int128>(lo) * hi) << 1;
        std::uint64_t w[4] = {std::uint64_t(low), std::uint64_t(low >> 64), std::uint64_t(high), std::uint64_t(high >> 64)};
        unsigned __int128 t = static_cast<unsigned __int128>(w[1]) + std::uint64_t(cross);
        w[1] = std::uint64_t(t);
        t = static_cast<unsigned __int128>(w[2]) + std::uint64_t(cross >> 64) + std::uint64_t(t >> 64);
        w[2] = std::uint64_t(t);
        w[3] += std::uint64_t(t >> 64);
        add_at(pos_, offset, {w[0], w[1], w[2], w[3]});
    }
    std::size_t width() const { return pos_.size(); }
    // The total, which is not negative.
    const std::vector<std::uint64_t>& total() {
        mpn_sub_n(pos_.data(), pos_.data(), neg_.data(), mp_size_t(pos_.size()));
        return pos_;
    }

private:
    static void add_at(std::vector<std::uint64_t>& sum, std::size_t offset, const std::array<std::uint64_t, 4>& v) {
        const std::size_t q = offset / 64, r = offset % 64;
        std::uint64_t shifted[5];
        shifted[0] = v[0] << r;
        for (std::size_t k = 1; k < 4; ++k) shifted[k] = r ? (v[k] << r) | (v[k - 1] >> (64 - r)) : v[k];
        shifted[4] = r ? v[3] >> (64 - r) : 0;
        unsigned __int128 carry = 0;
        std::size_t k = 0;
        for (; k < 5; ++k) {
            carry += static_cast<unsigned __int128>(sum[q + k]) + shifted[k];
            sum[q + k] = std::uint64_t(carry);
            carry >>= 64;
        }
        for (std::size_t at = q + k; carry != 0; ++at) carry = (++sum[at] == 0);
    }
    std::vector<std::uint64_t> pos_, neg_;
};

// Words in one block sized at once for all that it will hold: the gaps of 500 points take tens
// of megabytes, and touched page by page their faults cost more than forming the gaps, so the
// block asks for huge pages.
class WordStore {
public:
    explicit WordStore(std::size_t capacity) {
        constexpr std::size_t kHuge = std::size_t(1) << 21;
        const std::size_t bytes = (std::max<std::size_t>(capacity, 1) * sizeof(mp_limb_t) + kHuge - 1) / kHuge * kHuge;
        data_.reset(static_cast<mp_limb_t*>(std::aligned_alloc(kHuge, bytes)));
        if (!data_) throw std::bad_alloc();
        madvise(data_.get(), bytes, MADV_HUGEPAGE);
    }
    const mp_limb_t* at(std::size_t offset) const { return data_.get() + offset; }
    std::size_t size() const { return size_; }
    // The words of a whole number, its leading zero words left out.
    void append(const std::uint64_t* words, std::size_t count) {
        while (count > 0 && words[count - 1] == 0) --count;
        std::memcpy(data_.get() + size_, words, count * sizeof(mp_limb_t));
        size_ += count;
    }

private:
    struct Free {
        void operator()(mp_limb_t* p) const { std::free(p); }
    };
    std::unique_ptr<mp_limb_t[], Free> data_;
    std::size_t size_ = 0;
};

// The exact squared distances of the scaled rows, each pair formed once, on first use of either
// row, and kept for every refined sample and the refined mean: their words in one store, read
// through views, so that no number is allocated per pair.
class ExactGaps {
public:
    explicit ExactGaps(const PyValue& points)
        : rows_(kernels::scaled_rows(points)), n_(rows_.M.size()), at_(n_ * n_, {0, -1}), row_(n_) {
        // Whole numbers below 2^126 (decimals, doubles of a few scales): each gap fits a signed
        // 128-bit word and its square is formed in five words, with no GMP number per coordinate.
        bool fits = true;
        for (const std::vector<mpz_class>& row : rows_.M)
            for (const mpz_class& x : row) fits = fits && mpz_sizeinbase(x.get_mpz_t(), 2) <= 126;
        if (fits) {
            for (const std::vector<mpz_class>& row : rows_.M) {
                std::vector<__int128>& words = words_.emplace_back();
                for (const mpz_class& x : row) {
                    const std::size_t limbs = mpz_size(x.get_mpz_t());
                    unsigned __int128 m = limbs > 0 ? mpz_getlimbn(x.get_mpz_t(), 0) : 0;
                    if (limbs > 1) m |= static_cast<unsigned __int128>(mpz_getlimbn(x.get_mpz_t(), 1)) << 64;
                    words.push_back(mpz_sgn(x.get_mpz_t()) < 0 ? -static_cast<__int128>(m) : static_cast<__int128>(m));
                }
            }
            limbs_.emplace(n_ * (n_ - 1) / 2 * 5);
            return;
        }
        // Mixed scales: each coordinate a 53-bit mantissa times a power of two, the squares summed
        // in machine words.
        long top = 0;
        for (const PyValue& row : points.list().items) {
            std::vector<Binary>& parts = binaries_.emplace_back();
            for (const PyValue& x : row.list().items) {
                if (x.float_value() == 0.0) {
                    parts.push_back({0, 0});
                    continue;
                }
                const auto [mantissa, exponent] = kernels::binary_parts(x.float_value());
                parts.push_back({mantissa, exponent - rows_.shift});
                top = std::max(top, exponent - rows_.shift);
            }
        }
        sum_.emplace(std::size_t(2 * top + 256 + 64));
        limbs_.emplace(n_ * (n_ - 1) / 2 * sum_->width());
    }
    const kernels::ScaledRows& rows() const { return rows_; }
    // The squared distances from row i, as read-only numbers (entry i unused), valid until the
    // next call.
    const std::vector<__mpz_struct>& from(std::size_t i) {
        for (std::size_t j = 0; j < n_; ++j) {
            if (j == i || at_[i * n_ + j].second >= 0) continue;
            const std::size_t start = limbs_->size();
            if (!words_.empty()) small_gap(words_[i], words_[j]);
            else binary_gap(binaries_[i], binaries_[j]);
            at_[i * n_ + j] = at_[j * n_ + i] = {start, int(limbs_->size() - start)};
        }
        for (std::size_t j = 0; j < n_; ++j)
            if (j != i) mpz_roinit_n(&row_[j], limbs_->at(at_[i * n_ + j].first), at_[i * n_ + j].second);
        return row_;
    }

private:
    // x 2^-shift = m 2^e.
    struct Binary {
        long m, e;
    };
    // sum (a - b)^2 over the coordinates: the difference itself where the two powers of two are
    // close enough for it to fit a word, else its three products.
    void binary_gap(const std::vector<Binary>& a, const std::vector<Binary>& b) {
        WordSum& sum = *sum_;
        sum.clear();
        const auto magnitude = [](long m) { return std::uint64_t(m < 0 ? -m : m); };
        for (std::size_t k = 0; k < a.size(); ++k) {
            const Binary x = a[k], y = b[k];
            if (x.m == 0 && y.m == 0) continue;
            if (x.m == 0 || y.m == 0) {
                const Binary z = x.m == 0 ? y : x;
                sum.add_product(magnitude(z.m), magnitude(z.m), std::size_t(2 * z.e));
                continue;
            }
            const Binary& low = x.e <= y.e ? x : y;
            const Binary& high = x.e <= y.e ? y : x;
            const long apart = high.e - low.e;
            if (apart <= 73) {
                // below 2^126 + 2^53 in magnitude
                sum.add_square((static_cast<__int128>(high.m) << apart) - low.m, std::size_t(2 * low.e));
                continue;
            }
            sum.add_product(magnitude(x.m), magnitude(x.m), std::size_t(2 * x.e));
            sum.add_product(magnitude(y.m), magnitude(y.m), std::size_t(2 * y.e));
            // -2 x y: taken away where the signs agree
            sum.add_product(magnitude(x.m), magnitude(y.m), std::size_t(x.e + y.e + 1), (x.m < 0) == (y.m < 0));
        }
        limbs_->append(sum.total().data(), sum.width());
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
    void small_gap(const std::vector<__int128>& a, const std::vector<__int128>& b) {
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
        limbs_->append(sum, 5);
    }

    kernels::ScaledRows rows_;
    std::size_t n_;
    std::optional<WordStore> limbs_;                 // every formed gap's words
    std::vector<std::pair<std::size_t, int>> at_;    // pair (i, j) at i n + j: its first word and count, -1 unformed
    std::vector<__mpz_struct> row_;                  // the views from() returns
    std::vector<std::vector<__int128>> words_;  // the rows as machine words, where all fit
    std::vector<std::vector<Binary>> binaries_;  // else as mantissas and powers of two
    std::optional<WordSum> sum_;
};

// The mean of the exact distances from row i to the rows of `to` (i skipped) at `bits`, into out.
void precise_mean_distance(mpfr_t out, const std::vector<__mpz_struct>& gaps, std::size_t i, const std::vector<std::size_t>& to,
                           mpfr_prec_t bits) {
    mpfr_t root;
    mpfr_init2(root, bits);
    mpfr_set_ui(out, 0, MPFR_RNDN);
    std::size_t count = 0;
    for (std::size_t j : to) {
        if (j == i) continue;
        mpfr_set_z(root, &gaps[j], MPFR_RNDN);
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
    const std::vector<__mpz_struct>& gaps = exact.from(i);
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

// The exact counterpart of the float division's check: a and b both 0 (the point coincides with
// the rest of its cluster and with all of another) divides by zero, as the floats would.
Status nonzero_means(const std::vector<__mpz_struct>& gaps, std::size_t i, const std::vector<Cluster>& clusters, const Cluster& own) {
    const auto all_zero = [&](const Cluster& c) {
        return std::all_of(c.members.begin(), c.members.end(), [&](std::size_t j) { return j == i || mpz_sgn(&gaps[j]) == 0; });
    };
    if (!all_zero(own)) return {};
    for (const Cluster& c : clusters)
        if (&c != &own && all_zero(c)) {
            TRY(py_truediv(py_float(0.0), py_float(0.0)));
        }
    return {};
}

// A sample too small to show: the convention's cut.
constexpr double kShownAsZero = 1e-12;

}  // namespace

PyResult ml_silhouette_score(PyValue X, PyValue labels) {
    // Checked points and 2 <= K <= n - 1.
    ClusterPoints points = TRY(check_cluster_inputs(X, labels));
    const std::vector<Cluster> clusters = TRY(clusters_of(points, "silhouette"));
    // Points near 1e300 or 1e-300: the same silhouettes from the points scaled by a power of two.
    // Beyond any one scaling (1e-300 beside 1e300) every sample is taken from the exact distances:
    // each is a ratio of means, with a float whatever the scales.
    const std::optional<int> k = kernels::range_exponent(points.X);
    if (k && *k != 0) points.X = kernels::rows_times_power_of_two(points.X, *k);

    // Every distance before any silhouette; (x - y)^2 = (y - x)^2, so one half mirrors the other.
    const ValueVec& rows = points.X.list().items;
    const std::size_t n = rows.size();
    std::vector<std::vector<double>> D;
    if (k) {
        D.assign(n, std::vector<double>(n, 0.0));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i; j < n; ++j)
                D[i][j] = D[j][i] = TRY(euclidean_distance(rows[i], rows[j]));
    }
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
            bool refined = !k;
            if (k) {
                const double a = mean_distance(D[i], own.members, i);
                double b = INFINITY;
                for (const Cluster& other : clusters)
                    if (&other != &own) b = std::min(b, mean_distance(D[i], other.members, n));
                // a = b = 0 divides by zero: the runtime's ZeroDivision, no made-up silhouette.
                s = TRY(py_truediv(py_float(b - a), py_float(std::max(a, b)))).float_value();
                error = 0x1p-49 * (1 + std::fabs(s));
                if (std::fabs(s) + error < kShownAsZero) s = error = 0.0;
                else refined = error > std::ldexp(std::fabs(s), -42) || near_twelve_digit_tie(s, error);
            }
            if (refined) {
                if (!exact) exact.emplace(points.X);
                if (!k) TRY(nonzero_means(exact->from(i), i, clusters, own));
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
    // its bound holds a midpoint. A float sum of 0 is refined too: samples of ±1 that miss it by
    // 1e-150 cancel in floats while their exact mean is a normal number. Only samples all 0 make
    // an exact 0.
    double silhouette = fsum_of(values) / double(n);
    const double mean_error = fsum_of(errors) / double(n) + std::ldexp(std::fabs(silhouette), -51);
    if (std::any_of(values.begin(), values.end(), [](double s) { return s != 0.0; })) {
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
        // Proved below the normal floats (samples that cancel exactly among them): a bounded
        // score shows 0.0 there.
        silhouette = r.proof == kernels::Proof::BelowNormal ? 0.0 : r.value;
    }
    // Each sample and the mean proved within its bound or refined above.
    return tidy_result(named_results({{"silhouette", py_float(silhouette)}, {"samples", new_list(std::move(samples))}}),
                       {{"silhouette", proved_floats()}, {"samples", proved_floats()}});
}

}  // namespace dsml
