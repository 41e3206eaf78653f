// The layer procedures of the topic "Neural networks": parameter counts, 2-D convolution,
// pooling, batch normalisation and convolution geometry. Each lives in
// neural/<capability id>.cpp, and its test in tests/procedures/neural/.
#pragma once

#include <cstdint>

#include "qn/py/value.h"

namespace dsml {

// Exact limits on work that grows faster than the input, set from the capability benchmark.
inline constexpr std::int64_t kMaxConvolutionProducts = 1000000;
inline constexpr std::int64_t kMaxPoolingWindowValues = 200000;

// {"per_layer", "total"}: n_in n_out (+ n_out biases) for each pair of consecutive sizes.
qn::PyResult ml_dense_parameter_count(qn::PyValue sizes, qn::PyValue bias);
// {"weights", "biases", "total"} of one grouped 2-D convolution layer.
qn::PyResult ml_conv_parameter_count(qn::PyValue in_channels, qn::PyValue out_channels, qn::PyValue kernel_h,
                                     qn::PyValue kernel_w, qn::PyValue groups, qn::PyValue bias);
// {"per_layer", "total"} of a stacked LSTM, GRU or plain RNN with two bias vectors per gate.
qn::PyResult ml_rnn_parameter_count(qn::PyValue cell, qn::PyValue input_size, qn::PyValue hidden_size,
                                    qn::PyValue num_layers, qn::PyValue bidirectional);
// {"attention", "feed_forward", "layer_norms", "per_layer", "total"} of a transformer encoder.
qn::PyResult ml_transformer_parameter_count(qn::PyValue d_model, qn::PyValue n_heads, qn::PyValue d_ff,
                                            qn::PyValue n_layers);
// {"output", "output_sum"}: the exact cross-correlation (kernel not flipped) with stride and
// zero padding.
qn::PyResult ml_conv2d_forward(qn::PyValue image, qn::PyValue kernel, qn::PyValue stride, qn::PyValue padding);
// {"max_pool", "avg_pool"}: exact maxima and means of square windows, no padding.
qn::PyResult ml_pooling(qn::PyValue X, qn::PyValue size, qn::PyValue stride);
// ml_pooling's maximum and mean maps over oh x ow windows, as a tuple: each window through the
// window function in the value runtime, or (machine, over checked floats) read as doubles with
// the same values and steps.
qn::PyResult pooled_maps(const qn::PyValue& map, const qn::PyValue& size, const qn::PyValue& stride, std::int64_t oh,
                         std::int64_t ow, bool machine);
// {"output", "batch_mean", "batch_var"}: training-mode batch normalisation with exact batch
// statistics and one float square root per feature.
qn::PyResult ml_batch_norm_forward(qn::PyValue X, qn::PyValue gamma, qn::PyValue beta, qn::PyValue eps);
// {"output_size", "effective_kernel"} of one convolution or pooling dimension.
qn::PyResult ml_conv_output_size(qn::PyValue n, qn::PyValue kernel, qn::PyValue stride, qn::PyValue padding,
                                 qn::PyValue dilation);
// {"receptive_field", "jump"} of a stack of at most 20 layers.
qn::PyResult ml_receptive_field(qn::PyValue kernels, qn::PyValue strides, qn::PyValue dilations);

}  // namespace dsml
