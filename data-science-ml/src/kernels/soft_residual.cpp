#include "kernels/soft_residual.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "dsml/tidy.h"
#include "kernels/log_form.h"
#include "qn/base/rational_double.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

namespace dsml::kernels {

namespace {

constexpr double kUnit = 0x1p-53;           // the float rounding unit
constexpr double kExpError = 0x1p-51;       // the runtime's exp: within one unit in the last place
constexpr double kLeast = 0x1p-1073;        // an absolute slack for values in or below the subnormals
constexpr double kProvenShare = 0x1p-44;    // an error below this share of the value proves 12 digits
// 96 bits settle nearly every entry at once, at less than half the cost of an exponential at
// 128; the cap is never met by float inputs in practice.
constexpr mpfr_prec_t kFirstPrecision = 96, kLastPrecision = mpfr_prec_t(1) << 14;

double to_float(const mpq_class& q) { return qn::rational_to_double(q.get_num(), q.get_den()); }

// The float form of the probabilities' parts: e_j = exp(z_j - m) and each one's error bound
// (relative, and absolute for values near the subnormals), from the exact rounding error of
// z_j - m; the exponential magnifies an argument's error by the argument's size.
struct FloatParts {
    std::vector<double> e, relative, absolute;
    double S = 0.0, S_error = 0.0;  // the sum of the e_j and its error bound
};

FloatParts float_parts(std::span<const double> z, double m) {
    FloatParts f;
    const std::size_t K = z.size();
    f.e.resize(K);
    f.relative.resize(K);
    f.absolute.resize(K);
    double spread = 0.0;
    for (std::size_t j = 0; j < K; ++j) {
        const double a = z[j] - m;
        // Two-sum: z_j - m = a + r exactly, while a is finite.
        const double b = a - z[j];
        const double r = std::isfinite(a) ? (z[j] - (a - b)) + (-m - b) : 0.0;
        f.e[j] = std::isfinite(a) ? qn::libm::exp(a) : 0.0;
        f.relative[j] = std::fabs(r) * 1.01 + kExpError;
        f.absolute[j] = f.e[j] < DBL_MIN ? kLeast : 0.0;
        spread += f.relative[j] * f.e[j] + f.absolute[j];
    }
    f.S = qn::fsum_of(f.e);
    f.S_error = spread + kUnit * f.S;
    return f;
}

// The float difference for entry k over n, or nothing where its error bound does not prove 12
// digits or holds a 12-digit midpoint.
bool at_least_half(const mpq_class& t) { return mpq_cmp_ui(t.get_mpq_t(), 1, 2) >= 0; }

std::optional<double> float_difference(const FloatParts& f, std::size_t k, const mpq_class& t, unsigned long n) {
    const std::size_t K = f.e.size();
    const bool major = at_least_half(t);
    double part = 0.0, part_error = 0.0, target = 0.0, target_error = 0.0;
    if (major) {
        // (1 - t_k) - sum_{j != k} p_j.
        std::vector<double> others;
        for (std::size_t j = 0; j < K; ++j)
            if (j != k) {
                others.push_back(f.e[j]);
                part_error += f.relative[j] * f.e[j] + f.absolute[j];
            }
        part = qn::fsum_of(others);
        part_error += kUnit * part;
        target = -to_float(mpq_class(1 - t));
    } else {
        part = f.e[k];
        part_error = f.relative[k] * f.e[k] + f.absolute[k];
        target = to_float(t);
    }
    const double p = part / f.S;
    const double p_error = part_error / f.S + p * f.S_error / f.S + kUnit * p;
    target_error = kUnit * std::fabs(target) + kLeast;
    const double d = major ? -(target + p) : p - target;
    const double bound = 1.1 * (p_error + target_error + kUnit * std::fabs(d));
    if (!(bound <= kProvenShare * std::fabs(d))) return std::nullopt;
    // A 12-digit midpoint within the bound (and the division's rounding): the shown digit is not known.
    const double shown = d / double(n);
    if (near_twelve_digit_tie(shown, bound / double(n) + kUnit * std::fabs(shown))) return std::nullopt;
    return shown;
}

// Encloses the sum of the e_j over j != skip (skip = e.size() for all of them).
void enclose_sum(const std::vector<Interval>& e, std::size_t skip, Interval& out) {
    mpfr_set_zero(out.lo(), 1);
    mpfr_set_zero(out.hi(), 1);
    for (std::size_t j = 0; j < e.size(); ++j) {
        if (j == skip) continue;
        mpfr_add(out.lo(), out.lo(), e[j].lo(), MPFR_RNDD);
        mpfr_add(out.hi(), out.hi(), e[j].hi(), MPFR_RNDU);
    }
}

// exp(z - m) enclosed at prec bits. Where z - m is exact at prec bits one correctly rounded
// exponential and the float above it enclose the value: half the work of two directed ones.
void enclose_exponential(double z, double m, Interval& e) {
    mpfr_set_d(e.lo(), z, MPFR_RNDN);  // exact: prec >= 53
    if (mpfr_sub_d(e.lo(), e.lo(), m, MPFR_RNDD) == 0) {
        mpfr_exp(e.lo(), e.lo(), MPFR_RNDD);
        mpfr_set(e.hi(), e.lo(), MPFR_RNDN);
        mpfr_nextabove(e.hi());
        return;
    }
    mpfr_set_d(e.hi(), z, MPFR_RNDN);
    mpfr_sub_d(e.hi(), e.hi(), m, MPFR_RNDU);
    mpfr_exp(e.lo(), e.lo(), MPFR_RNDD);
    mpfr_exp(e.hi(), e.hi(), MPFR_RNDU);
}

// Nonzero and below 2^-1022 in magnitude.
bool below_normal(mpfr_srcptr x) { return mpfr_regular_p(x) && mpfr_get_exp(x) <= -1022; }

// The entry within bounds that prove 12 digits and hold no 12-digit midpoint, as the float
// nearest their middle (the same proof the float form gives), or the float beside it where that
// one rounds to other digits; one below the normal floats as its middle's float.
std::optional<double> proven_entry(const Interval& d) {
    // Wholly below the normal floats, no relative width is ever reached (a subnormal's unit is
    // far wider): the entry is its nearest float once both ends round to it, as the last
    // precision would give it.
    if (mpfr_sgn(d.lo()) * mpfr_sgn(d.hi()) > 0 && below_normal(d.lo()) && below_normal(d.hi())) {
        const double lo = mpfr_get_d(d.lo(), MPFR_RNDN), hi = mpfr_get_d(d.hi(), MPFR_RNDN);
        if (lo == hi && std::signbit(lo) == std::signbit(hi)) return lo;
        return std::nullopt;
    }
    const double lo = mpfr_get_d(d.lo(), MPFR_RNDD), hi = mpfr_get_d(d.hi(), MPFR_RNDU);
    if (!(lo > 0.0 || hi < 0.0)) return std::nullopt;
    if (!(hi - lo <= kProvenShare * std::min(std::fabs(lo), std::fabs(hi)))) return std::nullopt;
    const double middle = lo + (hi - lo) / 2;
    if (std::fabs(middle) < DBL_MIN) return middle;
    const std::optional<double> digits = twelve_digit_between(d.lo(), d.hi());
    if (!digits) return std::nullopt;
    for (const double x : {middle, std::nextafter(middle, lo), std::nextafter(middle, hi)})
        if (x >= lo && x <= hi && twelve_digit_float(x) == *digits) return x;
    return *digits;
}

// (e / S - t) / n enclosed, from enclosures of e and of S > 0.
void enclose_difference(const Interval& e, const Interval& S, const mpq_class& t, unsigned long n, Interval& d) {
    mpfr_div(d.lo(), e.lo(), S.hi(), MPFR_RNDD);
    mpfr_div(d.hi(), e.hi(), S.lo(), MPFR_RNDU);
    mpfr_sub_q(d.lo(), d.lo(), t.get_mpq_t(), MPFR_RNDD);
    mpfr_sub_q(d.hi(), d.hi(), t.get_mpq_t(), MPFR_RNDU);
    mpfr_div_ui(d.lo(), d.lo(), n, MPFR_RNDD);
    mpfr_div_ui(d.hi(), d.hi(), n, MPFR_RNDU);
}

// The entries not yet done whose target is below 1/2, from their own exponential at prec bits
// over the float sum's bounds: most entries near their target settle here without the other
// K - 1 exponentials.
void refine_over_float_sum(std::span<const double> z, double m, std::span<const mpq_class> t, unsigned long n,
                           const FloatParts& f, mpfr_prec_t prec, std::vector<bool>& done, std::vector<double>& out) {
    Interval S(prec), e(prec), d(prec);
    mpfr_set_d(S.lo(), f.S, MPFR_RNDN);  // exact: prec >= 53
    mpfr_set(S.hi(), S.lo(), MPFR_RNDN);
    mpfr_sub_d(S.lo(), S.lo(), f.S_error, MPFR_RNDD);
    mpfr_add_d(S.hi(), S.hi(), f.S_error, MPFR_RNDU);
    if (mpfr_sgn(S.lo()) <= 0) return;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (done[k] || at_least_half(t[k])) continue;
        enclose_exponential(z[k], m, e);
        enclose_difference(e, S, t[k], n, d);
        if (const std::optional<double> v = proven_entry(d)) {
            out[k] = *v;
            done[k] = true;
        }
    }
}

// The entries not yet done, their own exponential at prec bits over a sum whose largest terms
// are taken at prec bits too and the rest from their floats within their bounds: the float
// sum's error lies mostly in its largest terms, so a few of them settle most entries that the
// float sum leaves, without all K exponentials. The largest 8, 16, 32, ... are taken while
// fewer than half are.
void refine_over_largest_terms(std::span<const double> z, double m, std::span<const mpq_class> t, unsigned long n,
                               const FloatParts& f, mpfr_prec_t prec, std::vector<bool>& done, std::vector<double>& out) {
    const std::size_t K = z.size();
    std::vector<std::size_t> order(K), pending;
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&f](std::size_t a, std::size_t b) { return f.e[a] > f.e[b]; });
    std::vector<Interval> own;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (done[k]) continue;
        pending.push_back(k);
        own.emplace_back(prec);
        enclose_exponential(z[k], m, own.back());
    }
    Interval head(prec), e(prec), S(prec), d(prec);
    mpfr_set_zero(head.lo(), 1);
    mpfr_set_zero(head.hi(), 1);
    std::vector<double> rest;
    for (std::size_t taken = 0, batch = 8; taken < K / 2 && !pending.empty(); batch *= 2) {
        for (; taken < std::min(batch, K); ++taken) {
            enclose_exponential(z[order[taken]], m, e);
            mpfr_add(head.lo(), head.lo(), e.lo(), MPFR_RNDD);
            mpfr_add(head.hi(), head.hi(), e.hi(), MPFR_RNDU);
        }
        // The rest summed once (fsum rounds once), each within its bound; the bound's own K
        // roundings are covered by the factor.
        rest.clear();
        double rest_error = 0.0;
        for (std::size_t i = taken; i < K; ++i) {
            const std::size_t j = order[i];
            rest.push_back(f.e[j]);
            rest_error += f.relative[j] * f.e[j] + f.absolute[j];
        }
        const double T = qn::fsum_of(rest);
        rest_error = (rest_error + kUnit * T) * (1.0 + double(K + 2) * 0x1p-52);
        mpfr_add_d(S.lo(), head.lo(), T, MPFR_RNDD);
        mpfr_sub_d(S.lo(), S.lo(), rest_error, MPFR_RNDD);
        mpfr_add_d(S.hi(), head.hi(), T, MPFR_RNDU);
        mpfr_add_d(S.hi(), S.hi(), rest_error, MPFR_RNDU);
        if (mpfr_sgn(S.lo()) <= 0) continue;
        std::vector<std::size_t> left;
        std::vector<Interval> left_own;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const std::size_t k = pending[i];
            // e_k / S - t_k, whatever the target: the enclosure decides whether it is tight enough.
            enclose_difference(own[i], S, t[k], n, d);
            if (const std::optional<double> v = proven_entry(d)) {
                out[k] = *v;
                done[k] = true;
            } else {
                left.push_back(k);
                left_own.push_back(own[i]);
            }
        }
        pending = std::move(left);
        own = std::move(left_own);
    }
}

// The entries not yet done, from enclosures of the softmax at growing precision, each rounded
// once when both ends of its enclosure round to one float. The sum of the exponentials is
// enclosed once a precision and serves every entry.
void refine(std::span<const double> z, double m, std::span<const mpq_class> t, unsigned long n,
            const FloatParts& f, std::vector<bool>& done, std::vector<double>& out) {
    release_mpfr_caches_at_thread_exit();
    const std::size_t K = z.size();
    refine_over_float_sum(z, m, t, n, f, kFirstPrecision, done, out);
    if (std::all_of(done.begin(), done.end(), [](bool b) { return b; })) return;
    refine_over_largest_terms(z, m, t, n, f, kFirstPrecision, done, out);
    if (std::all_of(done.begin(), done.end(), [](bool b) { return b; })) return;
    for (mpfr_prec_t prec = kFirstPrecision;; prec *= 2) {
        const bool last = prec >= kLastPrecision;
        // e_j = exp(z_j - m); the largest is exp(0) = 1, so the sum S >= 1.
        std::vector<Interval> e(K, Interval(prec));
        for (std::size_t j = 0; j < K; ++j) enclose_exponential(z[j], m, e[j]);
        Interval S(prec), part(prec), d(prec);
        enclose_sum(e, K, S);
        bool settled = true;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (done[k]) continue;
            if (at_least_half(t[k])) {
                const mpq_class c = 1 - t[k];
                enclose_sum(e, k, part);
                mpfr_div(part.lo(), part.lo(), S.hi(), MPFR_RNDD);
                mpfr_div(part.hi(), part.hi(), S.lo(), MPFR_RNDU);
                mpfr_sub_q(d.lo(), part.hi(), c.get_mpq_t(), MPFR_RNDU);
                mpfr_sub_q(d.hi(), part.lo(), c.get_mpq_t(), MPFR_RNDD);
                mpfr_neg(d.lo(), d.lo(), MPFR_RNDD);
                mpfr_neg(d.hi(), d.hi(), MPFR_RNDU);
                mpfr_div_ui(d.lo(), d.lo(), n, MPFR_RNDD);
                mpfr_div_ui(d.hi(), d.hi(), n, MPFR_RNDU);
            } else {
                enclose_difference(e[k], S, t[k], n, d);
            }
            if (const std::optional<double> v = proven_entry(d)) {
                out[k] = *v;
                done[k] = true;
            } else if (last) {
                out[k] = mpfr_get_d(d.lo(), MPFR_RNDN);
                done[k] = true;
            } else {
                settled = false;
            }
        }
        if (settled) return;
    }
}

}  // namespace

std::vector<double> softmax_minus_targets(std::span<const double> z, std::span<const mpq_class> t, unsigned long n) {
    std::vector<double> out(std::min(z.size(), t.size()), std::numeric_limits<double>::quiet_NaN());
    // Logits past the floats have no softmax to carry: NaN, for the caller's range check.
    if (out.empty() || !std::all_of(z.begin(), z.end(), [](double x) { return std::isfinite(x); })) return out;
    t = t.first(out.size());
    const double m = *std::max_element(z.begin(), z.end());
    // The float form where its error bound proves its digits; the others refined.
    const FloatParts parts = float_parts(z, m);
    std::vector<bool> done(t.size(), false);
    bool all = true;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (const std::optional<double> d = float_difference(parts, k, t[k], n)) {
            out[k] = *d;
            done[k] = true;
        } else {
            all = false;
        }
    }
    if (!all) refine(z, m, t, n, parts, done, out);
    return out;
}

double sigmoid_minus_target(double z, double y, unsigned long n) {
    const double logits[2] = {z, 0.0};
    const mpq_class target(y);
    return softmax_minus_targets(logits, std::span<const mpq_class>(&target, 1), n)[0];
}

}  // namespace dsml::kernels
