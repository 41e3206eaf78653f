#include <cmath>

#include "procedures/neural.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(Backpropagation, TidiedResults) {
    expect_cases({
        {"structured example",
         [] { return ml_backpropagation(Fl({1, 2}), Fl({0.5}), Fm({{0.5, -0.25}, {0.1, 0.3}}), Fl({0.1, -0.2}),
                                        S("relu"), Fm({{1, -1}}), Fl({0.05}), S("mse")); },
         dict_of("'loss': 0.7225, 'dW1': [[-1.7, -3.4], [1.7, 3.4]], 'db1': [-1.7, 1.7], 'dW2': [[-0.17, -0.85]], "
                 "'db2': [-1.7]")},
        // A negative ReLU unit passes nothing back: its db1 entry and dW1 row are 0.
        {"a negative ReLU unit",
         [] { return ml_backpropagation(Fl({1, 2}), Fl({0.5}), Fm({{0.5, -0.25}, {-0.1, -0.3}}), Fl({0.1, 0.2}),
                                        S("relu"), Fm({{1, -1}}), Fl({0.05}), S("mse")); },
         dict_of("'loss': 0.1225, 'dW1': [[-0.7, -1.4], [0.0, 0.0]], 'db1': [-0.7, 0.0], 'dW2': [[-0.07, 0.0]], "
                 "'db2': [-0.7]")},
        // Output deltas times W2 that nearly cancel: their exact sum, rounded once (fractions,
        // reference_values.py), -1.00000000156e-08 from the rounded products.
        {"back through W2, nearly cancelling",
         [] { return ml_backpropagation(Fl({1, 1}), Fl({0.2, -0.4000001}), Fm({{1, 0}, {0, 1}}), Fl({0, 0}), S("relu"),
                                        Fm({{0.3, 0}, {-0.3000001, 0}}), Fl({0, 0}), S("mse")); },
         dict_of("'loss': 0.01, 'dW1': [[-1.00000000169e-08, -1.00000000169e-08], [0.0, 0.0]], "
                 "'db1': [-1.00000000169e-08, 0.0], 'dW2': [[0.1, 0.1], [0.1, 0.1]], 'db2': [0.1, 0.1]")},
        // Soft targets beside their softmax: p - t from the unrounded softmax (mpmath,
        // saturation_reference.py); a rounded p showed -1.11022302463e-16 and -2.49800180541e-14.
        {"soft targets, tanh outputs near equal",
         [] { return ml_backpropagation(Fl({1}), Fl({0.5, 0.5}), Fm({{1}, {1}}), Fl({0.5, 0.500000000000001}), S("tanh"),
                                        Fm({{1, -1}, {-1, 1}}), Fl({0, 0}), S("cross_entropy")); },
         dict_of("'loss': 0.69314718056, 'dW1': [[-3.26287890217e-17], [3.26287890217e-17]], "
                 "'db1': [-3.26287890217e-17, 3.26287890217e-17], "
                 "'dW2': [[-8.17177818632e-17, -8.17177818632e-17], [8.17177818632e-17, 8.17177818632e-17]], "
                 "'db2': [-9.0281102056e-17, 9.0281102056e-17]")},
        {"soft targets, output biases 1e-13 apart",
         [] { return ml_backpropagation(Fl({1, 2}), Fl({0.5, 0.5}), Fm({{0.5, -0.25}, {0.1, 0.3}}), Fl({0, 0}), S("sigmoid"),
                                        Fm({{0, 0}, {0, 0}}), Fl({0, 1e-13}), S("cross_entropy")); },
         dict_of("'loss': 0.69314718056, 'dW1': [[0.0, 0.0], [0.0, 0.0]], 'db1': [0.0, 0.0], "
                 "'dW2': [[-1.25e-14, -1.67046943042e-14], [1.25e-14, 1.67046943042e-14]], 'db2': [-2.5e-14, 2.5e-14]")},
        // Targets off 1 by 1e-10 still count as a distribution.
        {"a target summing to 1 within 1e-9",
         [] { return ml_backpropagation(Fl({1}), Fl({0.5, 0.5 + 1e-10}), Fm({{1}}), Fl({0}), S("tanh"),
                                        Fm({{0}, {0}}), Fl({0, 0}), S("cross_entropy")); },
         dict_of("'loss': 0.693147180629, 'dW1': [[0.0]], 'db1': [0.0], 'dW2': [[0.0], [-7.6159421897e-11]], "
                 "'db2': [0.0, -1.00000008274e-10]")},
    });
}

TEST(Backpropagation, Refusals) {
    const PyValue x = Fl({1, 2});
    const PyValue W1 = Fm({{0.5, -0.25}, {0.1, 0.3}});
    const PyValue b1 = Fl({0.1, -0.2});
    const PyValue W2 = Fm({{1, -1}, {0.5, 0.5}});
    const PyValue b2 = Fl({0.05, 0});
    auto run = [&](PyValue t, const char* loss) {
        return [=] { return ml_backpropagation(x, t, W1, b1, S("relu"), W2, b2, S(loss)); };
    };
    const std::string not_distribution =
        value_error_text("the target t must be a probability distribution for cross-entropy");
    const std::string zero = value_error_text("a ReLU pre-activation is exactly 0 (its derivative is undefined there)");
    expect_cases({
        {"shapes first", [&] { return ml_backpropagation(x, Fl({}), W1, Fl({1}), S("relu"), W2, b2, S("mse")); },
         value_error_text("b1 needs one entry per row of W1")},
        {"t empty", run(L({}), "mse"), value_error_text("t needs at least 1 value")},
        {"t too short for mse", run(Fl({0.5}), "mse"), value_error_text("t needs one target per output")},
        {"t too long for cross-entropy", run(Fl({0.5, 0.25, 0.25}), "cross_entropy"),
         value_error_text("t needs one target per output")},
        {"sum above 1", run(Fl({0.6, 0.5}), "cross_entropy"), not_distribution},
        {"a negative target although the sum is 1", run(Fl({1.1, -0.1}), "cross_entropy"), not_distribution},
        {"sum off by 2e-9", run(Fl({0.5, 0.5 + 2e-9}), "cross_entropy"), not_distribution},
        // Any loss name but "mse" is the cross-entropy, with its checks.
        {"an unknown loss is the cross-entropy", run(Fl({0.6, 0.5}), "MSE"), not_distribution},
        {"cross-entropy of one output",
         [] { return ml_backpropagation(Fl({1}), Fl({1}), Fm({{1}}), Fl({1}), S("tanh"), Fm({{1}}), Fl({0}),
                                        S("cross_entropy")); },
         value_error_text("cross-entropy needs at least two outputs")},
        {"ReLU at exactly 0",
         [] { return ml_backpropagation(Fl({1}), Fl({0.5}), Fm({{1}, {2}}), Fl({-1, 0}), S("relu"), Fm({{1, -1}}),
                                        Fl({0.05}), S("mse")); },
         zero},
        {"ReLU at -0.0",
         [] { return ml_backpropagation(Fl({0}), Fl({0.5}), Fm({{1}}), Fl({-0.0}), S("relu"), Fm({{1}}),
                                        Fl({0.05}), S("mse")); },
         zero},
    });
}

// The network that ReLU refuses computes with the other activations.
TEST(Backpropagation, ZeroPreActivationOnlyMattersForRelu) {
    for (const char* activation : {"tanh", "sigmoid", "softplus"}) {
        const auto r = ml_backpropagation(Fl({1}), Fl({0.5}), Fm({{1}, {2}}), Fl({-1, 0}), S(activation),
                                          Fm({{1, -1}}), Fl({0.05}), S("mse"));
        EXPECT_TRUE(r.ok()) << activation;
    }
    // An unknown activation is the sigmoid, in the forward pass and the derivative alike.
    EXPECT_EQ(result_text(ml_backpropagation(Fl({1}), Fl({0.5}), Fm({{1}, {2}}), Fl({-1, 0}), S("softplus"),
                                             Fm({{1, -1}}), Fl({0.05}), S("mse"))),
              result_text(ml_backpropagation(Fl({1}), Fl({0.5}), Fm({{1}, {2}}), Fl({-1, 0}), S("sigmoid"),
                                             Fm({{1, -1}}), Fl({0.05}), S("mse"))));
}

// Pre-activations are exact sums rounded once: products past the floats that cancel leave an
// answer; a loss or gradient past the floats is refused naming the input that took it there.
TEST(Backpropagation, ValuesPastTheFloats) {
    const double big = std::ldexp(1.0, 350);
    expect_cases({
        {"products near 1e400 that cancel",
         [] { return ml_backpropagation(Fl({1e200, 1e200}), Fl({0.5}), Fm({{1e200, -1e200}}), Fl({0}), S("tanh"), Fm({{1}}),
                                        Fl({0}), S("mse")); },
         dict_of("'loss': 0.25, 'dW1': [[-1e+200, -1e+200]], 'db1': [-1.0], 'dW2': [[0.0]], 'db2': [-1.0]")},
        {"inputs 2^350",
         [&] { return ml_backpropagation(Fl({big}), Fl({1}), Fm({{big}}), Fl({0}), S("relu"), Fm({{big}}), Fl({0}), S("mse")); },
         value_error_text("x is outside the range this computation handles")},
        {"t times 2^550",
         [] { return ml_backpropagation(Fl({1, 2}), Fl({std::ldexp(0.5, 550)}), Fm({{0.5, -0.25}, {0.1, 0.3}}), Fl({0.1, -0.2}),
                                        S("relu"), Fm({{1, -1}}), Fl({0.05}), S("mse")); },
         value_error_text("t is outside the range this computation handles")},
        // The weights' gradients scale with the inputs under either loss: dW1 = delta1 x near
        // -1e-400 leaves as the smallest subnormal of its sign, which the reply refuses (the
        // list has no normal entry), as under the squared error.
        {"a cross-entropy weight gradient near -1e-400",
         [] { return ml_backpropagation(Fl({1e-300}), Fl({1, 0}), Fm({{1}}), Fl({1}), S("relu"), Fm({{1e-100}, {-1e-100}}),
                                        Fl({0, 0}), S("cross_entropy")); },
         dict_of("'loss': 0.69314718056, 'dW1': [[-5e-324]], 'db1': [-1e-100], 'dW2': [[-0.5], [0.5]], 'db2': [-0.5, 0.5]")},
        // The cross-entropy and softmax - t near e^-720 are bounded and show 0.0; the weights'
        // gradients formed from them (720 e^-720 and e^-720) are not, and are nonzero.
        {"a saturated cross-entropy",
         [] { return ml_backpropagation(Fl({1}), Fl({1, 0}), Fm({{1}}), Fl({0}), S("relu"), Fm({{720}, {0}}), Fl({0, 0}),
                                        S("cross_entropy")); },
         dict_of("'loss': 0.0, 'dW1': [[-5e-324]], 'db1': [-5e-324], 'dW2': [[-5e-324], [5e-324]], 'db2': [0.0, 0.0]")},
        {"a ReLU unit near 1e-400",
         [] { return ml_backpropagation(Fl({1e-200}), Fl({1}), Fm({{1e-200}}), Fl({0}), S("relu"), Fm({{1}}), Fl({0}), S("mse")); },
         value_error_text("x is outside the range this computation handles")},
    });
    using qn::TypedInput;
    EXPECT_EQ(dispatch_refusal("ml_backpropagation", {{"x", TypedInput::vector({1e200})},
                                                      {"t", TypedInput::vector({0.5})},
                                                      {"W1", TypedInput::matrix({{1e200}})},
                                                      {"b1", TypedInput::vector({0})},
                                                      {"activation", TypedInput::text("relu")},
                                                      {"W2", TypedInput::matrix({{1}})},
                                                      {"b2", TypedInput::vector({0})},
                                                      {"loss", TypedInput::text("mse")}}),
              "x is outside the range this computation handles");
}

}  // namespace
}  // namespace dsml
