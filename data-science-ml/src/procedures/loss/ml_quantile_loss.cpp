#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

PyResult ml_quantile_loss(PyValue y_true, PyValue y_pred, PyValue alpha) {
    // Two vectors of one length, then a level strictly inside (0, 1), taken exactly.
    const auto [yt, yp] = TRY(check_pair(y_true, y_pred, 1));
    TRY(check_finite("alpha", new_tuple({alpha})));
    const bool inside = TRY(py_lt(py_int(0), alpha)) && TRY(py_lt(alpha, py_int(1)));
    TRY(require(inside, "alpha (the quantile level) must lie strictly between 0 and 1"));
    const mpq_class a = TRY(to_fraction(alpha)).frac();

    // Exact terms max(a e, (a - 1) e): a e where e > 0, (a - 1) e where e < 0, so the
    // sum is a P + (a - 1) N with P and N the sums of the positive and the negative errors.
    Dyadic positive, negative, x, y, e;
    mpz_class scratch;
    const ValueVec& ts = yt.list().items;
    const ValueVec& ps = yp.list().items;
    for (std::size_t i = 0; i < ts.size(); ++i) {
        kernels::set_dyadic(x, ts[i].float_value());
        kernels::set_dyadic(y, ps[i].float_value());
        kernels::sum_of(e, x, y, -1, scratch);
        kernels::add_to(sgn(e.m) > 0 ? positive : negative, e, 1, scratch);
    }
    // a - 1; a difference, two products and a comparison per pair; the sum's additions; the mean.
    TRY(kernels::take_steps(1 + 5 * ts.size() + 1));
    const mpq_class total = a * kernels::to_rational(positive) + (a - 1) * kernels::to_rational(negative);
    // The loss scales with the errors: one no normal float holds is refused, not shown as 0.0;
    // below the floats, named by its size.
    const std::string_view blamed = kernels::blamed_input({{"y_true", yt}, {"y_pred", yp}, {"alpha", alpha}});
    return tidy_result(TRY(kernels::shown_or_refused({{"pinball", new_fraction(total / ts.size()), blamed}})));
}

}  // namespace dsml
