#include "kernels/mean_log_digits.h"

#include <mpfr.h>

#include "dsml/tidy.h"
#include "kernels/refine.h"

namespace dsml::kernels {

namespace {

// ln q, or ln(1 - q), rounded in the direction given (1 - q exact at the working precision).
void log_of(mpfr_ptr out, double q, bool complement, mpfr_rnd_t direction) {
    mpfr_set_d(out, q, MPFR_RNDN);
    if (complement) {
        mpfr_neg(out, out, MPFR_RNDN);
        mpfr_log1p(out, out, direction);
    } else {
        mpfr_log(out, out, direction);
    }
}

}  // namespace

MeanLogDigits mean_negative_log_digits(std::span<const double> q, const std::vector<bool>& complement) {
    MeanLogDigits out;
    const long n = long(q.size());
    if (n == 0) return out;
    for (mpfr_prec_t bits = 128; bits <= kRefineCap && !(out.loss && out.bits && out.perplexity); bits *= 2) {
        mpfr_t lo, hi, term, ln2;
        mpfr_inits2(bits, lo, hi, term, ln2, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_zero(lo, 1);
        mpfr_set_zero(hi, 1);
        // [lo, hi] holds -sum of the logs, every rounding directed outward.
        for (std::size_t i = 0; i < q.size(); ++i) {
            const bool c = !complement.empty() && complement[i];
            log_of(term, q[i], c, MPFR_RNDU);
            mpfr_sub(lo, lo, term, MPFR_RNDD);
            log_of(term, q[i], c, MPFR_RNDD);
            mpfr_sub(hi, hi, term, MPFR_RNDU);
        }
        mpfr_div_si(lo, lo, n, MPFR_RNDD);
        mpfr_div_si(hi, hi, n, MPFR_RNDU);
        if (mpfr_zero_p(lo) && mpfr_zero_p(hi)) {
            // Every log is 0: the loss is 0 and the perplexity 1, exactly.
            out = {0.0, 0.0, 1.0};
        } else {
            if (!out.loss) out.loss = twelve_digit_between(lo, hi);
            if (!out.bits) {
                // Over ln 2 rounded the other way at each end.
                mpfr_t b_lo, b_hi;
                mpfr_inits2(bits, b_lo, b_hi, static_cast<mpfr_ptr>(nullptr));
                mpfr_const_log2(ln2, MPFR_RNDU);
                mpfr_div(b_lo, lo, ln2, MPFR_RNDD);
                mpfr_const_log2(ln2, MPFR_RNDD);
                mpfr_div(b_hi, hi, ln2, MPFR_RNDU);
                out.bits = twelve_digit_between(b_lo, b_hi);
                mpfr_clears(b_lo, b_hi, static_cast<mpfr_ptr>(nullptr));
            }
            mpfr_exp(lo, lo, MPFR_RNDD);
            mpfr_exp(hi, hi, MPFR_RNDU);
            if (!out.perplexity) out.perplexity = twelve_digit_between(lo, hi);
        }
        mpfr_clears(lo, hi, term, ln2, static_cast<mpfr_ptr>(nullptr));
    }
    return out;
}

}  // namespace dsml::kernels
