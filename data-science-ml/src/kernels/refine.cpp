#include "kernels/refine.h"

#include "dsml/tidy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace dsml::kernels {

Working::Working(mpfr_prec_t precision) : precision_(precision) {
    mpfr_init2(value_, precision);
    mpfr_init2(size_, 64);
    mpfr_set_zero(value_, 1);
    mpfr_set_zero(size_, 1);
}

Working::~Working() {
    mpfr_clear(value_);
    mpfr_clear(size_);
}

void Working::add_size(mpfr_srcptr term) {
    if (mpfr_signbit(term)) mpfr_sub(size_, size_, term, MPFR_RNDU);
    else mpfr_add(size_, size_, term, MPFR_RNDU);
}

void Working::set_size(mpfr_srcptr size) { mpfr_abs(size_, size, MPFR_RNDU); }

void set_exact(mpfr_ptr out, const Dyadic& x) {
    const mpfr_prec_t bits = mpfr_prec_t(mpz_sizeinbase(x.m.get_mpz_t(), 2));
    if (bits > mpfr_get_prec(out)) mpfr_set_prec(out, bits);
    mpfr_set_z(out, x.m.get_mpz_t(), MPFR_RNDN);
    mpfr_mul_2si(out, out, x.e, MPFR_RNDN);
}

namespace {

// The float to give for a value known within bound of v, whose nearest float is nearest: that
// float when it rounds to the same 12 digits as every value the bound allows, else the float
// one step toward v (on v's side of the midpoint between), so the result writer rounds it as
// the value itself. Nothing while the bound still holds a midpoint: a finer precision decides.
std::optional<double> shown_side(mpfr_srcptr v, mpfr_srcptr bound, double nearest) {
    mpfr_t lo, hi;
    mpfr_inits2(mpfr_get_prec(v) + 64, lo, hi, static_cast<mpfr_ptr>(nullptr));
    mpfr_sub(lo, v, bound, MPFR_RNDD);
    mpfr_add(hi, v, bound, MPFR_RNDU);
    const std::optional<double> digits = twelve_digit_between(lo, hi);
    mpfr_clears(lo, hi, static_cast<mpfr_ptr>(nullptr));
    // Outside the normal floats the caller's own rules apply, as before; so just above the
    // smallest normal float, whose 12-digit decimal (2.2250738585e-308) lies below it.
    constexpr double kDecimalBelowNormal = 2.225073858505e-308;
    if (!digits) return std::isfinite(nearest) && std::fabs(nearest) >= kDecimalBelowNormal && std::fabs(nearest) <= DBL_MAX
                            ? std::nullopt
                            : std::optional<double>(nearest);
    if (twelve_digit_float(nearest) == *digits) return nearest;
    const double toward = std::nextafter(nearest, mpfr_cmp_d(v, nearest) > 0 ? HUGE_VAL : -HUGE_VAL);
    return twelve_digit_float(toward) == *digits ? toward : *digits;
}

}  // namespace

std::optional<Refined> judged_within(mpfr_srcptr value, mpfr_srcptr bound) {
    mpfr_t limit;
    mpfr_init2(limit, 64);
    std::optional<Refined> out;
    const Refined approx{mpfr_get_d(value, MPFR_RNDN), mpfr_sgn(value), Proof::Nothing};
    // Below the normal floats first (|value| + bound < DBL_MIN): digits proved there may
    // round to no float at all, or to 0.
    mpfr_abs(limit, value, MPFR_RNDU);
    mpfr_add(limit, limit, bound, MPFR_RNDU);
    if (mpfr_cmp_d(limit, DBL_MIN) < 0) {
        out = approx;
        out->proof = Proof::BelowNormal;
        if (!mpfr_zero_p(limit)) out->below = std::min(long(mpfr_get_exp(limit)), -1022L);
    } else {
        // 12 digits: the bound below 2^-56 of the value moves its float by an ulp at most.
        mpfr_abs(limit, value, MPFR_RNDD);
        mpfr_mul_2si(limit, limit, -56, MPFR_RNDD);
        if (!mpfr_zero_p(value) && mpfr_lessequal_p(bound, limit)) {
            // The nearest float within bound + 2^-51 of itself clear of every midpoint (the ends
            // themselves rounded): it shows the value's digits, as shown_side would find it.
            const double a = std::fabs(approx.value);
            const double reach = mpfr_get_d(bound, MPFR_RNDU) + std::ldexp(a, -51);
            if (a >= DBL_MIN && a <= DBL_MAX && !near_twelve_digit_tie(approx.value, reach)) {
                out = approx;
                out->proof = Proof::Digits;
            } else if (const std::optional<double> shown = shown_side(value, bound, approx.value)) {
                out = approx;
                out->value = *shown;
                out->proof = Proof::Digits;
            }
        }
    }
    mpfr_clear(limit);
    return out;
}

std::optional<Refined> judged(const Working& w) {
    mpfr_t bound;
    mpfr_init2(bound, 64);
    // bound = slack 2^-precision size, rounded up; a second-order term is inside the doubled slack.
    mpfr_mul_d(bound, w.size(), 2.0 * w.slack, MPFR_RNDU);
    mpfr_mul_2si(bound, bound, -long(w.precision()), MPFR_RNDU);
    // A term far below the floats (an exponential past MPFR's own range) may have become 0:
    // a floor under every bound, itself far below the normal floats, covers it.
    mpfr_t floor;
    mpfr_init2(floor, 64);
    mpfr_set_ui_2exp(floor, 1, -4096, MPFR_RNDU);
    mpfr_add(bound, bound, floor, MPFR_RNDU);
    std::optional<Refined> out = judged_within(w.value(), bound);
    mpfr_clears(bound, floor, static_cast<mpfr_ptr>(nullptr));
    return out;
}

bool vanishes(std::vector<Weighted> terms, Dyadic constant, Symmetry f) {
    mpz_class scratch;
    // Fold the sign of each argument into its weight (and the constant) where f allows it.
    std::vector<Weighted> kept;
    kept.reserve(terms.size());
    for (Weighted& t : terms) {
        if (t.weight.m == 0) continue;
        const int sign = sgn(t.argument.m);
        if (sign == 0) {
            // tanh 0 = 0, sigma(0) = 1/2, exp 0 = 1.
            if (f == Symmetry::Complement) {
                Dyadic half = t.weight;
                half.e -= 1;
                add_to(constant, half, 1, scratch);
            } else if (f == Symmetry::None) {
                add_to(constant, t.weight, 1, scratch);
            }
            continue;
        }
        if (sign < 0 && f != Symmetry::None) {
            mpz_neg(t.argument.m.get_mpz_t(), t.argument.m.get_mpz_t());
            // sigma(-a) = 1 - sigma(a)
            if (f == Symmetry::Complement) add_to(constant, t.weight, 1, scratch);
            mpz_neg(t.weight.m.get_mpz_t(), t.weight.m.get_mpz_t());
        }
        kept.push_back(std::move(t));
    }
    if (constant.m != 0) return false;
    std::sort(kept.begin(), kept.end(), [&scratch](const Weighted& a, const Weighted& b) {
        return compare(a.argument, b.argument, scratch) < 0;
    });
    for (std::size_t i = 0; i < kept.size();) {
        Dyadic group;
        std::size_t j = i;
        for (; j < kept.size() && compare(kept[j].argument, kept[i].argument, scratch) == 0; ++j)
            add_to(group, kept[j].weight, 1, scratch);
        if (group.m != 0) return false;
        i = j;
    }
    return true;
}

}  // namespace dsml::kernels
