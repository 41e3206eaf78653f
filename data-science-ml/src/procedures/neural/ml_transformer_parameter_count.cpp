#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_transformer_parameter_count(PyValue d_model, PyValue n_heads, PyValue d_ff, PyValue n_layers) {
    // All four sizes tested before any is judged, so n_heads 0 never divides.
    bool whole = true;
    for (const PyValue* size : {&d_model, &n_heads, &d_ff, &n_layers})
        whole = TRY(kernels::whole_at_least(*size, 1)) && whole;
    TRY(require(whole, "all sizes must be whole numbers >= 1"));

    // The heads split d_model; the limits keep every count below 2^53.
    TRY(require(value_eq(TRY(py_mod(d_model, n_heads)), py_int(0)), "d_model must be divisible by n_heads"));
    const bool within = TRY(py_le(d_model, py_int(8192))) && TRY(py_le(d_ff, py_int(32768))) &&
                        TRY(py_le(n_layers, py_int(200)));
    TRY(require(within, "d_model must be at most 8192, d_ff at most 32768 and n_layers at most 200"));

    // Q, K, V and output projections with biases; two linear maps; two layer norms.
    const PyValue& d = d_model;
    const PyValue four_d = TRY(py_mul(py_int(4), d));
    const PyValue attention = TRY(py_add(TRY(py_mul(four_d, d)), four_d));
    const PyValue two_d_dff = TRY(py_mul(TRY(py_mul(py_int(2), d)), d_ff));
    const PyValue feed_forward = TRY(py_add(TRY(py_add(two_d_dff, d_ff)), d));
    const PyValue layer_norms = four_d;
    const PyValue per_layer = TRY(py_add(TRY(py_add(attention, feed_forward)), layer_norms));
    const PyValue total = TRY(py_mul(per_layer, n_layers));
    return tidy_result(named_results({{"attention", attention},
                                      {"feed_forward", feed_forward},
                                      {"layer_norms", layer_norms},
                                      {"per_layer", per_layer},
                                      {"total", total}}));
}

}  // namespace dsml
