#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

PyResult ml_quantile_loss(PyValue y_true, PyValue y_pred, PyValue alpha) {
    // 1-4. Two vectors of one length, then a level strictly inside (0, 1), taken exactly.
    const auto [yt, yp] = TRY(check_pair(y_true, y_pred, 1));
    TRY(check_finite("alpha", new_tuple({alpha})));
    const bool inside = TRY(py_lt(py_int(0), alpha)) && TRY(py_lt(alpha, py_int(1)));
    TRY(require(inside, "alpha (the quantile level) must lie strictly between 0 and 1"));
    const PyValue a = TRY(to_fraction(alpha));
    const PyValue a_minus_1 = TRY(py_sub(a, py_int(1)));

    // 5-6. Exact terms max(a e, (a - 1) e), so their sum cancels exactly.
    ValueVec losses;
    for (const PyValue& yq : TRY(kernels::zip_pairs(yt, yp))) {
        const PyValue e = TRY(py_sub(TRY(to_fraction(first_of(yq))), TRY(to_fraction(second_of(yq)))));
        const PyValue both[] = {TRY(py_mul(a, e)), TRY(py_mul(a_minus_1, e))};
        losses.push_back(TRY(py_min_max(both, true)));
    }
    const PyValue n = py_int(std::int64_t(losses.size()));
    const PyValue pinball = TRY(py_truediv(TRY(py_sum(new_list(std::move(losses)))), n));
    return tidy_result(named_results({{"pinball", pinball}}));
}

}  // namespace dsml
