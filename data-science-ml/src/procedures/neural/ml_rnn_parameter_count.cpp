#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// Gates per cell type, looked up by exact text: an unknown cell is a Key error.
PyValue gate_table() {
    PairVec gates;
    gates.emplace_back(new_str("lstm"), py_int(4));
    gates.emplace_back(new_str("gru"), py_int(3));
    gates.emplace_back(new_str("rnn"), py_int(1));
    return new_dict(std::move(gates));
}

}  // namespace

PyResult ml_rnn_parameter_count(PyValue cell, PyValue input_size, PyValue hidden_size, PyValue num_layers,
                                PyValue bidirectional) {
    // All three sizes tested before any is judged; then the limits that keep every count
    // below 2^53.
    bool whole = true;
    for (const PyValue* size : {&input_size, &hidden_size, &num_layers})
        whole = TRY(kernels::whole_at_least(*size, 1)) && whole;
    TRY(require(whole, "sizes must be whole numbers >= 1"));
    const bool within = TRY(py_le(num_layers, py_int(200))) && TRY(py_le(input_size, py_int(1000000))) &&
                        TRY(py_le(hidden_size, py_int(65536)));
    TRY(require(within, "num_layers must be at most 200, input_size at most 1000000 and hidden_size at most 65536"));

    // Gates G and directions D.
    const PyValue G = TRY(py_getitem(gate_table(), cell));
    const PyValue D = py_int(truthy(bidirectional) ? 2 : 1);

    // D (G h (n_in + h) + 2 G h) per layer; layers above the first read h D inputs.
    const PyValue& h = hidden_size;
    const PyValue gate_weights = TRY(py_mul(G, h));
    const PyValue gate_biases = TRY(py_mul(TRY(py_mul(py_int(2), G)), h));
    const std::int64_t layers = TRY(to_i64(num_layers));
    ValueVec per_layer;
    for (std::int64_t l = 0; l < layers; ++l) {
        const PyValue n_in = l == 0 ? input_size : TRY(py_mul(h, D));
        const PyValue one_direction = TRY(py_add(TRY(py_mul(gate_weights, TRY(py_add(n_in, h)))), gate_biases));
        per_layer.push_back(TRY(py_mul(D, one_direction)));
    }
    PyValue per_layer_list = new_list(std::move(per_layer));
    const PyValue total = TRY(py_sum(per_layer_list));
    return tidy_result(named_results({{"per_layer", per_layer_list}, {"total", total}}));
}

}  // namespace dsml
