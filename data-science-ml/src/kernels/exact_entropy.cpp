#include "kernels/exact_entropy.h"

#include <mpfr.h>

#include "kernels/log_form.h"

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

}  // namespace

double entropy_of_shares(std::span<const mpq_class> shares, std::optional<unsigned long> base) {
    release_mpfr_caches_at_thread_exit();
    for (mpfr_prec_t prec = kFirstPrecision;; prec *= 2) {
        Interval h = enclosed_entropy(shares, prec);
        if (base) h = quotient(h, enclosed_log(*base, prec));
        if (const std::optional<double> v = twelve_digits(h)) return *v;
        if (prec >= kLastPrecision) return twelve_digits_of_midpoint(h);
    }
}

}  // namespace dsml::kernels
