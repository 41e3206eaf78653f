/*
 * Counts the weights and optional biases of a dense network from its layer widths: the widths are
 * validated, each neighbouring pair gives one count, and the counts are summed.
 */
#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_dense_parameter_count(PyValue sizes, PyValue bias) {
    // Whole sizes, all compared before any is judged.
    const PyValue checked = TRY(check_labels("sizes", sizes, 2, "size"));
    const ValueVec& layer_sizes = checked.list().items;
    bool positive = true;
    // The comparison stands left of && so that it still runs after an earlier size has failed.
    for (const PyValue& s : layer_sizes) positive = TRY(py_le(py_int(1), s)) && positive;
    TRY(require(positive, "layer sizes must be positive"));

    // n_in n_out (+ n_out) per consecutive pair, input end first.
    const bool with_bias = truthy(bias);
    ValueVec per_layer;
    for (std::size_t l = 0; l + 1 < layer_sizes.size(); ++l) {
        const PyValue& n_out = layer_sizes[l + 1];
        const PyValue weights = TRY(py_mul(layer_sizes[l], n_out));
        // Sizes 3, 4, 2 with bias give 3*4 + 4 = 16 and 4*2 + 2 = 10, total 26; without bias 12
        // and 8.
        per_layer.push_back(TRY(py_add(weights, with_bias ? n_out : py_int(0))));
    }
    PyValue per_layer_list = new_list(std::move(per_layer));
    const PyValue total = TRY(py_sum(per_layer_list));
    // Every layer's count is positive, so none exceeds the total and this one check covers them
    // too.
    TRY(kernels::require_showable(total, "the parameter count is too large to show"));
    return tidy_result(named_results({{"per_layer", per_layer_list}, {"total", total}}));
}

}  // namespace dsml
