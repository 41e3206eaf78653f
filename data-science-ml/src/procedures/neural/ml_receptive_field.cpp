#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_receptive_field(PyValue kernels, PyValue strides, PyValue dilations) {
    // Whole entries in each list, then one entry per layer in all three.
    const PyValue K = TRY(check_labels("kernels", kernels, 1, "kernel"));
    const PyValue S = TRY(check_labels("strides", strides, 1, "stride"));
    const PyValue D = TRY(check_labels("dilations", dilations, 1, "dilation"));
    const ValueVec& k = K.list().items;
    const ValueVec& s = S.list().items;
    const ValueVec& d = D.list().items;
    TRY(require(k.size() == s.size() && s.size() == d.size(), "kernels, strides and dilations need one entry per layer"));

    // Every entry compared before any is judged; then the layer limit.
    const PyValue one = py_int(1);
    bool positive = true;
    for (const ValueVec* list : {&k, &s, &d})
        for (const PyValue& entry : *list) positive = TRY(py_le(one, entry)) && positive;
    TRY(require(positive, "kernel sizes, strides and dilations must be >= 1"));
    TRY(require(k.size() <= 20, "at most 20 layers"));

    // r += (k - 1) d j, then j *= s: a layer sees the strides of the layers below it.
    PyValue r = one, j = one;
    for (std::size_t l = 0; l < k.size(); ++l) {
        r = TRY(py_add(r, TRY(py_mul(TRY(py_mul(TRY(py_sub(k[l], one)), d[l])), j))));
        j = TRY(py_mul(j, s[l]));
    }

    // The field is bounded; a jump beyond the float range could not be shown.
    TRY(require(TRY(py_le(r, py_int(20000))), "the receptive field is too large (more than 20000)"));
    TRY(kernels::require_showable(j, "the jump is too large to show"));
    return tidy_result(named_results({{"receptive_field", r}, {"jump", j}}));
}

}  // namespace dsml
