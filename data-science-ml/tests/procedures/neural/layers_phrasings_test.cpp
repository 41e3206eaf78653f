/*
 * Lists questions about network layers with the tool, status, result key, arguments and answer
 * expected for them, and runs them through one shared check. The rows cover parameter counts,
 * forward passes of convolution, pooling and batch normalisation, and the size arithmetic of
 * convolutions. Most tools are asked twice, once in a sentence and once as a title followed by a
 * colon and the inputs. Wording matters as much as the numbers here, since a small change of
 * phrase can make a question read as asking for something else.
 */
#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// Counts can be checked by hand. Sizes [10, 20, 5] with bias give 200 + 20 + 100 + 5 = 325. With 2
// groups each of 32 filters sees 16 / 2 = 8 channels, so 32 * 8 * 25 + 32 = 6432. The GRU has two
// bias vectors per gate and its second layer reads both directions, 128 inputs: 2 * 3 * (2048 +
// 4096 + 128) + 2 * 3 * (8192 + 4096 + 128) = 112128. Its cell argument comes from the word GRU,
// not from a typed value.
const PhrasingCase kLayerPhrasings[] = {
    {"What is the parameter count of a dense network with sizes = [3, 4, 4, 1] and bias = no?",
     "ml_dense_parameter_count", "SOLVED", "total", R"({"sizes":[3,4,4,1],"bias":"no"})", 32},
    {"Dense parameter count: sizes = [10, 20, 5], bias = yes", "ml_dense_parameter_count", "SOLVED", "total",
     R"({"sizes":[10,20,5],"bias":"yes"})", 325},
    // "of a 2-D convolution layer" does not read: the 2 of "2-D" is a value without a place, and
    // "layer" claims the flag bias ("whether the layer has a bias per filter").
    {"What is the parameter count of a convolution with in_channels = 32, out_channels = 32, kernel_h = 3, "
     "kernel_w = 3, groups = 32 and bias = no?",
     "ml_conv_parameter_count", "SOLVED", "total",
     R"({"in_channels":32,"out_channels":32,"kernel_h":3,"kernel_w":3,"groups":32,"bias":"no"})", 288},
    {"Convolution parameter count: in_channels = 16, out_channels = 32, kernel_h = 5, kernel_w = 5, groups = 2, "
     "bias = yes",
     "ml_conv_parameter_count", "SOLVED", "total",
     R"({"in_channels":16,"out_channels":32,"kernel_h":5,"kernel_w":5,"groups":2,"bias":"yes"})", 6432},
    {"What is the parameter count of a GRU with input_size = 32, hidden_size = 64, num_layers = 2 and bidirectional = "
     "yes?",
     "ml_rnn_parameter_count", "SOLVED", "total",
     R"({"cell":"gru","input_size":32,"hidden_size":64,"num_layers":2,"bidirectional":"yes"})", 112128},
    {"RNN parameter count: cell = rnn, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no",
     "ml_rnn_parameter_count", "SOLVED", "total",
     R"({"cell":"rnn","input_size":10,"hidden_size":20,"num_layers":1,"bidirectional":"no"})", 640},
    {"What is the parameter count of a transformer encoder with d_model = 768, n_heads = 12, d_ff = 3072 and n_layers "
     "= 12?",
     "ml_transformer_parameter_count", "SOLVED", "total", R"({"d_model":768,"n_heads":12,"d_ff":3072,"n_layers":12})",
     85054464},
    {"Transformer parameter count: d_model = 256, n_heads = 4, d_ff = 1024, n_layers = 4",
     "ml_transformer_parameter_count", "SOLVED", "total", R"({"d_model":256,"n_heads":4,"d_ff":1024,"n_layers":4})",
     3159040},
    {"What is the convolution output sum with image = [[1, 2], [3, 4]], kernel = [[1, 1], [1, 1]], stride = 1 and "
     "padding = 1?",
     "ml_conv2d_forward", "SOLVED", "output_sum", R"({"image":[[1,2],[3,4]],"kernel":[[1,1],[1,1]],"stride":1,"padding":1})",
     40},
    {"2-D convolution: image = [[1, 0, 2], [3, 1, 0]], kernel = [[2, 1]], stride = 1, padding = 0", "ml_conv2d_forward",
     "SOLVED", "output", R"({"image":[[1,0,2],[3,1,0]],"kernel":[[2,1]],"stride":1,"padding":0})", kList},
    {"Compute max pooling with size = 3, stride = 1 and X = [[1, 3, 2, 4], [5, 6, 1, 2], [7, 2, 9, 0], [1, 8, 3, 4]]",
     "ml_pooling", "SOLVED", "max_pool", R"({"X":[[1,3,2,4],[5,6,1,2],[7,2,9,0],[1,8,3,4]],"size":3,"stride":1})", kList},
    // Both results are named "... pooling": the bare title gives the whole result, its primary first.
    {"Pooling: X = [[4, 1], [2, 3]], size = 2, stride = 1", "ml_pooling", "SOLVED", "max_pool",
     R"({"X":[[4,1],[2,3]],"size":2,"stride":1})", kList},
    // "the batch normalisation forward pass" reads as asking for X, the "mini-batch".
    {"Compute the batch normalisation output with X = [[0, 0], [2, 4]], gamma = [1, 1], beta = [0, 0] and eps = 0",
     "ml_batch_norm_forward", "SOLVED", "output", R"({"X":[[0,0],[2,4]],"gamma":[1,1],"beta":[0,0],"eps":0})", kList},
    {"Batch normalisation: X = [[1, 5], [3, 1]], gamma = [2, 1], beta = [0, 1], eps = 0.001", "ml_batch_norm_forward",
     "SOLVED", "output", R"({"X":[[1,5],[3,1]],"gamma":[2,1],"beta":[0,1],"eps":0.001})", kList},
    // "output size" reads as asking for n, whose meaning is "input size": the output's symbol is asked instead.
    {"What is the convolution output_size with n = 224, kernel = 7, stride = 2, padding = 3 and dilation = 1?",
     "ml_conv_output_size", "SOLVED", "output_size", R"({"n":224,"kernel":7,"stride":2,"padding":3,"dilation":1})", 112},
    {"Convolution output size: n = 64, kernel = 3, stride = 1, padding = 0, dilation = 2", "ml_conv_output_size",
     "SOLVED", "output_size", R"({"n":64,"kernel":3,"stride":1,"padding":0,"dilation":2})", 60},
    {"What is the receptive field of stacked convolutions with kernels = [7, 3, 3, 3], strides = [2, 2, 1, 1] and "
     "dilations = [1, 1, 1, 1]?",
     "ml_receptive_field", "SOLVED", "receptive_field",
     R"({"kernels":[7,3,3,3],"strides":[2,2,1,1],"dilations":[1,1,1,1]})", 27},
    {"Receptive field: kernels = [3, 3], strides = [2, 2], dilations = [2, 1]", "ml_receptive_field", "SOLVED",
     "receptive_field", R"({"kernels":[3,3],"strides":[2,2],"dilations":[2,1]})", 9},
};

// The size rows follow the usual convolution formulas. For n = 224 the division rounds down: (224
// + 6 - 7) / 2 gives 111, plus 1 is 112. Dilation 2 widens a kernel of 3 to 5, so 64 becomes 60. A
// receptive field grows by (kernel - 1) * dilation times the product of the earlier strides: 1 + 6
// + 2 * 2 + 2 * 4 + 2 * 4 = 27.
TEST(Phrasings, NeuralNetworkLayers) { expect_phrasings(kLayerPhrasings); }

}  // namespace
}  // namespace dsml
