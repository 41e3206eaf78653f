#include "procedures/linear/logistic_fit_refine.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "dsml/checks.h"
#include "kernels/log_form.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"

namespace dsml::linear {

using namespace qn;

namespace {

// ---- Symmetry ----

double unsigned_zero(double x) { return x == 0.0 ? 0.0 : x; }

std::uint64_t mixed(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

// A sample after the flip: features times sign, and with the intercept flipped every
// feature negated once more and the label swapped (sigma(-z) = 1 - sigma(z)).
struct Flip {
    std::vector<double> sign;
    bool intercept = false;
};

double flipped_value(double x, double sign, const Flip& f) {
    return unsigned_zero(f.intercept ? -(sign * x) : sign * x);
}

std::vector<double> flipped_row(const std::vector<double>& row, const Flip& f) {
    std::vector<double> out(row.size());
    for (std::size_t j = 0; j < row.size(); ++j) out[j] = flipped_value(row[j], f.sign[j], f);
    return out;
}

double flipped_label(double label, const Flip& f) { return f.intercept ? 1.0 - label : label; }

// One sample's hash; the samples' hashes are summed, so their order does not count.
std::uint64_t sample_hash(const std::vector<double>& row, double label, const Flip& f) {
    std::uint64_t h = mixed(flipped_label(label, f) == 1.0 ? 0x51ed27ULL : 0x2545f4ULL);
    for (std::size_t j = 0; j < row.size(); ++j) {
        const double x = flipped_value(row[j], f.sign[j], f);
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        h = mixed(h ^ bits);
    }
    return h;
}

using Sample = std::pair<std::vector<double>, double>;

std::vector<Sample> sorted_samples(const kernels::FloatRows& X, const std::vector<double>& labels, const Flip& f) {
    std::vector<Sample> out;
    for (std::size_t i = 0; i < X.size(); ++i) out.emplace_back(flipped_row(X[i], f), flipped_label(labels[i], f));
    std::sort(out.begin(), out.end());
    return out;
}

// ---- Numbers at a working precision ----

// An MPFR number freed on every exit.
class Real {
public:
    explicit Real(mpfr_prec_t bits) {
        mpfr_init2(v_, bits);
        mpfr_set_zero(v_, 1);
    }
    Real(const Real& o) {
        mpfr_init2(v_, mpfr_get_prec(o.v_));
        mpfr_set(v_, o.v_, MPFR_RNDN);
    }
    Real& operator=(const Real&) = delete;
    ~Real() { mpfr_clear(v_); }
    mpfr_ptr operator*() { return v_; }
    mpfr_srcptr operator*() const { return v_; }

private:
    mpfr_t v_;
};

std::vector<Real> reals(std::size_t count, mpfr_prec_t bits) {
    std::vector<Real> out;
    out.reserve(count);
    for (std::size_t k = 0; k < count; ++k) out.emplace_back(bits);
    return out;
}

// The problem at one precision: free holds the components not held at 0, each row of the
// Newton system is divided by its scale (the larger of its penalty and c, c for the
// intercept), which leaves its entries near 1.
struct Problem {
    std::size_t n, d;
    std::vector<std::size_t> free;
    std::vector<std::vector<Real>> a;  // X at the scaled columns, exactly
    std::vector<double> labels;
    std::vector<Real> penalty;  // 4^(e - e_j), exactly
    std::vector<Real> row_scale;
    Real c;  // C 4^e, exactly
    explicit Problem(mpfr_prec_t bits) : c(bits) {}
};

// sigma(z), sigma(-z) and log(1 + exp(-y~ z)) at the working precision, from exp(-|z|) <= 1.
struct Unit {
    Real residual, curvature, loss;
    explicit Unit(mpfr_prec_t bits) : residual(bits), curvature(bits), loss(bits) {}
};

// The loss only where asked: a Newton step reads the residual and the curvature alone.
void unit_at(mpfr_srcptr z, double label, Unit& u, mpfr_ptr t, mpfr_ptr one_plus, bool with_loss = true) {
    mpfr_abs(t, z, MPFR_RNDN);
    mpfr_neg(t, t, MPFR_RNDN);
    mpfr_exp(t, t, MPFR_RNDN);  // E = exp(-|z|)
    mpfr_add_ui(one_plus, t, 1, MPFR_RNDN);
    // residual sigma(z) - y: for y = 0 sigma(z), for y = 1 -sigma(-z); each is 1/(1+E) or E/(1+E).
    const bool positive = mpfr_sgn(z) >= 0;
    const bool large = (label == 0.0) == positive;  // the residual is +-1/(1+E)
    if (large) mpfr_ui_div(*u.residual, 1, one_plus, MPFR_RNDN);
    else mpfr_div(*u.residual, t, one_plus, MPFR_RNDN);
    if (label == 1.0) mpfr_neg(*u.residual, *u.residual, MPFR_RNDN);
    // curvature E / (1+E)^2
    mpfr_div(*u.curvature, t, one_plus, MPFR_RNDN);
    mpfr_div(*u.curvature, *u.curvature, one_plus, MPFR_RNDN);
    if (!with_loss) return;
    // loss max(m, 0) + log1p(E), m = -y~ z
    mpfr_log1p(*u.loss, t, MPFR_RNDN);
    const bool misclassified = (label == 1.0) ? !(mpfr_sgn(z) > 0) : mpfr_sgn(z) > 0;
    if (misclassified && !mpfr_zero_p(z)) {
        mpfr_abs(t, z, MPFR_RNDN);
        mpfr_add(*u.loss, *u.loss, t, MPFR_RNDN);
    }
}

// z_i = sum over the free weights of a_ij w_j, plus the intercept when free; with size, also
// the sum of the magnitudes of those terms, rounded up (term is scratch).
void logit(const Problem& p, const std::vector<Real>& theta, std::size_t i, mpfr_ptr z, mpfr_ptr size,
           mpfr_ptr term) {
    mpfr_set_zero(z, 1);
    if (size) mpfr_set_zero(size, 1);
    for (std::size_t k : p.free) {
        if (k < p.d && mpfr_zero_p(*p.a[i][k])) continue;
        if (k == p.d) mpfr_add(z, z, *theta[k], MPFR_RNDN);
        else mpfr_fma(z, *p.a[i][k], *theta[k], z, MPFR_RNDN);
        if (!size) continue;
        if (k == p.d) mpfr_abs(term, *theta[k], MPFR_RNDU);
        else mpfr_mul(term, *p.a[i][k], *theta[k], MPFR_RNDU);
        mpfr_abs(term, term, MPFR_RNDU);
        mpfr_add(size, size, term, MPFR_RNDU);
    }
}

// Whether row i's logit is 0 whatever the free components: every free weight meets a 0 entry
// and the intercept is held.
bool logit_held_at_zero(const Problem& p, std::size_t i) {
    for (std::size_t k : p.free)
        if (k == p.d || !mpfr_zero_p(*p.a[i][k])) return false;
    return true;
}

// The row at or below col with the largest |M[r][col]|, the first of equals.
std::size_t pivot_row(const std::vector<std::vector<Real>>& M, std::size_t col) {
    std::size_t best = col;
    for (std::size_t r = col + 1; r < M.size(); ++r)
        if (mpfr_cmpabs(*M[r][col], *M[best][col]) > 0) best = r;
    return best;
}

// One Newton step at the working precision: theta minus the solution of H delta = g; the
// step's largest magnitude goes to step. False when the system is singular.
// The numbers of a Newton step at one precision, made once for all its steps: thousands of
// them, each its own allocation.
struct NewtonWork {
    std::vector<Unit> units;
    std::vector<std::vector<Real>> M, sa;
    std::vector<Real> delta;
    Real z, t, one_plus;
    NewtonWork(const Problem& p, mpfr_prec_t bits) : z(bits), t(bits), one_plus(bits) {
        const std::size_t m = p.free.size();
        units.reserve(p.n);
        for (std::size_t i = 0; i < p.n; ++i) units.emplace_back(bits);
        M.reserve(m);
        for (std::size_t r = 0; r < m; ++r) M.push_back(reals(m + 1, bits));
        sa.reserve(p.n);
        for (std::size_t i = 0; i < p.n; ++i) sa.push_back(reals(m, bits));
        delta = reals(m, bits);
    }
};

bool newton_step(const Problem& p, std::vector<Real>& theta, NewtonWork& work, mpfr_ptr step) {
    const std::size_t m = p.free.size();
    std::vector<Unit>& units = work.units;
    Real &z = work.z, &t = work.t, &one_plus = work.one_plus;
    for (std::size_t i = 0; i < p.n; ++i) {
        logit(p, theta, i, *z, nullptr, nullptr);
        unit_at(*z, p.labels[i], units[i], *t, *one_plus, false);
    }
    // M = [H | g], each row divided by its scale. H is symmetric before the scaling: each sum
    // sum_i s_i a_ij a_ik is taken once, from the products s_i a_ij.
    std::vector<std::vector<Real>>& M = work.M;
    for (std::vector<Real>& row : M)
        for (Real& v : row) mpfr_set_zero(*v, 1);
    std::vector<std::vector<Real>>& sa = work.sa;
    for (std::size_t i = 0; i < p.n; ++i) {
        for (std::size_t r = 0; r < m; ++r) {
            if (p.free[r] == p.d) mpfr_set(*sa[i][r], *units[i].curvature, MPFR_RNDN);
            else mpfr_mul(*sa[i][r], *units[i].curvature, *p.a[i][p.free[r]], MPFR_RNDN);
        }
    }
    for (std::size_t r = 0; r < m; ++r) {
        const std::size_t j = p.free[r];
        // g_j = penalty_j w_j + c sum_i r_i a_ij (no penalty for the intercept)
        mpfr_ptr g = *M[r][m];
        for (std::size_t i = 0; i < p.n; ++i) {
            if (j == p.d) mpfr_add(g, g, *units[i].residual, MPFR_RNDN);
            else mpfr_fma(g, *units[i].residual, *p.a[i][j], g, MPFR_RNDN);
        }
        mpfr_mul(g, g, *p.c, MPFR_RNDN);
        if (j < p.d) mpfr_fma(g, *p.penalty[j], *theta[j], g, MPFR_RNDN);
        for (std::size_t q = r; q < m; ++q) {
            const std::size_t k = p.free[q];
            mpfr_ptr h = *M[r][q];
            for (std::size_t i = 0; i < p.n; ++i) {
                if (k == p.d) mpfr_add(h, h, *sa[i][r], MPFR_RNDN);
                else mpfr_fma(h, *sa[i][r], *p.a[i][k], h, MPFR_RNDN);
            }
            mpfr_mul(h, h, *p.c, MPFR_RNDN);
            if (q == r && j < p.d) mpfr_add(h, h, *p.penalty[j], MPFR_RNDN);
            if (q > r) mpfr_set(*M[q][r], h, MPFR_RNDN);
        }
    }
    for (std::size_t r = 0; r < m; ++r)
        for (std::size_t q = 0; q <= m; ++q) mpfr_div(*M[r][q], *M[r][q], *p.row_scale[p.free[r]], MPFR_RNDN);
    // Gaussian elimination with partial pivoting.
    for (std::size_t col = 0; col < m; ++col) {
        const std::size_t pivot = pivot_row(M, col);
        if (mpfr_zero_p(*M[pivot][col])) return false;
        std::swap(M[col], M[pivot]);
        for (std::size_t r = col + 1; r < m; ++r) {
            mpfr_div(*t, *M[r][col], *M[col][col], MPFR_RNDN);
            for (std::size_t q = col; q <= m; ++q) {
                mpfr_mul(*z, *t, *M[col][q], MPFR_RNDN);
                mpfr_sub(*M[r][q], *M[r][q], *z, MPFR_RNDN);
            }
        }
    }
    std::vector<Real>& delta = work.delta;
    for (std::size_t r = m; r-- > 0;) {
        mpfr_set(*delta[r], *M[r][m], MPFR_RNDN);
        for (std::size_t q = r + 1; q < m; ++q) {
            mpfr_mul(*z, *M[r][q], *delta[q], MPFR_RNDN);
            mpfr_sub(*delta[r], *delta[r], *z, MPFR_RNDN);
        }
        mpfr_div(*delta[r], *delta[r], *M[r][r], MPFR_RNDN);
    }
    mpfr_set_zero(step, 1);
    for (std::size_t r = 0; r < m; ++r) {
        mpfr_sub(*theta[p.free[r]], *theta[p.free[r]], *delta[r], MPFR_RNDN);
        if (mpfr_cmpabs(*delta[r], step) > 0) mpfr_abs(step, *delta[r], MPFR_RNDU);
    }
    return true;
}

// max(1, the largest |theta_k|).
void theta_scale(const std::vector<Real>& theta, mpfr_ptr out) {
    mpfr_set_ui(out, 1, MPFR_RNDU);
    for (const Real& v : theta)
        if (mpfr_cmpabs(*v, out) > 0) mpfr_abs(out, *v, MPFR_RNDU);
}

// The steps' charge: units, the system and its solution, times the words of the precision.
std::uint64_t step_cost(const Problem& p, mpfr_prec_t bits) {
    const std::uint64_t m = p.free.size();
    return (p.n * (p.d + 8) + p.n * (m + 1) * (m + 1) + m * m * m) * std::uint64_t(bits / 64);
}

// 2^k, exactly.
void set_power(mpfr_ptr out, long k) { mpfr_set_ui_2exp(out, 1, k, MPFR_RNDN); }

}  // namespace

std::vector<bool> zero_by_symmetry(const kernels::FloatRows& X, const std::vector<double>& labels) {
    const std::size_t n = X.size(), d = X.empty() ? 0 : X[0].size();
    std::vector<bool> zero(d + 1, false);
    // A column whose values are their own negatives as a multiset may change sign.
    std::vector<bool> symmetric(d);
    for (std::size_t j = 0; j < d; ++j) {
        std::vector<double> v, neg;
        for (const std::vector<double>& row : X) {
            v.push_back(unsigned_zero(row[j]));
            neg.push_back(unsigned_zero(-row[j]));
        }
        std::sort(v.begin(), v.end());
        std::sort(neg.begin(), neg.end());
        symmetric[j] = v == neg;
    }
    const std::size_t ones = std::size_t(std::count(labels.begin(), labels.end(), 1.0));
    const Flip identity{std::vector<double>(d, 1.0), false};
    std::uint64_t given = 0;
    for (std::size_t i = 0; i < n; ++i) given += sample_hash(X[i], labels[i], identity);
    std::vector<Sample> sorted;
    if (d + 1 >= 63) return zero;
    for (std::uint64_t mask = 1; mask < (std::uint64_t(1) << (d + 1)); ++mask) {
        Flip f;
        f.intercept = (mask >> d) & 1;
        f.sign.resize(d);
        bool possible = !f.intercept || 2 * ones == n;
        bool adds = false;
        for (std::size_t j = 0; j < d && possible; ++j) {
            const bool flips = (mask >> j) & 1;
            f.sign[j] = flips ? -1.0 : 1.0;
            // The column is negated when exactly one of the weight's and the intercept's flips applies.
            possible = flips == f.intercept || symmetric[j];
        }
        for (std::size_t k = 0; k <= d; ++k) adds = adds || (((mask >> k) & 1) && !zero[k]);
        if (!possible || !adds) continue;
        std::uint64_t h = 0;
        for (std::size_t i = 0; i < n; ++i) h += sample_hash(X[i], labels[i], f);
        if (h != given) continue;
        if (sorted.empty()) sorted = sorted_samples(X, labels, identity);
        if (sorted_samples(X, labels, f) != sorted) continue;
        for (std::size_t k = 0; k <= d; ++k)
            if ((mask >> k) & 1) zero[k] = true;
    }
    return zero;
}

Result<RefinedFit> refined_fit(const ScaledLogisticFit& fit, const std::vector<double>& start,
                               const std::vector<bool>& zero, std::string_view blamed) {
    kernels::release_mpfr_caches_at_thread_exit();
    const std::size_t n = fit.X.size(), d = fit.column_exponent.size();
    constexpr mpfr_prec_t kCap = 4096;
    std::optional<std::vector<Real>> carried;
    // The problem's numbers are exact at 64 bits (a float times a power of two, powers of two):
    // one problem serves every precision.
    Problem p(64);
    p.n = n;
    p.d = d;
    p.labels = fit.labels;
    for (std::size_t k = 0; k <= d; ++k)
        if (!zero[k]) p.free.push_back(k);
    mpfr_set_d(*p.c, fit.C, MPFR_RNDN);
    mpfr_mul_2si(*p.c, *p.c, 2L * fit.e, MPFR_RNDN);
    for (std::size_t j = 0; j <= d; ++j) {
        p.penalty.emplace_back(64);
        p.row_scale.emplace_back(64);
        if (j < d) set_power(*p.penalty[j], 2L * (fit.e - fit.column_exponent[j]));
        mpfr_max(*p.row_scale[j], j < d ? *p.penalty[j] : *p.c, *p.c, MPFR_RNDN);
    }
    for (const std::vector<double>& row : fit.X) {
        std::vector<Real> scaled = reals(d, 64);
        for (std::size_t j = 0; j < d; ++j) {
            mpfr_set_d(*scaled[j], row[j], MPFR_RNDN);
            mpfr_mul_2si(*scaled[j], *scaled[j], -long(fit.column_exponent[j]), MPFR_RNDN);
        }
        p.a.push_back(std::move(scaled));
    }

    for (mpfr_prec_t bits = 128; bits <= kCap; bits *= 2) {
        std::vector<Real> theta = reals(d + 1, bits);
        for (std::size_t k = 0; k <= d; ++k) {
            if (zero[k]) continue;
            if (carried) mpfr_set(*theta[k], *(*carried)[k], MPFR_RNDN);
            else mpfr_set_d(*theta[k], start[k], MPFR_RNDN);
        }
        // Newton steps until one no longer halves the last or falls to the precision's floor;
        // then one more, so the bound rests on two steps at the floor.
        Real step(64), last(64), scale(64), floor(64), eps(64), tmp(64);
        bool at_floor = false, settled = false;
        NewtonWork work(p, bits);
        for (int t = 0; t < 60 && !settled; ++t) {
            TRY(kernels::take_steps(step_cost(p, bits)));
            if (!newton_step(p, theta, work, *step)) return value_error("Newton's method did not converge");
            theta_scale(theta, *scale);
            if (at_floor) {
                settled = true;
                mpfr_max(*eps, *step, *last, MPFR_RNDU);
                break;
            }
            mpfr_mul_2si(*floor, *scale, 8 - long(bits), MPFR_RNDU);
            mpfr_mul_2si(*tmp, *step, 1, MPFR_RNDU);
            at_floor = mpfr_lessequal_p(*step, *floor) || (t > 0 && mpfr_greaterequal_p(*tmp, *last));
            mpfr_set(*last, *step, MPFR_RNDU);
        }
        if (!settled) return value_error("Newton's method did not converge");
        // eps = 4 (the larger of the two last steps) + 2^(16 - bits) scale, on every component.
        mpfr_mul_2si(*eps, *eps, 2, MPFR_RNDU);
        mpfr_mul_2si(*tmp, *scale, 16 - long(bits), MPFR_RNDU);
        mpfr_add(*eps, *eps, *tmp, MPFR_RNDU);

        RefinedFit out;
        bool proved = true;
        Real value(bits), bound(64);
        auto judge = [&](mpfr_srcptr v, long power) -> std::optional<kernels::Refined> {
            mpfr_mul_2si(*value, v, power, MPFR_RNDN);
            mpfr_mul_2si(*bound, *eps, power, MPFR_RNDU);
            return kernels::judged_within(*value, *bound);
        };
        for (std::size_t k = 0; k <= d && proved; ++k) {
            if (zero[k]) {
                if (k < d) out.w.push_back(0.0);
                continue;
            }
            const std::optional<kernels::Refined> r = judge(*theta[k], k < d ? -long(fit.column_exponent[k]) : 0);
            if (!r) {
                proved = false;
                break;
            }
            // One below the normal floats leaves marked, for the reply's note beside the others.
            const double shown = kernels::marked_value(*r);
            if (!std::isfinite(shown)) return outside_range(blamed);
            if (k < d) out.w.push_back(shown);
            else out.b = shown;
        }
        if (!proved) {
            carried.emplace(theta);
            continue;
        }

        // Objective and accuracy at theta. The objective's gradient is 0 at the optimum, so
        // eps moves it by at most eps^2/2 times the largest curvature: the penalties plus
        // c/4 (sum_j |a_ij| + 1)^2 over the samples.
        TRY(kernels::take_steps(step_cost(p, bits)));
        Real z(bits), size(64), sum(bits), terms(64), curvature(64), t(bits), one_plus(bits), zbound(64);
        Unit u(bits);
        for (std::size_t i = 0; i < n; ++i) {
            logit(p, theta, i, *z, *size, *zbound);
            unit_at(*z, p.labels[i], u, *t, *one_plus);
            mpfr_add(*sum, *sum, *u.loss, MPFR_RNDN);
            mpfr_add(*terms, *terms, *u.loss, MPFR_RNDU);
            // sum over the free components of |a_ij|, the intercept's 1 included
            mpfr_set_zero(*tmp, 1);
            for (std::size_t k : p.free) {
                if (k == d) mpfr_add_ui(*tmp, *tmp, 1, MPFR_RNDU);
                else if (mpfr_signbit(*p.a[i][k])) mpfr_sub(*tmp, *tmp, *p.a[i][k], MPFR_RNDU);
                else mpfr_add(*tmp, *tmp, *p.a[i][k], MPFR_RNDU);
            }
            // The logit's sign: a held logit is 0 exactly, class 0; another must clear its bound.
            if (logit_held_at_zero(p, i)) {
                out.correct += fit.labels[i] == 0.0;
            } else {
                mpfr_mul(*zbound, *eps, *tmp, MPFR_RNDU);
                mpfr_mul_2si(*size, *size, 8 - long(bits), MPFR_RNDU);
                mpfr_add(*zbound, *zbound, *size, MPFR_RNDU);
                if (mpfr_cmpabs(*z, *zbound) <= 0) {
                    proved = false;
                    break;
                }
                out.correct += (mpfr_sgn(*z) > 0) == (fit.labels[i] == 1.0);
            }
            mpfr_sqr(*tmp, *tmp, MPFR_RNDU);
            mpfr_add(*curvature, *curvature, *tmp, MPFR_RNDU);
        }
        if (!proved) {
            carried.emplace(theta);
            continue;
        }
        // F = penalty + c sum of the losses, penalty = 1/2 sum_j 4^(e - e_j) w_j^2.
        mpfr_mul(*sum, *sum, *p.c, MPFR_RNDN);
        mpfr_mul(*terms, *terms, *p.c, MPFR_RNDU);
        mpfr_mul(*curvature, *curvature, *p.c, MPFR_RNDU);
        mpfr_mul_2si(*curvature, *curvature, -2, MPFR_RNDU);
        for (std::size_t k : p.free) {
            if (k == d) continue;
            mpfr_sqr(*t, *theta[k], MPFR_RNDN);
            mpfr_mul(*t, *t, *p.penalty[k], MPFR_RNDN);
            mpfr_mul_2si(*t, *t, -1, MPFR_RNDN);
            mpfr_add(*sum, *sum, *t, MPFR_RNDN);
            mpfr_add(*terms, *terms, *t, MPFR_RNDU);
            mpfr_add(*curvature, *curvature, *p.penalty[k], MPFR_RNDU);
        }
        // bound = (n + d + 32) 2^-bits terms + eps^2/2 curvature
        mpfr_mul_ui(*terms, *terms, (unsigned long)(n + d + 32), MPFR_RNDU);
        mpfr_mul_2si(*terms, *terms, -long(bits), MPFR_RNDU);
        mpfr_sqr(*tmp, *eps, MPFR_RNDU);
        mpfr_mul(*tmp, *tmp, *curvature, MPFR_RNDU);
        mpfr_mul_2si(*tmp, *tmp, -1, MPFR_RNDU);
        mpfr_add(*terms, *terms, *tmp, MPFR_RNDU);
        mpfr_mul_2si(*value, *sum, -2L * fit.e, MPFR_RNDN);
        mpfr_mul_2si(*bound, *terms, -2L * fit.e, MPFR_RNDU);
        const std::optional<kernels::Refined> objective = kernels::judged_within(*value, *bound);
        if (!objective) {
            carried.emplace(theta);
            continue;
        }
        if (objective->proof != kernels::Proof::Digits || !std::isfinite(objective->value)) return outside_range(blamed);
        out.objective = objective->value;
        return out;
    }
    return value_error("the fitted parameters lie too close to 0 for their digits to be proved");
}

}  // namespace dsml::linear
