#include <cfloat>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::is_whole_kind;

PyResult ml_step_lr_schedule(PyValue lr0, PyValue step_size, PyValue gamma, PyValue epoch) {
    TRY(check_finite("lr0", new_tuple({lr0})));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(require(TRY(py_lt(py_int(0), lr0)) && TRY(py_lt(py_int(0), gamma)) && TRY(py_le(gamma, py_int(1))),
                "need lr0 > 0 and 0 < gamma <= 1"));
    const bool steps = is_whole_kind(step_size) && TRY(py_le(py_int(1), step_size)) && is_whole_kind(epoch) &&
                       TRY(py_le(py_int(0), epoch)) && TRY(py_le(epoch, py_int(1000)));
    TRY(require(steps, "step_size >= 1 and 0 <= epoch <= 1000 (whole numbers)"));

    const PyValue decays = TRY(py_floordiv(epoch, step_size));
    // lr0 gamma^n as (l g^n) 2^(a + b n) with l, g in [0.5, 1): g^n stays normal for n <= 1000,
    // so a rate below the normal floats is refused instead of shown as 0.0 or a few digits.
    const std::int64_t n = TRY(to_i64(decays));
    TRY(kernels::take_steps(1));  // the one product
    int a = 0, b = 0;
    const double l = std::frexp(TRY(to_f64(lr0)), &a), g = std::frexp(TRY(to_f64(gamma)), &b);
    const double rate = std::ldexp(l * qn::libm::pow(g, double(n)), int(a + b * n));
    // lr0 and gamma are positive: so is the rate, whatever its float. A rate below the normal
    // floats by more than pow's error is shown as 0 beside the count of decays; one at their edge
    // is refused. No decay leaves lr0 alone to blame.
    const std::string_view blamed = n == 0 ? std::string_view("lr0") : kernels::blamed_input({{"gamma", gamma}, {"lr0", lr0}});
    if (!(rate >= DBL_MIN) && !(rate < DBL_MIN * (1 - 0x1p-40))) return outside_range(blamed);
    const PyValue lr = py_float(kernels::marked_if_below(rate, 1));
    // pow within an ulp and the product's rounding: near a 12-digit midpoint the digit comes
    // from lr0 gamma^n exactly.
    const FloatBound power{0x1p-50, 0.0, [&](std::size_t) -> Result<double> {
                               kernels::Dyadic start = kernels::dyadic_of(TRY(to_f64(lr0))), factor = kernels::dyadic_of(TRY(to_f64(gamma)));
                               mpz_pow_ui(factor.m.get_mpz_t(), factor.m.get_mpz_t(), static_cast<unsigned long>(n));
                               factor.e *= long(n);
                               kernels::Dyadic product;
                               kernels::product_of(product, start, factor);
                               return twelve_digit_of(kernels::to_rational(product)).value_or(rate);
                           }};
    return tidy_result(TRY(kernels::shown_or_refused({{"lr", lr, blamed}, {"decays", decays, blamed}})), {{"lr", power}});
}

}  // namespace dsml
