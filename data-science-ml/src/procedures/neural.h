// The procedures of the topic "Neural networks", one per capability; each lives in
// neural/<capability id>.cpp, and its test in tests/procedures/neural/.
#pragma once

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

}  // namespace dsml
