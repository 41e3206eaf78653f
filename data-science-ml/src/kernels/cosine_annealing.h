// The half cosine shared by the cosine schedules, in floats with one rounding per
// operation in this order: the grouping fixes the float result.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <optional>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
#include "qn/base/rational_double.h"
#include "qn/py/arith.h"
#include "qn/py/math_module.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// eta_min + ((lr_max - eta_min) (1 + cos((pi t) / T))) / 2, with 1 + cos(pi t / T) taken as
// 2 sin^2(pi (T - t) / 2T): near the end of the schedule the cosine rounds near -1 and 1 plus
// it would keep few digits of the small factor. The 2 and the halving cancel: they would round
// nothing but overflow twice lr_max past the largest float.
inline qn::PyResult cosine_annealing(const qn::PyValue& lr_max, const qn::PyValue& eta_min, const qn::PyValue& t,
                                     const qn::PyValue& T) {
    using namespace qn;
    const PyValue d = TRY(py_sub(lr_max, eta_min));
    const PyValue left = TRY(py_sub(T, t));
    const PyValue b = TRY(py_truediv(TRY(py_mul(py_float(3.141592653589793), left)), TRY(py_mul(py_int(2), T))));
    const PyValue s = TRY(math_function("sin", b));
    return py_add(eta_min, TRY(py_mul(d, TRY(py_mul(s, s)))));
}

// eta_min + (lr_max - eta_min) sin^2(pi (T - t) / 2T) at out's precision, every step rounded
// once; MPFR's exponent range holds it where no float does.
inline void cosine_rate_into(mpfr_ptr out, double lr_max, double eta_min, long t, long T) {
    mpfr_t x, d;
    mpfr_inits2(mpfr_get_prec(out), x, d, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(x, MPFR_RNDN);
    mpfr_mul_ui(x, x, static_cast<unsigned long>(T - t), MPFR_RNDN);
    mpfr_div_ui(x, x, static_cast<unsigned long>(2 * T), MPFR_RNDN);
    mpfr_sin(x, x, MPFR_RNDN);
    mpfr_sqr(x, x, MPFR_RNDN);
    mpfr_set_d(d, lr_max, MPFR_RNDN);
    mpfr_sub_d(d, d, eta_min, MPFR_RNDN);
    mpfr_mul(x, x, d, MPFR_RNDN);
    mpfr_add_d(out, x, eta_min, MPFR_RNDN);
    mpfr_clears(x, d, static_cast<mpfr_ptr>(nullptr));
}

// floor(log10) of the rate before the end, for one below the normal floats: the reply then has
// nothing normal to show and is refused as effectively zero, sized by this.
inline std::optional<long> cosine_annealing_magnitude(double lr_max, double eta_min, long t, long T) {
    mpfr_t r;
    mpfr_init2(r, 128);
    cosine_rate_into(r, lr_max, eta_min, t, T);
    const std::optional<long> m = decimal_magnitude(r);
    mpfr_clear(r);
    return m;
}

// The rate's error: (pi t') / 2T within three roundings (pi's float among them), which move
// sin by no more (x cot x <= 1) plus its own ulp; the square, the difference, the product and the
// last sum (of two terms >= 0) one each: 13 units of 2^-53, taken as 2^-47. Near a 12-digit
// midpoint the digit comes from the exact inputs: sin^2 of pi (T - t) / 2T is rational only at
// 1/6, 1/4, 1/3 and 1/2 of pi, where the rate is exact; elsewhere it is refined. The integers are
// at most 1000.
inline FloatBound cosine_annealing_bound(double lr_max, double eta_min, long t, long T, std::string_view blamed) {
    return FloatBound{0x1p-47, 0.0, [=](std::size_t) -> qn::Result<double> {
                          // (T - t) / 2T in lowest terms, and sin^2 of pi times it where rational.
                          mpq_class r(T - t, 2 * T);
                          r.canonicalize();
                          std::optional<mpq_class> square;
                          if (r == mpq_class(1, 6)) square = mpq_class(1, 4);
                          else if (r == mpq_class(1, 4)) square = mpq_class(1, 2);
                          else if (r == mpq_class(1, 3)) square = mpq_class(3, 4);
                          else if (r == mpq_class(1, 2)) square = mpq_class(1);
                          if (square) {
                              const mpq_class low(eta_min), high(lr_max);
                              const mpq_class q = low + (high - low) * *square;
                              if (const std::optional<double> x = twelve_digit_of(q)) return *x;
                              return qn::rational_to_double(q.get_num(), q.get_den());
                          }
                          const Refined refined = refine([&](Working& w) {
                              cosine_rate_into(w.value(), lr_max, eta_min, t, T);
                              // Every term >= 0: the value is its own size.
                              w.add_size(w.value());
                              w.slack = 16.0;
                          });
                          if (refined.proof != Proof::Digits) return outside_range(blamed);
                          return refined.value;
                      }};
}

}  // namespace dsml::kernels
