// A dense network with one hidden layer: its shape checks and its forward pass, shared by the
// forward-pass and the backpropagation capabilities.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "qn/py/value.h"

namespace dsml {

// x (n), W1 (H x n), b1 (H), W2 (K x H), b2 (K) as checked copies of floats.
struct DenseNetwork {
    qn::PyValue x, W1, b1, W2, b2;
};

// Vector and matrix checks first (x, W1, W2, b1, b2), then the shapes against each other.
qn::Result<DenseNetwork> check_dense_shapes(const qn::PyValue& x, const qn::PyValue& W1, const qn::PyValue& b1,
                                            const qn::PyValue& W2, const qn::PyValue& b2);

// Pre-activations and activations of both layers.
struct DenseForward {
    qn::PyValue z1, h, z2;
    // The sign of each output from the hidden units' unrounded values; 2 where z2 keeps its
    // float form.
    std::vector<int> z2_signs;
};

// z1 = W1 x + b1, h = phi(z1) ("relu", "tanh", any other name the sigmoid), z2 = W2 h + b2;
// every dot product an exact sum with the bias added afterwards.
qn::Result<DenseForward> dense_forward(const DenseNetwork& net, const qn::PyValue& activation);

// The pass's values that scale with the inputs judged against the floats: a ReLU hidden value,
// and z2 when it is shown as it is (scaled_outputs), whose exact value is nonzero but below the
// normal floats, and any value past them, is refused with the range message naming the input
// it is laid to. Bounded activations keep their 0.0 and 1.0.
qn::Status dense_in_range(const DenseNetwork& net, const DenseForward& pass, const qn::PyValue& activation,
                          bool scaled_outputs);

// The range message for a pass beyond the floats, naming the network's input it is laid to.
qn::PyError dense_outside_range(const DenseNetwork& net);

// softmax(z2) - targets where z2 was formed from rounded hidden units: an output's difference
// far below its probability keeps few digits of it, as z2 = W2 phi(z1) + b2 is irrational. The
// entries of diffs (the differences from the float z2) that their error bound does not prove
// are taken again from the exact z1 at rising precision; false when one is not proved by the cap.
qn::Result<bool> refine_soft_deltas(const DenseNetwork& net, const qn::PyValue& activation, const DenseForward& pass,
                                    const std::vector<mpq_class>& targets, std::vector<double>& diffs);

}  // namespace dsml
