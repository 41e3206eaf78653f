#include "kernels/mean_log_digits.h"

#include <mpfr.h>

#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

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

// What the float form proves. Each -ln q_i (or -ln(1 - q_i), 1 - q_i formed exactly by log1p of
// -q_i) is musl's, within an ulp, so within u = 2^-52 of itself; every term has one sign, so
// their sum is within u of the exact sum before its own rounding (u), and the division by n adds
// u more: the mean within 3u of itself, taken 1/8 larger. Bits divide by ln 2 rounded (u/2) and
// round once more; the perplexity's exponent carries the mean's absolute error, exp adds an ulp.
MeanLogDigits float_digits(std::span<const double> q, const std::vector<bool>& complement) {
    MeanLogDigits out;
    std::vector<double> terms;
    terms.reserve(q.size());
    for (std::size_t i = 0; i < q.size(); ++i)
        terms.push_back(!complement.empty() && complement[i] ? -qn::libm::log1p(-q[i]) : -qn::libm::log(q[i]));
    const double mean = qn::fsum_of(terms) / double(q.size());
    if (!well_inside(mean)) return out;
    if (!near_twelve_digit_tie(mean, kMeanLogError * mean)) out.loss = twelve_digit_float(mean);
    const double bits = mean / 0x1.62e42fefa39efp-1;
    if (well_inside(bits) && !near_twelve_digit_tie(bits, bits * kMeanLogBitsError)) out.bits = twelve_digit_float(bits);
    const double perplexity = qn::libm::exp(mean);
    if (well_inside(perplexity) && !near_twelve_digit_tie(perplexity, perplexity * perplexity_error(mean)))
        out.perplexity = twelve_digit_float(perplexity);
    return out;
}

}  // namespace

FloatBound decided_or_refused(double relative, std::optional<double> decided, std::string_view name) {
    return FloatBound{relative, 0.0, [decided, name](std::size_t) -> qn::Result<double> {
                          if (decided) return *decided;
                          return outside_range(name);
                      }};
}

MeanLogDigits mean_negative_log_digits(std::span<const double> q, const std::vector<bool>& complement, bool perplexity) {
    const long n = long(q.size());
    if (n == 0) return {};
    // The float form first; the directed intervals below only for what it leaves unproved.
    MeanLogDigits out = float_digits(q, complement);
    // A perplexity nobody shows is not refined.
    if (!perplexity && !out.perplexity) out.perplexity = 0.0;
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
