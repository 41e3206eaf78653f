// The procedures of the topic "Neural networks", one per capability; each lives in
// neural/<capability id>.cpp, and its test in tests/procedures/neural/.
#pragma once

#include <optional>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// {"hidden", "output", "max_output"} of a one-hidden-layer dense network; an activation
// other than "relu" and "tanh" is the sigmoid, an output other than "sigmoid" and
// "softmax" the identity.
qn::PyResult ml_dense_forward_pass(qn::PyValue x, qn::PyValue W1, qn::PyValue b1, qn::PyValue activation,
                                   qn::PyValue W2, qn::PyValue b2, qn::PyValue output);
// {"loss", "dW1", "db1", "dW2", "db2"} of one sample: mse on identity outputs, or, for any
// other loss name, cross-entropy on softmax outputs.
qn::PyResult ml_backpropagation(qn::PyValue x, qn::PyValue t, qn::PyValue W1, qn::PyValue b1,
                                qn::PyValue activation, qn::PyValue W2, qn::PyValue b2, qn::PyValue loss);
// {"weights", "output", "output_sum"}: softmax(Q K^T / sqrt(d_k)) row by row and the weights
// times V; under the causal mask query i sees keys 0 to i only.
qn::PyResult ml_scaled_dot_product_attention(qn::PyValue Q, qn::PyValue K, qn::PyValue V, qn::PyValue causal);
// The same, and only "output" when with_total is false: a head's outputs alone, its sum
// neither refined nor range-checked, its weights not shown. Given unrounded, the outputs as computed, before their
// rounding to 12 digits, are appended to it, and given bounds, each one's proven error bound
// (NaN where none is).
qn::PyResult attention_heads(qn::PyValue Q, qn::PyValue K, qn::PyValue V, qn::PyValue causal, bool with_total,
                             std::vector<double>* unrounded = nullptr, std::vector<double>* bounds = nullptr);
// Whether a float x within bound of its value shows its 12 significant digits: the bound at
// most 2^-41 of |x| (false for a NaN bound), and no midpoint between two 12-digit decimals
// within it, whose side the float cannot tell.
bool attention_proves_digits(double bound, double x);
// One head's block of columns of Q, K and V, as machine doubles.
struct AttentionHead {
    std::vector<std::vector<double>> queries, keys, values;
};
// The sum of every output of unmasked attention over all the heads (one width), refined until
// 12 digits are proved; 0.0 where it is exactly 0 (nonzero: already known not to be), the
// smallest subnormal of its sign where it is proved below the normal floats, nullopt where
// nothing is proved by the cap.
std::optional<double> refined_heads_total(const std::vector<AttentionHead>& heads, bool nonzero);
// {"output", "output_sum"}: unmasked attention on each of `heads` blocks of adjacent columns,
// the head outputs side by side.
qn::PyResult ml_multihead_attention(qn::PyValue Q, qn::PyValue K, qn::PyValue V, qn::PyValue heads);

}  // namespace dsml
