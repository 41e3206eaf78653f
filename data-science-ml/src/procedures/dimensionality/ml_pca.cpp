#include <cfloat>
#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/jacobi_eigen.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/column_moments.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/dimensionality.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The decomposition's sweeps are bounded by the number of features.
constexpr std::int64_t kMaxFeatures = 8;

using Exact = std::vector<std::vector<mpq_class>>;

// The sample covariance, exact:
// C[j][k] = (n sum M_rj M_rk - S1_j S1_k) 2^(2 shift) / (n (n - 1)).
Exact exact_covariance(const kernels::ColumnMoments& m) {
    const std::size_t n = m.F.M.size();
    const std::size_t d = m.F.M[0].size();
    const std::int64_t count = std::int64_t(n);
    Exact C(d, std::vector<mpq_class>(d));
    for (std::size_t j = 0; j < d; ++j)
        for (std::size_t k = 0; k < d; ++k) {
            mpz_class cross = 0;
            for (std::size_t r = 0; r < n; ++r) mpz_addmul(cross.get_mpz_t(), m.F.M[r][j].get_mpz_t(), m.F.M[r][k].get_mpz_t());
            C[j][k] = kernels::scaled_value(count * cross - m.S1[j] * m.S1[k], 2 * m.F.shift).frac() / (count * (count - 1));
        }
    return C;
}

// Each entry rounded to a float once.
PyValue rounded(const Exact& C) {
    ValueVec rows;
    for (const std::vector<mpq_class>& exact_row : C) {
        ValueVec row;
        for (const mpq_class& c : exact_row) row.push_back(py_float(rational_to_double(c.get_num(), c.get_den())));
        rows.push_back(new_list(std::move(row)));
    }
    return new_list(std::move(rows));
}

// The working precisions: the first proves nearly every value; a value within its bound of a
// 12-digit midpoint is tried again at the next, and past the last it is refused.
constexpr mpfr_prec_t kBits = 320, kMaxBits = 1280;

// The eigenvalues of the exact covariance at a working precision (kBits first), descending, and the vector of the largest. The float decomposition of the rounded covariance leaves an error near 1e-16 of
// the largest variance in every variance, all the digits of a small one, and near 1e-16 of
// the largest over the gap in every vector entry (1e-10 where the gap is 1e-6 of the largest);
// so its vectors, made orthonormal at kBits, turn C into a nearly diagonal Q^T C Q whose Jacobi
// sweeps at kBits converge in a few steps, their rotations carried into Q.
struct Decomposition {
    std::vector<__mpfr_struct> eigenvalues;  // descending, at the working precision
    std::vector<__mpfr_struct> first;        // unit length, at the working precision
    Decomposition() = default;
    Decomposition(const Decomposition&) = delete;
    Decomposition& operator=(const Decomposition&) = delete;
    ~Decomposition() {
        for (__mpfr_struct& x : eigenvalues) mpfr_clear(&x);
        for (__mpfr_struct& x : first) mpfr_clear(&x);
    }
};

// What the refined values are within, once the checks have held, at bits of working precision:
// a variance within 2^-(bits - kLostBits) of the largest (Weyl's bound over the rounding of a
// few sweeps), an entry of the unit vector or a share within 2^-(bits - kLostBits) (the vector's error over
// the gap, above 1e-6 = 2^-20 of the largest; a share's over the smallest, above 1e-10), and a
// score within its deviations' sizes times the entries' bound.
constexpr long kLostBits = 70;

// The float to show for a value within bound, both scaled by 2^exponent (exactly): the side of
// a 12-digit midpoint the bound proves; a value of 0 stays 0, one below the normal floats is
// the nearest float, for the range checks; else nothing is proved.
std::optional<double> shown(mpfr_srcptr value, mpfr_srcptr bound, long exponent) {
    mpfr_t v, b;
    mpfr_init2(v, mpfr_get_prec(value));
    mpfr_init2(b, mpfr_get_prec(bound));
    mpfr_mul_2si(v, value, exponent, MPFR_RNDN);
    mpfr_mul_2si(b, bound, exponent, MPFR_RNDU);
    const std::optional<kernels::Refined> judged = kernels::judged_within(v, b);
    std::optional<double> out;
    if (judged && judged->proof == kernels::Proof::Digits) out = judged->value;
    else if (mpfr_zero_p(v) || judged) out = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clears(v, b, static_cast<mpfr_ptr>(nullptr));
    return out;
}

// The 12-digit midpoint within bound of value, both scaled by 2^exponent: no bound proves the
// side of a value that is the midpoint itself, as a rational eigenvalue of the exact covariance
// may be.
std::optional<mpq_class> midpoint_within(mpfr_srcptr value, mpfr_srcptr bound, long exponent) {
    if (!mpfr_regular_p(value)) return std::nullopt;
    // The value and bound as rationals, scaled.
    mpq_class v, b;
    mpfr_get_q(v.get_mpq_t(), value);
    mpfr_get_q(b.get_mpq_t(), bound);
    if (exponent >= 0) {
        mpq_mul_2exp(v.get_mpq_t(), v.get_mpq_t(), mp_bitcnt_t(exponent));
        mpq_mul_2exp(b.get_mpq_t(), b.get_mpq_t(), mp_bitcnt_t(exponent));
    } else {
        mpq_div_2exp(v.get_mpq_t(), v.get_mpq_t(), mp_bitcnt_t(-exponent));
        mpq_div_2exp(b.get_mpq_t(), b.get_mpq_t(), mp_bitcnt_t(-exponent));
    }
    // 0.D1...D13 10^e; the midpoint's 13th digit is 5, so the value's, rounded, is too.
    mpfr_t scaled;
    mpfr_init2(scaled, mpfr_get_prec(value));
    mpfr_mul_2si(scaled, value, exponent, MPFR_RNDN);
    char digits[20];
    mpfr_exp_t e = 0;
    mpfr_get_str(digits, &e, 10, 13, scaled, MPFR_RNDN);
    mpfr_clear(scaled);
    const bool negative = digits[0] == '-';
    if (digits[negative ? 13 : 12] != '5') return std::nullopt;
    mpq_class mid(mpz_class(digits + (negative ? 1 : 0), 10));
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(e >= 13 ? e - 13 : 13 - e));
    if (e >= 13) mid *= power;
    else mid /= power;
    if (negative) mid = -mid;
    if (abs(v - mid) > b) return std::nullopt;
    return mid;
}

// Whether lambda is an eigenvalue of C exactly: C - lambda I singular, by elimination over the
// rationals.
bool is_eigenvalue(const Exact& C, const mpq_class& lambda) {
    Exact M = C;
    const std::size_t d = M.size();
    for (std::size_t i = 0; i < d; ++i) M[i][i] -= lambda;
    for (std::size_t col = 0; col < d; ++col) {
        std::size_t pivot = col;
        while (pivot < d && M[pivot][col] == 0) ++pivot;
        if (pivot == d) return true;
        std::swap(M[col], M[pivot]);
        for (std::size_t r = col + 1; r < d; ++r) {
            if (M[r][col] == 0) continue;
            const mpq_class f = M[r][col] / M[col][col];
            for (std::size_t c = col; c < d; ++c) M[r][c] -= f * M[col][c];
        }
    }
    return false;
}

void refine_decomposition(const Exact& C, const PyValue& vectors, mpfr_prec_t bits, Decomposition& out) {
    const std::size_t d = C.size();
    std::vector<__mpfr_struct> cells(3 * d * d + 5);
    for (__mpfr_struct& c : cells) mpfr_init2(&c, bits);
    const auto at = [&](std::size_t block, std::size_t i, std::size_t j) { return &cells[block * d * d + i * d + j]; };
    mpfr_ptr t = &cells[3 * d * d], u = &cells[3 * d * d + 1], v = &cells[3 * d * d + 2];
    mpfr_ptr g = &cells[3 * d * d + 3], h = &cells[3 * d * d + 4];
    // Block 0: C; block 1: Q, column j the j-th vector; block 2: A = Q^T C Q.
    for (std::size_t i = 0; i < d; ++i)
        for (std::size_t j = 0; j < d; ++j) {
            mpfr_set_q(at(0, i, j), C[i][j].get_mpq_t(), MPFR_RNDN);
            mpfr_set_d(at(1, i, j), vectors.list().items[i].list().items[j].float_value(), MPFR_RNDN);
        }
    // Gram-Schmidt, twice over, in column order.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t j = 0; j < d; ++j) {
            for (std::size_t k = 0; k < j; ++k) {
                mpfr_set_ui(t, 0, MPFR_RNDN);
                for (std::size_t i = 0; i < d; ++i) mpfr_fma(t, at(1, i, k), at(1, i, j), t, MPFR_RNDN);
                for (std::size_t i = 0; i < d; ++i) {
                    mpfr_mul(u, t, at(1, i, k), MPFR_RNDN);
                    mpfr_sub(at(1, i, j), at(1, i, j), u, MPFR_RNDN);
                }
            }
            mpfr_set_ui(t, 0, MPFR_RNDN);
            for (std::size_t i = 0; i < d; ++i) mpfr_fma(t, at(1, i, j), at(1, i, j), t, MPFR_RNDN);
            mpfr_sqrt(t, t, MPFR_RNDN);
            for (std::size_t i = 0; i < d; ++i) mpfr_div(at(1, i, j), at(1, i, j), t, MPFR_RNDN);
        }
    // A = Q^T C Q.
    for (std::size_t a = 0; a < d; ++a)
        for (std::size_t b = 0; b < d; ++b) {
            mpfr_set_ui(at(2, a, b), 0, MPFR_RNDN);
            for (std::size_t i = 0; i < d; ++i) {
                mpfr_set_ui(t, 0, MPFR_RNDN);
                for (std::size_t j = 0; j < d; ++j) mpfr_fma(t, at(0, i, j), at(1, j, b), t, MPFR_RNDN);
                mpfr_fma(at(2, a, b), at(1, i, a), t, at(2, a, b), MPFR_RNDN);
            }
        }
    // Cyclic Jacobi on A: each rotation zeroes A[p][q]; off-diagonal entries square in size
    // with every sweep, so a few sweeps leave none above the precision.
    for (int sweep = 0; sweep < 12; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p < d; ++p)
            for (std::size_t q = p + 1; q < d; ++q) {
                if (mpfr_zero_p(at(2, p, q))) continue;
                // Negligible against both diagonal entries: nothing left to rotate.
                const long off = mpfr_get_exp(at(2, p, q));
                const long diag = std::min(mpfr_zero_p(at(2, p, p)) ? off : mpfr_get_exp(at(2, p, p)),
                                           mpfr_zero_p(at(2, q, q)) ? off : mpfr_get_exp(at(2, q, q)));
                if (off < diag - long(bits) - 8) continue;
                rotated = true;
                // theta = (A_qq - A_pp) / (2 A_pq); t = sign(theta) / (|theta| + sqrt(theta^2 + 1))
                mpfr_sub(t, at(2, q, q), at(2, p, p), MPFR_RNDN);
                mpfr_div(t, t, at(2, p, q), MPFR_RNDN);
                mpfr_div_2ui(t, t, 1, MPFR_RNDN);
                mpfr_sqr(u, t, MPFR_RNDN);
                mpfr_add_ui(u, u, 1, MPFR_RNDN);
                mpfr_sqrt(u, u, MPFR_RNDN);
                const bool negative = mpfr_sgn(t) < 0;
                mpfr_abs(t, t, MPFR_RNDN);
                mpfr_add(u, u, t, MPFR_RNDN);
                mpfr_ui_div(t, 1, u, MPFR_RNDN);
                if (negative) mpfr_neg(t, t, MPFR_RNDN);
                // c = 1 / sqrt(t^2 + 1) in u, s = t c in v
                mpfr_sqr(u, t, MPFR_RNDN);
                mpfr_add_ui(u, u, 1, MPFR_RNDN);
                mpfr_rec_sqrt(u, u, MPFR_RNDN);
                mpfr_mul(v, t, u, MPFR_RNDN);
                // A_pp -= t A_pq, A_qq += t A_pq, A_pq = 0
                mpfr_mul(g, t, at(2, p, q), MPFR_RNDN);
                mpfr_sub(at(2, p, p), at(2, p, p), g, MPFR_RNDN);
                mpfr_add(at(2, q, q), at(2, q, q), g, MPFR_RNDN);
                mpfr_set_ui(at(2, p, q), 0, MPFR_RNDN);
                mpfr_set_ui(at(2, q, p), 0, MPFR_RNDN);
                // Row r of a block's columns p and q: (c g - s h, s g + c h).
                const auto turn = [&](std::size_t block, std::size_t r) {
                    mpfr_set(g, at(block, r, p), MPFR_RNDN);
                    mpfr_set(h, at(block, r, q), MPFR_RNDN);
                    mpfr_mul(at(block, r, p), u, g, MPFR_RNDN);
                    mpfr_fms(at(block, r, p), v, h, at(block, r, p), MPFR_RNDN);
                    mpfr_neg(at(block, r, p), at(block, r, p), MPFR_RNDN);
                    mpfr_mul(at(block, r, q), u, h, MPFR_RNDN);
                    mpfr_fma(at(block, r, q), v, g, at(block, r, q), MPFR_RNDN);
                };
                for (std::size_t r = 0; r < d; ++r) {
                    turn(1, r);  // Q's columns turn with A's
                    if (r == p || r == q) continue;
                    turn(2, r);
                    mpfr_set(at(2, p, r), at(2, r, p), MPFR_RNDN);
                    mpfr_set(at(2, q, r), at(2, r, q), MPFR_RNDN);
                }
            }
        if (!rotated) break;
    }
    // Descending; equal ones keep their index order.
    std::vector<std::size_t> order(d);
    for (std::size_t i = 0; i < d; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = mpfr_cmp(at(2, a, a), at(2, b, b));
        return c > 0 || (c == 0 && a < b);
    });
    out.eigenvalues.resize(d);
    out.first.resize(d);
    for (std::size_t i = 0; i < d; ++i) {
        mpfr_init2(&out.eigenvalues[i], bits);
        mpfr_set(&out.eigenvalues[i], at(2, order[i], order[i]), MPFR_RNDN);
        mpfr_init2(&out.first[i], bits);
        mpfr_set(&out.first[i], at(1, i, order[0]), MPFR_RNDN);
    }
    for (__mpfr_struct& c : cells) mpfr_clear(&c);
}

// The values shown: the first direction, the shares, the variances (scaled back by 2^-2k) and
// the scores (by 2^-k), each proved on its side of any 12-digit midpoint at bits of working
// precision; nothing where one is not.
struct ShownValues {
    ValueVec v, ratio, lam, scores;
    std::vector<bool> nonzero_scores;
};

std::optional<ShownValues> shown_values(const Decomposition& decomposition, const kernels::ColumnMoments& moments,
                                        const Exact& C, mpfr_prec_t bits, int k) {
    const std::size_t n = moments.F.M.size(), d = decomposition.first.size();
    ShownValues out;
    bool proved = true;
    const auto take = [&proved](std::optional<double> x) {
        proved = proved && x.has_value();
        return py_float(x.value_or(0.0));
    };
    // A variance or share the bound leaves on a midpoint is shown as that midpoint, rounded to
    // the even digit, where it is exactly the eigenvalue lambda = midpoint times scale.
    const auto tie = [&C](std::optional<double> x, mpfr_srcptr value, mpfr_srcptr bound, long exponent,
                          const mpq_class& scale) -> std::optional<double> {
        if (x) return x;
        const std::optional<mpq_class> mid = midpoint_within(value, bound, exponent);
        if (!mid || !is_eigenvalue(C, *mid * scale)) return std::nullopt;
        return twelve_digit_of(*mid);
    };
    mpq_class trace = 0;
    for (std::size_t j = 0; j < d; ++j) trace += C[j][j];
    mpq_class power = 1;
    if (k >= 0) mpq_mul_2exp(power.get_mpq_t(), power.get_mpq_t(), mp_bitcnt_t(2 * k));
    else mpq_div_2exp(power.get_mpq_t(), power.get_mpq_t(), mp_bitcnt_t(-2 * k));
    // Each value shown from its refined one on the side of a 12-digit midpoint its bound
    // proves: variances scaled back by 2^-2k, scores by 2^-k.
    mpfr_t bound, total, share, score, term;
    mpfr_inits2(bits, bound, total, share, score, term, static_cast<mpfr_ptr>(nullptr));
    // The first direction, each entry within 2^-(bits - kLostBits).
    mpfr_set_ui_2exp(bound, 1, -(bits - kLostBits), MPFR_RNDU);
    for (const __mpfr_struct& x : decomposition.first) out.v.push_back(take(shown(&x, bound, 0)));
    // Each share of the total.
    mpfr_set_zero(total, 1);
    for (const __mpfr_struct& l : decomposition.eigenvalues) mpfr_add(total, total, &l, MPFR_RNDN);
    for (const __mpfr_struct& l : decomposition.eigenvalues) {
        mpfr_div(share, &l, total, MPFR_RNDN);
        out.ratio.push_back(take(tie(shown(share, bound, 0), share, bound, 0, trace)));
    }
    mpfr_mul_2si(bound, &decomposition.eigenvalues[0], -(bits - kLostBits), MPFR_RNDU);
    for (const __mpfr_struct& l : decomposition.eigenvalues) out.lam.push_back(take(tie(shown(&l, bound, -2L * k), &l, bound, -2L * k, power)));
    // Each exact centred sample projected on the refined vector and rounded once: a sample
    // nearly across the direction cancels, which rounded deviations and entries cannot follow.
    for (std::size_t r = 0; r < n; ++r) {
        mpfr_set_zero(score, 1);
        mpfr_set_zero(bound, 1);
        for (std::size_t j = 0; j < d; ++j) {
            mpfr_set_q(term, moments.deviation(r, j).get_mpq_t(), MPFR_RNDN);
            mpfr_fma(score, term, &decomposition.first[j], score, MPFR_RNDN);
            mpfr_abs(term, term, MPFR_RNDU);
            mpfr_add(bound, bound, term, MPFR_RNDU);
        }
        mpfr_mul_2si(bound, bound, -(bits - kLostBits), MPFR_RNDU);
        out.scores.push_back(take(shown(score, bound, -long(k))));
        out.nonzero_scores.push_back(!mpfr_zero_p(score));
    }
    mpfr_clears(bound, total, share, score, term, static_cast<mpfr_ptr>(nullptr));
    if (!proved) return std::nullopt;
    return out;
}

}  // namespace

PyResult ml_pca(PyValue X) {
    // At least three rows and one column of finite numbers.
    PyValue rows = TRY(check_matrix("X", X, 3, 1));
    const std::int64_t n = std::int64_t(rows.list().items.size());
    const std::int64_t d = std::int64_t(rows.list().items[0].list().items.size());
    // More samples than features, and few enough features for the decomposition.
    TRY(require(TRY(py_lt(py_int(d), py_int(n))), "PCA here needs more samples than features"));
    TRY(require(TRY(py_le(py_int(d), py_int(kMaxFeatures))), "at most 8 features"));
    // The decomposition of the samples scaled by 2^k, their largest magnitude in [0.5, 1): the
    // eigenvalue step squares the covariance, so only samples near 1 keep every step normal.
    // Variances scale back by 2^-2k and scores by 2^-k; directions and shares do not move.
    // Samples spanning more powers of two (1e-150 beside 1) are scaled the same way: the
    // covariance is exact and the decomposition refined from it, so the float steps need only
    // start it; every entry must survive the scaling exactly.
    const bool one_scaling = kernels::range_exponent(rows).has_value();
    std::vector<double> entries;
    for (const PyValue& row : rows.list().items)
        for (const PyValue& x : row.list().items) entries.push_back(x.float_value());
    const std::optional<int> k = -kernels::largest_exponent(entries);
    if (!one_scaling)
        for (double x : entries)
            if (std::ldexp(std::ldexp(x, *k), -*k) != x) return outside_range("X");
    if (*k != 0) rows = kernels::rows_times_power_of_two(rows, *k);

    // Exact means and covariance: per column n sums and a quotient; per entry of C two
    // differences, a product and a sum per sample, and a quotient.
    TRY(kernels::take_steps(std::uint64_t(d * d * (4 * n + 1) + d * (n + 1))));
    const kernels::ColumnMoments moments = kernels::column_moments(rows);
    const Exact exact = exact_covariance(moments);
    const PyValue C = rounded(exact);

    // The float decomposition, then the refined one from its vectors; eigenvalues descending.
    const EigenDecomposition eig = TRY(jacobi_eigen(C));
    Decomposition decomposition;
    refine_decomposition(exact, eig.vectors, kBits, decomposition);
    ValueVec lam;
    for (const __mpfr_struct& l : decomposition.eigenvalues) lam.push_back(py_float(mpfr_get_d(&l, MPFR_RNDN)));

    // The largest variance past the floats once scaled back has no answer to judge by.
    if (!one_scaling && kernels::without_normal_float(std::ldexp(lam.front().float_value(), -2 * *k), true))
        return outside_range("X");
    // Full rank: the smallest variance is above 1e-10 of the largest.
    TRY(require(TRY(py_lt(TRY(py_mul(py_float(1e-10), lam.front())), lam.back())),
                "the data are rank-deficient: a component's variance is below 10^-10 of the largest"));
    // A unique first direction: the two largest variances apart by more than 1e-6 of the largest.
    if (d > 1)
        TRY(require(TRY(py_lt(TRY(py_mul(py_float(1e-6), lam[0])), TRY(py_sub(lam[0], lam[1])))),
                    "the two largest variances are equal to within 10^-6 of the largest: the first component is not unique"));

    // Each value shown from its refined one, at rising precision while one lies too near a
    // 12-digit midpoint for its bound.
    std::optional<ShownValues> shown_at;
    for (mpfr_prec_t bits = kBits; bits <= kMaxBits && !shown_at; bits *= 2) {
        Decomposition refined;
        if (bits != kBits) refine_decomposition(exact, eig.vectors, bits, refined);
        shown_at = shown_values(bits == kBits ? decomposition : refined, moments, exact, bits, *k);
    }
    if (!shown_at) return value_error("a value lies too near a rounding midpoint for its 12 digits to be proved");
    ValueVec& v = shown_at->v;
    ValueVec& ratio = shown_at->ratio;
    ValueVec& scores = shown_at->scores;
    const std::vector<bool>& nonzero_scores = shown_at->nonzero_scores;
    lam = std::move(shown_at->lam);
    // Its largest entry made positive, the scores turned with it.
    const PyValue component = TRY(orient_component(new_list(v)));
    bool flipped = false;
    for (std::size_t j = 0; j < v.size(); ++j)
        if (v[j].float_value() != 0.0) flipped = flipped || component.list().items[j].float_value() != v[j].float_value();
    if (flipped)
        for (PyValue& x : scores) x = py_float(-x.float_value());
    // A variance no normal float holds, scaled back, is refused, and so is a score past the
    // largest float. A score the refinement proved below the normal floats (a sample whose
    // deviation is at right angles to the component, as on symmetric data) is marked, and the
    // reply shows it as 0 with its note: the other scores are answered.
    for (const PyValue& l : lam) TRY(kernels::normal_or_refused(l.float_value(), true, "X"));
    for (std::size_t r = 0; r < scores.size(); ++r) {
        const double x = scores[r].float_value();
        if (nonzero_scores[r] && std::fabs(x) < DBL_MIN) scores[r] = py_float(kernels::marked_if_below(x, std::signbit(x) ? -1 : 1));
        else TRY(kernels::normal_or_refused(x, nonzero_scores[r], "X"));
    }
    return tidy_result(named_results({{"explained_variance", new_list(std::move(lam))},
                                      {"explained_variance_ratio", new_list(std::move(ratio))},
                                      {"component_1", component},
                                      {"scores_1", new_list(std::move(scores))}}),
                       {{"explained_variance", proved_floats()},
                        {"explained_variance_ratio", proved_floats()},
                        {"component_1", proved_floats()},
                        {"scores_1", proved_floats()}});
}

}  // namespace dsml
