#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_softmax_temperature(PyValue z, PyValue T) {
    const PyValue zs = TRY(check_vector("z", z, 2));
    TRY(check_finite("T", new_tuple({T})));
    TRY(require(TRY(py_lt(py_int(0), T)), "the temperature T must be positive"));
    // (v - max) / T, the shift before the division: v / T alone overflows at a tiny T even
    // where every probability has a float. A gap past the float range is -inf, whose
    // exponential is 0.
    const PyValue args[] = {zs};
    const PyValue m = TRY(py_min_max(args, true));
    ValueVec gaps;
    for (const PyValue& v : TRY(iterate(zs))) gaps.push_back(TRY(py_truediv(TRY(py_sub(v, m)), T)));
    const PyValue d = new_list(std::move(gaps));
    const PyValue probabilities = TRY(stable_softmax(d));
    // -log p_i = L - d_i, both terms >= 0, so every term of the entropy is >= 0 and no
    // log of a probability rounded near 1 enters. A probability that underflowed to 0 adds
    // nothing.
    const PyValue L = TRY(shifted_log_sum(d)).second;
    ValueVec terms;
    for (std::size_t i = 0; i < d.list().items.size(); ++i) {
        const PyValue& p = probabilities.list().items[i];
        if (TRY(py_lt(py_int(0), p)))
            terms.push_back(TRY(py_mul(p, TRY(py_sub(L, d.list().items[i])))));
    }
    const PyValue entropy = TRY(py_fsum(new_list(std::move(terms))));
    return tidy_bounded(named_results({{"probabilities", probabilities}, {"entropy", entropy}}));
}

}  // namespace dsml
