#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;
using kernels::zip_pairs;

PyResult ml_focal_loss(PyValue y, PyValue z, PyValue gamma, PyValue alpha) {
    const PyValue yl = TRY(check_binary_labels("y", y, 1));
    const PyValue zl = TRY(check_vector("z", z, 1));
    TRY(check_same_length(yl, zl, "y", "z"));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(check_finite("alpha", new_tuple({alpha})));
    TRY(require(TRY(py_le(py_int(0), gamma)), "gamma must be >= 0"));
    const bool alpha_ok = TRY(py_le(py_int(0), alpha)) && TRY(py_le(alpha, py_int(1)));
    TRY(require(alpha_ok, "alpha must lie between 0 and 1"));
    const PyValue n = TRY(py_len(yl));
    ValueVec losses;
    ValueVec grads;
    for (const PyValue& yz : TRY(zip_pairs(yl, zl))) {
        const bool positive = value_eq(first_of(yz), py_int(1));
        const PyValue s = py_int(positive ? 1 : -1);
        const PyValue sz = TRY(py_mul(s, second_of(yz)));
        // p_t, log p_t and q = 1 - p_t each from a sigmoid kernel: no cancellation.
        const PyValue log_pt = TRY(stable_log_sigmoid(sz));
        const PyValue pt = TRY(stable_sigmoid(sz));
        const PyValue q = TRY(stable_sigmoid(TRY(py_mul(TRY(py_neg(s)), second_of(yz)))));
        const PyValue alpha_t = positive ? alpha : TRY(py_sub(py_int(1), alpha));
        const PyValue w = TRY(py_pow(q, gamma));
        losses.push_back(TRY(py_mul(TRY(py_mul(TRY(py_neg(alpha_t)), w)), log_pt)));
        // alpha_t q^gamma (gamma p_t log p_t - q) with the label's sign: no q^(gamma - 1).
        const PyValue inner = TRY(py_sub(TRY(py_mul(TRY(py_mul(gamma, pt)), log_pt)), q));
        const PyValue term = TRY(py_mul(TRY(py_mul(TRY(py_mul(s, alpha_t)), w)), inner));
        grads.push_back(TRY(py_truediv(term, n)));
    }
    const PyValue loss = TRY(py_truediv(TRY(py_fsum(new_list(std::move(losses)))), n));
    return tidy_bounded(named_results({{"loss", loss}, {"gradient", new_list(std::move(grads))}}));
}

}  // namespace dsml
