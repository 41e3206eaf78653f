// A dense network with one hidden layer: its shape checks and its forward pass, shared by the
// forward-pass and the backpropagation capabilities.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

namespace dense {
class SharedNetwork;
}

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
    // Each z1 entry's exact value W1 x + b1 minus its float (0.0 where none is formed): h and the
    // derivatives are taken at the exact value, not at its float.
    std::vector<double> z1_low;
    // The sign of each output from the hidden units' unrounded values; 2 where z2 keeps its
    // float form.
    std::vector<int> z2_signs;
    // With ReLU units and finite inputs, h and z2 exactly (z2 is then their floats rounded
    // once): each value reaches the writer once, not through its float. Empty otherwise.
    std::vector<mpq_class> h_exact, z2_exact;
    // z1 exactly, with finite inputs; empty otherwise.
    std::vector<mpq_class> z1_exact;
    // What the refinements of one request share: the exact pre-activations, and the network at
    // each working precision, evaluated once.
    std::shared_ptr<dense::SharedNetwork> shared;
};

// z1 = W1 x + b1 (exact, rounded once), h = phi(z1) at the exact z1 ("relu", "tanh", any other name the sigmoid), z2 = W2 h + b2;
// every dot product an exact sum with the bias added afterwards.
qn::Result<DenseForward> dense_forward(const DenseNetwork& net, const qn::PyValue& activation);

// The hidden values judged against the floats: a unit past them is refused with the range
// message naming the input it is laid to. A ReLU unit below the normal floats is held by its
// exact value; bounded activations keep their 0.0 and 1.0; z2 is judged by its caller.
qn::Status dense_in_range(const DenseNetwork& net, const DenseForward& pass, const qn::PyValue& activation);

// The range message for a pass beyond the floats, naming the network's input it is laid to.
qn::PyError dense_outside_range(const DenseNetwork& net);

// A tanh or sigmoid unit's float (h of the pass) is within this of its value, relative: a few
// roundings of the function and of the first-order correction for z1's own rounding.
inline constexpr double kUnitError = 0x1p-49;
// tanh or the sigmoid at the exact pre-activation z (a dyadic), refined until its 12 digits are
// proved: what the result writer asks where kUnitError holds a midpoint. Nothing past the
// refinement's cap.
std::optional<double> unit_digits(const mpq_class& z, bool tanh);

// The float error of an output from the pass's z2 ("identity" absolute, "sigmoid" and
// "softmax" relative): each z2 entry within (kUnitError + (H + 4) 2^-53) of its terms'
// magnitudes and 2^-52 of itself, which the sigmoid carries at most once and the softmax at
// most twice into its relative error.
qn::Result<double> output_layer_error(const DenseNetwork& net, const DenseForward& pass, std::string_view output);
// The outputs of the output layer from the exact pre-activations z1 (relu, tanh or sigmoid
// units): digits(k) refines output k until its 12 digits are proved, what the writer asks near a
// midpoint. The network is evaluated once per working precision, for every output asked.
// Nothing past the refinement's cap or without exact pre-activations.
qn::Result<std::function<std::optional<double>(std::size_t k)>> output_layer_digits(const DenseNetwork& net,
                                                                                    const DenseForward& pass,
                                                                                    std::string_view output);

// The whole-network evaluations at a working precision made on this thread, by precision in
// bits: the tests find one per precision and refining step, not one per entry refined.
std::map<long, std::size_t>& network_evaluations();

// softmax(z2) - targets where z2 was formed from rounded hidden units: an output's difference
// far below its probability keeps few digits of it, as z2 = W2 phi(z1) + b2 is irrational. The
// entries of diffs (the differences from the float z2) that their error bound does not prove
// are taken again from the exact z1 at rising precision, their exact signs set in signs (2 for
// the others); false when one is not proved by the cap.
qn::Result<bool> refine_soft_deltas(const DenseNetwork& net, const DenseForward& pass,
                                    const std::vector<mpq_class>& targets, std::vector<double>& diffs,
                                    std::vector<int>& signs);

// A value with a float's digits and any exponent, m 2^e: products of hidden units' derivatives,
// inputs and gradients that pass below the normal floats keep their digits and sign. below_only:
// only its sign and |value| < 2^e <= DBL_MIN are known (a sum proved below the normal floats).
struct WideFloat {
    double m = 0.0;  // 0 or 0.5 <= |m| < 1
    long e = 0;
    bool below_only = false;
};
WideFloat wide_of(double x);
WideFloat wide_product(const WideFloat& a, const WideFloat& b);

// How a wide value leaves as a float.
enum class FloatFit { Exact, BelowNormal, Beyond, Unknown };
struct FittedFloat {
    double value = 0.0;  // the float; for BelowNormal a nonzero subnormal of its sign
    FloatFit fit = FloatFit::Exact;
};
FittedFloat fitted(const WideFloat& w);

// softmax(z2)_k - targets_k for each k of which, from the exact pre-activations, as wide
// values: a difference below the normal floats keeps its digits where they are proved at 2^shift
// times it, else its bound (its sign unknown where the approximation is 0). Fails with the
// range message where no precision proves it.
qn::Result<std::vector<WideFloat>> scaled_soft_deltas(const DenseNetwork& net, const DenseForward& pass,
                                                      const std::vector<mpq_class>& targets,
                                                      const std::vector<std::size_t>& which, long shift);


// phi'(z1_j) at each exact pre-activation ("relu" 1 above 0, else 0; tanh; the sigmoid).
qn::Result<std::vector<WideFloat>> hidden_derivatives(const DenseNetwork& net, const qn::PyValue& activation,
                                                      const DenseForward& pass);
// Each hidden value phi(z1_j) as a wide value: a tanh or sigmoid unit below the normal floats
// again from its exact pre-activation.
qn::Result<std::vector<WideFloat>> wide_hidden(const DenseNetwork& net, const qn::PyValue& activation,
                                               const DenseForward& pass);

// z2_k - t_k for each output, from the exact pre-activations where the float difference cancels.
struct OutputDifferences {
    std::vector<double> value;
    std::vector<int> sign;  // the exact sign, 2 where the float form is kept
};
qn::Result<OutputDifferences> output_differences(const DenseNetwork& net, const qn::PyValue& activation,
                                                 const DenseForward& pass, const std::vector<double>& targets);

// The hidden units' backward sums g_j = sum_k delta_k W2[k][j], delta the output deltas: for
// the squared error (soft false) 2 (z2 - t) / K, for cross-entropy softmax(z2) - t. A sum whose
// float form from the rounded deltas is not proved to 12 digits is taken again from the exact
// pre-activations: the squared error's as a sum of units, the cross-entropy's as
// sum_k softmax_k (W2[k][j] - sum_i t_i W2[i][j]) (softmax sums to 1 exactly), which is 0 exactly
// when every group of equal logits has weights summing to its share. A sum proved below the
// normal floats is below_only; one that no precision proves fails with the range message.
// signs: each delta's exact sign where known (2 elsewhere); a delta proved 0 adds no error.
// proved: whether each sum was taken again and holds its digits within a unit or two.
qn::Result<std::vector<WideFloat>> hidden_sums(const DenseNetwork& net, const qn::PyValue& activation,
                                               const DenseForward& pass, const std::vector<double>& targets,
                                               bool soft, const std::vector<double>& deltas,
                                               const std::vector<int>& signs, std::vector<bool>& proved);

}  // namespace dsml
