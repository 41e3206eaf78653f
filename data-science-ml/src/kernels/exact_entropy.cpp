#include "kernels/exact_entropy.h"

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "dsml/tidy.h"
#include "kernels/log_form.h"
#include "qn/base/rational_double.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

namespace dsml::kernels {

namespace {

constexpr mpfr_prec_t kFirstPrecision = 64, kLastPrecision = mpfr_prec_t(1) << 14;

// -sum r ln r enclosed at prec bits, every term r log1p((1 - r) / r) with (1 - r) / r exact
// before its one outward rounding.
Interval enclosed_entropy(std::span<const mpq_class> shares, mpfr_prec_t prec) {
    Interval out(prec), r(prec), L(prec);
    mpfr_set_zero(out.lo(), 1);
    mpfr_set_zero(out.hi(), 1);
    mpfr_t term;
    mpfr_init2(term, prec);
    mpq_class q;
    for (const mpq_class& share : shares) {
        if (sgn(share) <= 0) continue;
        mpfr_set_q(r.lo(), share.get_mpq_t(), MPFR_RNDD);
        mpfr_set_q(r.hi(), share.get_mpq_t(), MPFR_RNDU);
        q = (1 - share) / share;
        mpfr_set_q(L.lo(), q.get_mpq_t(), MPFR_RNDD);
        mpfr_set_q(L.hi(), q.get_mpq_t(), MPFR_RNDU);
        mpfr_log1p(L.lo(), L.lo(), MPFR_RNDD);
        mpfr_log1p(L.hi(), L.hi(), MPFR_RNDU);
        // r > 0 times L = ln(1 / r) of either sign (a share just above 1 makes it negative).
        mpfr_mul(term, mpfr_sgn(L.lo()) >= 0 ? r.lo() : r.hi(), L.lo(), MPFR_RNDD);
        mpfr_add(out.lo(), out.lo(), term, MPFR_RNDD);
        mpfr_mul(term, mpfr_sgn(L.hi()) >= 0 ? r.hi() : r.lo(), L.hi(), MPFR_RNDU);
        mpfr_add(out.hi(), out.hi(), term, MPFR_RNDU);
    }
    mpfr_clear(term);
    return out;
}

// ln(base) enclosed at prec bits.
Interval enclosed_log(unsigned long base, mpfr_prec_t prec) {
    Interval out(prec);
    mpfr_set_ui(out.lo(), base, MPFR_RNDN);  // exact: small bases
    mpfr_log(out.hi(), out.lo(), MPFR_RNDU);
    mpfr_log(out.lo(), out.lo(), MPFR_RNDD);
    return out;
}

// The float form, -sum r ln r from each share rounded once (ln(1 / r) as log1p((1 - r) / r)
// from the exact quotient past 1/2), with a bound on its error: every term is within 8 units
// of the last place and of one sign, so the sum is within 8 units of its size. Nothing where a
// term is negative (a share past 1) or the float range is left.
std::optional<std::pair<double, double>> float_entropy(std::span<const mpq_class> shares) {
    std::vector<double> terms;
    terms.reserve(shares.size());
    for (const mpq_class& share : shares) {
        if (sgn(share) <= 0) continue;
        if (mpq_cmp_ui(share.get_mpq_t(), 1, 1) > 0) return std::nullopt;
        const double r = qn::rational_to_double(share.get_num(), share.get_den());
        if (!(r >= DBL_MIN)) return std::nullopt;
        const double L = mpq_cmp_ui(share.get_mpq_t(), 1, 2) > 0
                             ? qn::libm::log1p(qn::rational_to_double(share.get_den() - share.get_num(), share.get_num()))
                             : -qn::libm::log(r);
        terms.push_back(r * L);
    }
    const double h = qn::fsum_of(terms);
    return std::pair{h, 0x1p-50 * h};
}

// The entropy exactly where every share is 1 / base^k: then each term is k / base^k, and the
// sum, a rational, may lie on a 12-digit midpoint that no enclosure can place on either side.
std::optional<mpq_class> rational_entropy(std::span<const mpq_class> shares, unsigned long base) {
    mpq_class h = 0;
    for (const mpq_class& share : shares) {
        if (sgn(share) <= 0) continue;
        if (share.get_num() != 1) return std::nullopt;
        mpz_class rest = share.get_den();
        unsigned long k = 0;
        while (rest > 1 && mpz_divisible_ui_p(rest.get_mpz_t(), base) != 0) {
            mpz_divexact_ui(rest.get_mpz_t(), rest.get_mpz_t(), base);
            ++k;
        }
        if (rest != 1) return std::nullopt;
        h += share * k;
    }
    return h;
}

}  // namespace

std::optional<double> float_twelve_digits(double x, double e) {
    // The decimal text is written and read back under the mode whose rounding the digits mean.
    const qn::libm::NearestRounding nearest;
    char lo[40], hi[40];
    std::snprintf(lo, sizeof lo, "%.11e", x - e);
    std::snprintf(hi, sizeof hi, "%.11e", x + e);
    if (std::strcmp(lo, hi) != 0) return std::nullopt;
    return std::strtod(lo, nullptr);
}

double entropy_of_shares(std::span<const mpq_class> shares, std::optional<unsigned long> base) {
    // Most tables settle in floats; ln(base) as a float is within half a unit of its last place.
    if (const auto f = float_entropy(shares)) {
        const double unit = base ? qn::libm::log(double(*base)) : 1.0;
        const double h = f->first / unit, e = f->second / unit + 0x1p-51 * std::fabs(h);
        if (std::isfinite(h) && (h == 0.0 || std::fabs(h) >= DBL_MIN))
            if (const std::optional<double> v = float_twelve_digits(h, e)) return *v;
    }
    if (base && *base >= 2)
        if (const std::optional<mpq_class> h = rational_entropy(shares, *base))
            if (const std::optional<double> v = twelve_digit_of(*h)) return *v;
    release_mpfr_caches_at_thread_exit();
    for (mpfr_prec_t prec = kFirstPrecision;; prec *= 2) {
        Interval h = enclosed_entropy(shares, prec);
        if (base) h = quotient(h, enclosed_log(*base, prec));
        if (const std::optional<double> v = twelve_digits(h)) return *v;
        if (prec >= kLastPrecision) return twelve_digits_of_midpoint(h);
    }
}

double entropy_of_shares_in_full(std::span<const mpq_class> shares, std::optional<unsigned long> base) {
    if (const auto f = float_entropy(shares)) {
        const double h = base ? f->first / qn::libm::log(double(*base)) : f->first;
        if (std::isfinite(h) && (h == 0.0 || std::fabs(h) >= DBL_MIN)) return h;
    }
    release_mpfr_caches_at_thread_exit();
    for (mpfr_prec_t prec = kFirstPrecision;; prec *= 2) {
        Interval h = enclosed_entropy(shares, prec);
        if (base) h = quotient(h, enclosed_log(*base, prec));
        const double lo = mpfr_get_d(h.lo(), MPFR_RNDN), hi = mpfr_get_d(h.hi(), MPFR_RNDN);
        if (lo == hi || prec >= kLastPrecision) return lo;
    }
}

double entropy_of_count_shares(std::span<const mpz_class> counts, std::optional<unsigned long> base) {
    mpz_class total = 0;
    for (const mpz_class& c : counts)
        if (sgn(c) > 0) total += c;
    thread_local std::vector<mpq_class> shares;
    shares.clear();
    for (const mpz_class& c : counts) {
        if (sgn(c) <= 0) continue;
        mpq_class& share = shares.emplace_back(c, total);
        share.canonicalize();
    }
    // The negated sum of its terms, -0.0 where every term is 0, as the runtime's sum gives.
    const double h = entropy_of_shares_in_full(shares, base);
    return h == 0.0 ? -0.0 : h;
}

}  // namespace dsml::kernels
