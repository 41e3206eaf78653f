#include "procedures/regression.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/float_math.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

using kernels::float_power;

// log(a / b) for positive a and b; a quotient that leaves the normal floats (underflowing to
// 0, or overflowing) is taken as log a - log b instead, which stays finite and accurate.
Result<double> log_ratio(double a, double b) {
    const double q = a / b;
    if (std::isnormal(q) && std::isfinite(q)) return kernels::math_of("log", q);
    return TRY(kernels::math_of("log", a)) - TRY(kernels::math_of("log", b));
}

// Every value above 0 (strict) or at least 0; all of them are compared.
bool all_above_zero(const ValueVec& values, bool strict) {
    bool all = true;
    for (const PyValue& v : values) all = all && (strict ? 0.0 < v.float_value() : 0.0 <= v.float_value());
    return all;
}

// One unit deviance in float arithmetic, evaluated in the grouping of its formula; spread is
// set to the sum of its terms' sizes, against which the float rounding is measured.
Result<double> direct_deviance(double y, double mu, double p, double& spread) {
    // A square past the floats is an infinity, refused with the mean below.
    if (p == 0) {
        spread = 0.0;  // a rounded difference squared: no terms to cancel
        return (y - mu) * (y - mu);
    }
    if (p == 1) {
        const double t = 0 < y ? y * TRY(log_ratio(y, mu)) : 0.0;
        spread = 2 * (std::fabs(t) + std::fabs(y) + mu);
        return 2 * ((t - y) + mu);
    }
    if (p == 2) {
        const double log_term = TRY(log_ratio(mu, y));
        spread = 2 * (std::fabs(log_term) + y / mu + 1);
        return 2 * ((log_term + y / mu) - 1);
    }
    // std::max would take 0.0 over -0.0; the first of equal values stays, as max() does.
    const double a = TRY(float_power(y < 0.0 ? 0.0 : y, 2 - p));
    const double t1 = a / ((1 - p) * (2 - p));
    const double t2 = (y * TRY(float_power(mu, 1 - p))) / (1 - p);
    const double t3 = TRY(float_power(mu, 2 - p)) / (2 - p);
    spread = 2 * (std::fabs(t1) + std::fabs(t2) + std::fabs(t3));
    return 2 * ((t1 - t2) + t3);
}

// Powers of y and mu that leave the normal floats while the deviance need not: the pair is
// taken scaled by 2^-e, mu near 1, and its deviance, of degree 2 - p, scaled back (its spread
// then counts as unbounded).
Result<double> unit_deviance(double y, double mu, double p, double& spread) {
    if (p == 0 || p == 1 || p == 2) return direct_deviance(y, mu, p, spread);
    const double base = y < 0.0 ? 0.0 : y;
    const double a = qn::libm::pow(base, 2 - p), b = qn::libm::pow(mu, 1 - p), c = qn::libm::pow(mu, 2 - p);
    if ((std::isnormal(a) || (base == 0.0 && a == 0.0)) && std::isnormal(b) && std::isnormal(c))
        return direct_deviance(y, mu, p, spread);
    int e = 0;
    std::frexp(mu, &e);
    const double scaled = TRY(direct_deviance(std::ldexp(y, -e), std::ldexp(mu, -e), p, spread));
    spread = INFINITY;
    const double f = double(e) * (2 - p);
    const double whole = std::floor(f);
    return std::ldexp(scaled * qn::libm::exp2(f - whole), int(std::clamp(whole, -4000.0, 4000.0)));
}

// The unit deviance of close y and mu (power at least 1) without cancelling terms. With
// t = log(mu / y), a = 1 - p and b = 2 - p (b - a = 1), it is 2 y^b t^2 S where
// S = sum_k c_k t^k / (k + 2)!, c_k t^k = sum_i (bt)^i (at)^(k-i): while |at| and |bt| are at most
// 1 each term is at most (k + 1) / (k + 2)! and S at least 1 / (2e), so the sum keeps every digit.
// Nothing when the pair is outside that range or the result is no normal float.
std::optional<double> close_pair_deviance(double y, double mu, double p) {
    if (!(p >= 1) || !(0 < y)) return std::nullopt;
    const Result<double> t_or = kernels::math_of("log1p", (mu - y) / y);
    if (!t_or) return std::nullopt;
    const double t = t_or.value(), at = (1 - p) * t, bt = (2 - p) * t;
    if (!(std::fabs(at) <= 1 && std::fabs(bt) <= 1)) return std::nullopt;
    double c = 1.0, at_k = 1.0, factorial = 2.0, S = 0.5;
    for (int k = 1; k <= 24; ++k) {
        at_k *= at;
        c = bt * c + at_k;
        factorial *= k + 2;
        S += c / factorial;
    }
    const Result<double> yb = kernels::float_power(y, 2 - p);
    if (!yb) return std::nullopt;
    const double d = 2 * yb.value() * (t * t) * S;
    if (!std::isnormal(d) || !std::isnormal(yb.value())) return std::nullopt;
    return d;
}

// The unit deviance from the exact y and mu at the given bits, added to sum: its terms cancel to
// (y - mu)^2 mu^-p, so floats near each other keep no digit in float arithmetic. False when a
// power leaves even MPFR's exponent range; sum is then untouched. size gains the sizes of its
// terms (a logarithm's argument's rounding counted as a term of y, or of 1): the error is at most
// 16 2^-bits of them.
constexpr mpfr_prec_t kBits = 320;

bool add_precise_deviance(mpfr_t sum, double y, double mu, double p, mpfr_prec_t bits, mpfr_ptr size) {
    if (y == mu) return true;  // every form is 0 exactly; the wide terms would leave a residue
    mpfr_t a, b, c, w, t;
    mpfr_inits2(bits, a, b, t, static_cast<mpfr_ptr>(nullptr));
    // 1 - p and 2 - p exactly, whatever p's exponent.
    mpfr_inits2(std::max<mpfr_prec_t>(bits, 1100), c, w, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(t, 1);
    mpfr_clear_flags();
    if (p == 0) {
        mpfr_set_d(a, y, MPFR_RNDN);
        mpfr_sub_d(a, a, mu, MPFR_RNDN);
        mpfr_sqr(a, a, MPFR_RNDN);
        mpfr_set(t, a, MPFR_RNDU);
    } else if (p == 1) {
        // y log(y / mu) - y + mu, the log term 0 at y = 0
        mpfr_set_d(a, mu, MPFR_RNDN);
        mpfr_sub_d(a, a, y, MPFR_RNDN);
        if (0 < y) {
            mpfr_set_d(b, y, MPFR_RNDN);
            mpfr_div_d(b, b, mu, MPFR_RNDN);
            mpfr_log(b, b, MPFR_RNDN);
            mpfr_mul_d(b, b, y, MPFR_RNDN);
            mpfr_abs(t, b, MPFR_RNDU);
            mpfr_add_d(t, t, 2 * y, MPFR_RNDU);
            mpfr_add(a, a, b, MPFR_RNDN);
        }
        mpfr_add_d(t, t, y + mu, MPFR_RNDU);
    } else if (p == 2) {
        // log(mu / y) + y / mu - 1
        mpfr_set_d(a, mu, MPFR_RNDN);
        mpfr_div_d(a, a, y, MPFR_RNDN);
        mpfr_log(a, a, MPFR_RNDN);
        mpfr_set_d(b, y, MPFR_RNDN);
        mpfr_div_d(b, b, mu, MPFR_RNDN);
        mpfr_abs(t, a, MPFR_RNDU);
        mpfr_add(t, t, b, MPFR_RNDU);
        mpfr_add_ui(t, t, 2, MPFR_RNDU);
        mpfr_add(a, a, b, MPFR_RNDN);
        mpfr_sub_ui(a, a, 1, MPFR_RNDN);
    } else {
        // y^(2-p) / ((1-p)(2-p)) - y mu^(1-p) / (1-p) + mu^(2-p) / (2-p)
        mpfr_set_d(w, 1, MPFR_RNDN);
        mpfr_sub_d(w, w, p, MPFR_RNDN);  // 1 - p
        mpfr_set_d(c, 2, MPFR_RNDN);
        mpfr_sub_d(c, c, p, MPFR_RNDN);  // 2 - p
        mpfr_set_d(a, y, MPFR_RNDN);
        mpfr_pow(a, a, c, MPFR_RNDN);
        mpfr_div(a, a, w, MPFR_RNDN);
        mpfr_div(a, a, c, MPFR_RNDN);
        mpfr_abs(t, a, MPFR_RNDU);
        mpfr_set_d(b, mu, MPFR_RNDN);
        mpfr_pow(b, b, w, MPFR_RNDN);
        mpfr_mul_d(b, b, y, MPFR_RNDN);
        mpfr_div(b, b, w, MPFR_RNDN);
        mpfr_sub(a, a, b, MPFR_RNDN);
        mpfr_abs(b, b, MPFR_RNDU);
        mpfr_add(t, t, b, MPFR_RNDU);
        mpfr_set_d(b, mu, MPFR_RNDN);
        mpfr_pow(b, b, c, MPFR_RNDN);
        mpfr_div(b, b, c, MPFR_RNDN);
        mpfr_abs(c, b, MPFR_RNDU);
        mpfr_add(t, t, c, MPFR_RNDU);
        mpfr_add(a, a, b, MPFR_RNDN);
    }
    const bool kept = !mpfr_overflow_p() && !mpfr_underflow_p() && !mpfr_nanflag_p();
    if (kept) {
        if (p != 0) {
            // the square alone for the normal case
            mpfr_mul_2ui(a, a, 1, MPFR_RNDN);
            mpfr_mul_2ui(t, t, 1, MPFR_RNDU);
        }
        mpfr_add(sum, sum, a, MPFR_RNDN);
        mpfr_add(size, size, t, MPFR_RNDU);
    }
    mpfr_clears(a, b, c, w, t, static_cast<mpfr_ptr>(nullptr));
    return kept;
}

}  // namespace

PyResult ml_tweedie_deviance(PyValue y_true, PyValue y_pred, PyValue power) {
    // Two vectors of finite values, of one length, and a finite power.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 1));
    TRY(check_finite("power", new_tuple({power})));
    const double p = TRY(to_f64(power));
    // Only the normal case below 1: between 0 and 1 no Tweedie distribution exists.
    TRY(require(p == 0 || 1 <= p, "power must be 0 (normal) or at least 1 (1 Poisson, 2 gamma, 3 inverse Gaussian)"));
    // The values the power's distribution allows; every comparison is made.
    const ValueVec& ys = t_floats.list().items;
    const ValueVec& mus = q_floats.list().items;
    if (0 < p) {
        TRY(kernels::take_steps(mus.size()));
        TRY(require(all_above_zero(mus, true), "predictions must be positive for power > 0"));
    }
    if (1 <= p && p < 2) {
        TRY(kernels::take_steps(ys.size()));
        TRY(require(all_above_zero(ys, false), "true values must be non-negative for 1 <= power < 2"));
    }
    if (2 <= p) {
        TRY(kernels::take_steps(ys.size()));
        TRY(require(all_above_zero(ys, true), "true values must be positive for power >= 2"));
    }
    // One unit deviance per pair, summed and averaged at kBits and rounded once. A float form
    // whose terms cancel to below 2^-10 of their sizes (values near each other) would lose
    // digits past the twelfth: it is taken at kBits instead, unless a power there leaves even
    // MPFR's exponents.
    // error bounds what the float forms add to the sum: 8 units of the last place of a kept
    // form's spread (each term's power, product and quotient, and the two sums, rounded once),
    // 16 of a close pair's series (its logarithm squared, the power and the products), 16 2^-bits
    // of a precise pair's terms.
    mpfr_t sum, size;
    mpfr_init2(sum, kBits);
    mpfr_set_ui(sum, 0, MPFR_RNDN);
    mpfr_init2(size, 64);
    double error = 0.0;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double y = ys[i].float_value(), mu = mus[i].float_value();
        if (y == mu) continue;  // 0 exactly, whatever the rounding of the terms
        double spread = INFINITY;
        const Result<double> unit = unit_deviance(y, mu, p, spread);
        const bool kept = unit && std::isfinite(unit.value()) && std::ldexp(std::fabs(unit.value()), 10) >= spread;
        // The bits the cancellation takes, past 53 and a margin; all of kBits where the float
        // form is too near its rounding to tell.
        mpfr_prec_t bits = kBits;
        // A spread of 0 (the normal case has no terms) has no exponent to take.
        if (unit && std::isfinite(spread) && spread > 0.0 && std::isfinite(unit.value()) && unit.value() != 0.0) {
            const long lost = long(std::ilogb(spread)) - long(std::ilogb(unit.value()));
            if (lost < 40) bits = 128 + mpfr_prec_t(std::max(0L, lost));
        }
        if (!kept) {
            if (const std::optional<double> close = close_pair_deviance(y, mu, p)) {
                mpfr_add_d(sum, sum, *close, MPFR_RNDN);
                error += std::ldexp(*close, -48);
                continue;
            }
            mpfr_set_zero(size, 1);
            if (add_precise_deviance(sum, y, mu, p, bits, size)) {
                error += std::ldexp(mpfr_get_d(size, MPFR_RNDU), 4 - int(bits));
                continue;
            }
        }
        if (!unit) {
            mpfr_clears(sum, size, static_cast<mpfr_ptr>(nullptr));
            return unit.error();
        }
        mpfr_add_d(sum, sum, unit.value(), MPFR_RNDN);
        error += kept && spread > 0.0 ? std::ldexp(spread, -50) : kept ? std::ldexp(std::fabs(unit.value()), -50) : INFINITY;
    }
    mpfr_div_ui(sum, sum, static_cast<unsigned long>(ys.size()), MPFR_RNDN);
    double mean = mpfr_get_d(sum, MPFR_RNDN);
    mpfr_clears(sum, size, static_cast<mpfr_ptr>(nullptr));
    TRY(kernels::take_steps(9 * ys.size() + 1));  // at most nine operations per pair, one division
    // The deviance scales with the values (degree 2 - power): one no normal float holds is refused.
    bool any_gap = false;
    for (std::size_t i = 0; i < ys.size(); ++i) any_gap = any_gap || ys[i].float_value() != mus[i].float_value();
    const std::string_view blamed = kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}});
    if (any_gap && kernels::leaves_floats(py_float(mean == 0.0 ? DBL_MIN / 2 : mean))) return outside_range(blamed);
    // The mean within the float forms' error and a rounding of its own; near a 12-digit midpoint
    // every pair is taken from its exact values: a rational mean exactly, the others refined until
    // the digits are proved. Each unit deviance is at least 0, so the mean's
    // size is its terms' sizes over n.
    const FloatBound bound{0x1p-52, error / double(ys.size()), [&](std::size_t) -> Result<double> {
                               // Rational means: squares, and Poisson terms 2 mu where y is 0 (0 where y = mu).
                               bool rational = p == 0 || p == 1;
                               for (std::size_t i = 0; i < ys.size() && p == 1; ++i)
                                   rational = rational && (ys[i].float_value() == 0.0 || ys[i].float_value() == mus[i].float_value());
                               if (rational) {
                                   mpq_class total;
                                   for (std::size_t i = 0; i < ys.size(); ++i) {
                                       const mpq_class y(ys[i].float_value()), mu(mus[i].float_value());
                                       if (p == 0) total += (y - mu) * (y - mu);
                                       else if (y == 0) total += 2 * mu;
                                   }
                                   total /= static_cast<unsigned long>(ys.size());
                                   return twelve_digit_of(total).value_or(mean);
                               }
                               bool all = true;
                               const kernels::Refined refined = kernels::refine([&](kernels::Working& w) {
                                   mpfr_t terms;
                                   mpfr_init2(terms, 64);
                                   mpfr_set_zero(terms, 1);
                                   for (std::size_t i = 0; i < ys.size(); ++i)
                                       all = add_precise_deviance(w.value(), ys[i].float_value(), mus[i].float_value(), p,
                                                                  w.precision(), terms) && all;
                                   w.set_size(terms);
                                   kernels::divide_by(w, static_cast<unsigned long>(ys.size()));
                                   w.slack = double(ys.size()) + 16.0;
                                   mpfr_clear(terms);
                               });
                               if (!all || refined.proof != kernels::Proof::Digits) return outside_range(blamed);
                               return refined.value;
                           }};
    return tidy_result(named_results({{"deviance", py_float(mean)}}), {{"deviance", bound}});
}

}  // namespace dsml
