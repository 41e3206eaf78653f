/*
 * Checks how questions about a small two-layer network are read, both for its forward pass and for
 * its backpropagation. Rows come in two kinds: a solved one names its result key and arguments,
 * while a NEEDS_INPUT one leaves both empty.
 */
#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kDenseNetworkPhrasings[] = {
    // A selector is read only inside a name: "largest" of the network outputs is read by none.
    {"What is the largest of the network outputs of the dense network forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], "
     "b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05] and output = identity?",
     "ml_dense_forward_pass", "NEEDS_INPUT", "", "", 0},
    {"Dense forward pass: x = [2, 1], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, "
     "W2 = [[1, -1]], b2 = [0.05], output = identity",
     "ml_dense_forward_pass", "SOLVED", "output",
     R"({"x":[2,1],"W1":[[0.5,-0.25],[0.1,0.3]],"b1":[0.1,-0.2],"activation":"relu","W2":[[1,-1]],"b2":[0.05],)"
     R"("output":"identity"})",
     kList},
    {"What are the backpropagation gradients with loss = mse, x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], "
     "b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]] and b2 = [0.05]?",
     "ml_backpropagation", "NEEDS_INPUT", "", "",
     0.7225},
    {"Backpropagation: x = [2, 1], t = [0.25], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, "
     "W2 = [[1, -1]], b2 = [0.05], loss = mse",
     "ml_backpropagation", "SOLVED", "loss",
     R"({"x":[2,1],"t":[0.25],"W1":[[0.5,-0.25],[0.1,0.3]],"b1":[0.1,-0.2],"activation":"relu","W2":[[1,-1]],)"
     R"("b2":[0.05],"loss":"mse"})",
     0.1225},
};

// Solved and NEEDS_INPUT rows go through the same call.
TEST(Phrasings, DenseNetworks) { expect_phrasings(kDenseNetworkPhrasings); }

}  // namespace
}  // namespace dsml
