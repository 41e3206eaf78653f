#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

PyResult ml_huber_loss(PyValue y_true, PyValue y_pred, PyValue delta) {
    // 1-4. Two vectors of one length, then a positive finite delta, taken exactly.
    const auto [yt, yp] = TRY(check_pair(y_true, y_pred, 1));
    TRY(check_finite("delta", new_tuple({delta})));
    TRY(require(TRY(py_lt(py_int(0), delta)), "delta must be positive"));
    const PyValue d = TRY(to_fraction(delta));
    const PyValue half_d = TRY(py_truediv(d, py_int(2)));
    const PyValue d2 = TRY(py_mul(d, d));
    const PyValue m = TRY(py_mul(delta, delta));

    // 5. Exact Huber terms (|r| = delta is quadratic); pseudo-Huber in the form
    // delta^2 x^2 / (sqrt(1 + x^2) + 1), which never subtracts nearly equal numbers.
    ValueVec huber_terms, pseudo_terms;
    for (const PyValue& tp : TRY(kernels::zip_pairs(yt, yp))) {
        const PyValue r = TRY(py_sub(TRY(to_fraction(first_of(tp))), TRY(to_fraction(second_of(tp)))));
        const PyValue r2 = TRY(py_mul(r, r));
        const PyValue size = TRY(py_abs(r));
        huber_terms.push_back(TRY(py_le(size, d)) ? TRY(py_truediv(r2, py_int(2)))
                                                  : TRY(py_mul(d, TRY(py_sub(size, half_d)))));
        // A tiny delta with a large residual overflows here: the exact x^2 has no float.
        const PyValue x2 = TRY(py_float(TRY(py_truediv(r2, d2))));
        const PyValue root = TRY(math_function("sqrt", TRY(py_add(py_int(1), x2))));
        pseudo_terms.push_back(TRY(py_truediv(TRY(py_mul(m, x2)), TRY(py_add(root, py_int(1))))));
    }

    // 6-9. Exact means of the piecewise terms; the float mean of the pseudo-Huber terms.
    const PyValue n = py_int(std::int64_t(huber_terms.size()));
    const PyValue huber = TRY(py_truediv(TRY(py_sum(new_list(std::move(huber_terms)))), n));
    const PyValue smooth_l1 = TRY(py_truediv(huber, d));
    const PyValue pseudo = TRY(py_truediv(TRY(py_fsum(new_list(std::move(pseudo_terms)))), n));
    return tidy_result(named_results({{"huber", huber}, {"smooth_l1", smooth_l1}, {"pseudo_huber", pseudo}}));
}

}  // namespace dsml
