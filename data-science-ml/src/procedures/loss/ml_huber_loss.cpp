#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/base/rational_double.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

PyResult ml_huber_loss(PyValue y_true, PyValue y_pred, PyValue delta) {
    // Two vectors of one length, then a positive finite delta, taken exactly.
    const auto [yt, yp] = TRY(check_pair(y_true, y_pred, 1));
    TRY(check_finite("delta", new_tuple({delta})));
    TRY(require(TRY(py_lt(py_int(0), delta)), "delta must be positive"));
    const Dyadic d = *kernels::dyadic_of(delta);  // a finite float or a whole number
    TRY(kernels::take_steps(2));                  // delta / 2 and delta^2
    const PyValue m = TRY(py_mul(delta, delta));
    // m x^2 below multiplies by m's float; a whole m beyond the floats cannot be converted.
    const Result<double> m_float = to_f64(m);

    // Exact Huber terms (|r| = delta is quadratic): r^2 / 2 summed over the small residuals,
    // delta (|r| - delta / 2) over the others. Pseudo-Huber in the form
    // delta^2 x^2 / (sqrt(1 + x^2) + 1), which never subtracts nearly equal numbers, with
    // x^2 = r^2 / delta^2 rounded once to a float.
    const ValueVec& ts = yt.list().items;
    const ValueVec& ps = yp.list().items;
    const std::size_t n = ts.size();
    Dyadic t, p, r, r2, quotient, quadratic, beyond;
    mpz_class d2, rem, scratch;
    mpz_mul(d2.get_mpz_t(), d.m.get_mpz_t(), d.m.get_mpz_t());
    std::vector<double> pseudo_terms(n);
    std::uint64_t steps = 0, linear = 0;
    for (std::size_t i = 0; i < n; ++i) {
        kernels::set_dyadic(t, ts[i].float_value());
        kernels::set_dyadic(p, ps[i].float_value());
        kernels::sum_of(r, t, p, -1, scratch);
        kernels::product_of(r2, r, r);
        mpz_abs(r.m.get_mpz_t(), r.m.get_mpz_t());
        const bool small = kernels::compare(r, d, scratch) <= 0;
        if (small) {
            kernels::add_to(quadratic, r2, 1, scratch);
        } else {
            kernels::add_to(beyond, r, 1, scratch);
            ++linear;
        }
        // A difference, a square, the comparison and the term's one or two operations, then
        // the division and the addition of x^2.
        steps += small ? 6 : 7;
        if (!m_float) {
            // The first term's denominator is added, then its product refuses.
            TRY(kernels::take_steps(steps + 2));
            return m_float.error();
        }
        // r^2 / delta^2 = (r2.m / d2) 2^(r2.e - 2 d.e), its quotient taken to 55 bits or more
        // with a sticky bit for the remainder, then rounded once.
        double x2 = 0.0;
        if (r2.m != 0) {
            const long k = 55 - long(mpz_sizeinbase(r2.m.get_mpz_t(), 2)) + long(mpz_sizeinbase(d2.get_mpz_t(), 2));
            const mpz_ptr q = quotient.m.get_mpz_t();
            if (k >= 0) {
                mpz_mul_2exp(scratch.get_mpz_t(), r2.m.get_mpz_t(), mp_bitcnt_t(k));
                mpz_tdiv_qr(q, rem.get_mpz_t(), scratch.get_mpz_t(), d2.get_mpz_t());
            } else {
                mpz_mul_2exp(scratch.get_mpz_t(), d2.get_mpz_t(), mp_bitcnt_t(-k));
                mpz_tdiv_qr(q, rem.get_mpz_t(), r2.m.get_mpz_t(), scratch.get_mpz_t());
            }
            // At least two bits below the kept 53: a set lowest bit rounds as the remainder does.
            if (rem != 0) mpz_setbit(q, 0);
            quotient.e = r2.e - 2 * d.e - k;
            x2 = kernels::to_double(quotient);
        }
        const double root = std::sqrt(1.0 + x2);
        if (std::isfinite(m_float.value()) && std::isnormal(x2)) {
            pseudo_terms[i] = (m_float.value() * x2) / (root + 1.0);
        } else if (std::isinf(x2)) {
            // |r| / delta past the floats: the term is delta (|r| - delta) to far below rounding.
            const double size = kernels::to_double(r), width = kernels::to_double(d);
            pseudo_terms[i] = width * (size - width);
        } else {
            // delta^2 or x^2 left the normal floats: delta^2 x^2 is r^2, taken as |r| |r|.
            const double size = kernels::to_double(r);
            pseudo_terms[i] = size * (size / (root + 1.0));
        }
        steps += 3;  // the product, the addition and the division of the term
    }

    // Exact means of the piecewise terms; the float mean of the pseudo-Huber terms.
    TRY(kernels::take_steps(steps + n + 3));  // the sum's additions and three divisions
    // The terms' sum: quadratic / 2 + delta beyond - linear delta^2 / 2.
    Dyadic d_beyond, half_squares;
    kernels::product_of(d_beyond, d, beyond);
    kernels::product_of(half_squares, d, d);
    half_squares.m *= linear;
    --half_squares.e;
    --quadratic.e;
    kernels::add_to(quadratic, d_beyond, 1, scratch);
    kernels::add_to(quadratic, half_squares, -1, scratch);
    const mpq_class huber = kernels::to_rational(quadratic) / n;
    const mpq_class smooth_l1 = huber / kernels::to_rational(d);
    // All three scale with the inputs: one past the floats is refused; one below the normal
    // floats is shown as 0 beside a normal one. Pseudo-Huber is at most Huber, so it is below
    // them wherever Huber is; its float form has no bound below them elsewhere. Huber and
    // pseudo-Huber depend on delta only where a residual exceeds it, so a refusal for them names
    // delta only then; smooth L1 divides by it.
    const std::string_view all = kernels::blamed_input({{"y_true", yt}, {"y_pred", yp}, {"delta", delta}});
    const std::string_view blamed = linear > 0 ? all : kernels::blamed_input({{"y_true", yt}, {"y_pred", yp}});
    const double pseudo = abs(huber) < mpq_class(DBL_MIN)
                              ? kernels::marked_if_below(0.0, sgn(huber))
                              : TRY(kernels::normal_or_refused(fsum_of(pseudo_terms) / double(n), sgn(huber) != 0, blamed));
    // Each pseudo-Huber term is of one sign, within about 9 roundings of itself (x^2, 1 + x^2, the
    // root, delta^2, the product, the sum and the quotient) or an absolute 2^-1074 where it fell
    // below the normal floats; the sum and the mean one each: within 2^-48 of the mean. Near a
    // 12-digit midpoint the mean of r^2 / (sqrt(1 + r^2 / delta^2) + 1) is refined from the exact
    // residuals.
    const FloatBound pseudo_bound{0x1p-48, double(n) * 0x1p-1074, [&](std::size_t) -> Result<double> {
                                      const kernels::Refined refined = kernels::refine([&](kernels::Working& w) {
                                          const mpfr_prec_t bits = w.precision();
                                          mpfr_t width, term, x2;
                                          mpfr_inits2(bits, width, term, x2, static_cast<mpfr_ptr>(nullptr));
                                          kernels::set_exact(width, d);
                                          mpfr_sqr(width, width, MPFR_RNDN);
                                          Dyadic truth, guess, residual;
                                          mpz_class work;
                                          for (std::size_t i = 0; i < n; ++i) {
                                              // r^2, r = t - p exactly
                                              if (ts[i].float_value() == ps[i].float_value()) continue;
                                              kernels::set_dyadic(truth, ts[i].float_value());
                                              kernels::set_dyadic(guess, ps[i].float_value());
                                              kernels::sum_of(residual, truth, guess, -1, work);
                                              kernels::set_exact(term, residual);
                                              mpfr_sqr(term, term, MPFR_RNDN);
                                              mpfr_div(x2, term, width, MPFR_RNDN);
                                              mpfr_add_ui(x2, x2, 1, MPFR_RNDN);
                                              mpfr_sqrt(x2, x2, MPFR_RNDN);
                                              mpfr_add_ui(x2, x2, 1, MPFR_RNDN);
                                              mpfr_div(term, term, x2, MPFR_RNDN);
                                              w.add_size(term);
                                              mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
                                          }
                                          kernels::divide_by(w, static_cast<unsigned long>(n));
                                          w.slack = double(n) + 16.0;
                                          mpfr_clears(width, term, x2, static_cast<mpfr_ptr>(nullptr));
                                      });
                                      if (refined.proof != kernels::Proof::Digits) return outside_range(blamed);
                                      return refined.value;
                                  }};
    return tidy_result(TRY(kernels::shown_or_refused({{"huber", new_fraction(huber), blamed},
                                                      {"smooth_l1", new_fraction(smooth_l1), all},
                                                      {"pseudo_huber", py_float(pseudo), blamed}})),
                       {{"pseudo_huber", pseudo_bound}});
}

}  // namespace dsml
