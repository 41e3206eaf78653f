#include <cmath>
#include <cstdint>
#include <regex>
#include <string>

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
        // The cross-entropy and softmax - t near e^-720 (2e-313) are nonzero below the normal
        // floats, and so is every gradient formed from them (720 e^-720 and e^-720): with nothing
        // normal to show, the loss's size is named.
        {"a saturated cross-entropy",
         [] { return ml_backpropagation(Fl({1}), Fl({1, 0}), Fm({{1}}), Fl({0}), S("relu"), Fm({{720}, {0}}), Fl({0, 0}),
                                        S("cross_entropy")); },
         value_error_text("with these inputs, loss comes out at about 1e-313, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        // Logits 1000, 0 and 288 with the first the target: the other probabilities (e^-1000,
        // e^-712) and every hidden sum are below the normal floats, yet times the inputs and
        // units up to 1000 some gradients are normal and show their digits (mpmath).
        {"probabilities below the floats, gradients above them",
         [] { return ml_backpropagation(Fl({1000, 3}), Fl({1, 0, 0}), Fm({{1, 0}, {0, 1}}), Fl({0, 0}), S("relu"),
                                        Fm({{1, 0}, {0, 0}, {0, 96}}), Fl({0, 0, 0}), S("cross_entropy")); },
         dict_of("'loss': 5e-324, 'dW1': [[-6.057994642e-307, -5e-324], [5.81567485632e-305, 1.7447024569e-307]], "
                 "'db1': [-5e-324, 5.81567485632e-308], "
                 "'dW2': [[-6.057994642e-307, -5e-324], [5e-324, 5e-324], [6.057994642e-307, 5e-324]], "
                 "'db2': [-5e-324, 5e-324, 5e-324]")},
        // softmax's third entry e^-1010 has no float at all, yet is no exact 0: times the unit 10
        // its dW2 entry is below the floats (the reply's note), not an exact 0.0 (mpmath).
        {"a probability below half the least subnormal",
         [] { return ml_backpropagation(Fl({10}), Fl({1, 0, 0}), Fm({{1}}), Fl({0}), S("relu"), Fm({{1}, {0}, {-100}}),
                                        Fl({0, 0, 0}), S("cross_entropy")); },
         dict_of("'loss': 4.53988992169e-05, 'dW1': [[-0.000453978687024]], 'db1': [-4.53978687024e-05], "
                 "'dW2': [[-0.000453978687024], [0.000453978687024], [5e-324]], "
                 "'db2': [-4.53978687024e-05, 4.53978687024e-05, 5e-324]")},
        // softmax - t near 1e-348 beside normal deltas, and hidden sums near 1e-647 formed from such
        // deltas alone: each marked below the normal floats, not an exact 0 (mpmath).
        {"a probability near 1e-348 beside normal ones",
         [] { return ml_backpropagation(Fl({1}), Fl({0, 0.5, 0.5}), Fm({{1}}), Fl({0.5}), S("relu"), Fm({{1}, {1}, {2}}),
                                        Fl({-800, 0, 0}), S("cross_entropy")); },
         dict_of("'loss': 0.951413277983, 'dW1': [[0.317574476194]], 'db1': [0.317574476194], "
                 "'dW2': [[5e-324], [-0.47636171429], [0.47636171429]], 'db2': [5e-324, -0.317574476194, 0.317574476194]")},
        {"hidden sums near 1e-647",
         [] { return ml_backpropagation(Fl({1}), Fl({0, 1}), Fm({{1e300}}), Fl({0.5}), S("relu"), Fm({{1e-300}, {0}}),
                                        Fl({-800, 0}), S("cross_entropy")); },
         dict_of("'loss': 5e-324, 'dW1': [[5e-324]], 'db1': [5e-324], 'dW2': [[9.97031683124e-48], [-9.97031683124e-48]], "
                 "'db2': [5e-324, -5e-324]")},
        // A positive ReLU unit below the floats (near 1e-320, or past them near 1e-400) is a unit
        // of slope 1: its own gradients below the floats are marked, the others keep their digits,
        // and one times a large delta keeps the digits its float lacks (exact fractions).
        {"a ReLU unit near 1e-400",
         [] { return ml_backpropagation(Fl({1e-200}), Fl({1}), Fm({{1e-200}}), Fl({0}), S("relu"), Fm({{1}}), Fl({0}), S("mse")); },
         dict_of("'loss': 1.0, 'dW1': [[-2e-200]], 'db1': [-2.0], 'dW2': [[-5e-324]], 'db2': [-2.0]")},
        {"a ReLU unit near 1e-320",
         [] { return ml_backpropagation(Fl({1e-160}), Fl({1}), Fm({{1e-160}}), Fl({0}), S("relu"), Fm({{1}}), Fl({0}), S("mse")); },
         dict_of("'loss': 1.0, 'dW1': [[-2e-160]], 'db1': [-2.0], 'dW2': [[-5e-324]], 'db2': [-2.0]")},
        {"a ReLU unit near 1e-320 times a delta near 6e153",
         [] { return ml_backpropagation(Fl({1.2345e-160}), Fl({3e153}), Fm({{1.1e-160}}), Fl({0}), S("relu"), Fm({{1}}), Fl({0}), S("mse")); },
         dict_of("'loss': 9e+306, 'dW1': [[-7.407e-07]], 'db1': [-6e+153], 'dW2': [[-8.1477e-167]], 'db2': [-6e+153]")},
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

// A hidden unit or slope past MPFR's own exponent range (e^-2e20, e^-4.8e99) is known below the
// normal floats, and so is every gradient it multiplies, by any input: those entries show the
// smallest subnormal of their sign (0 with the reply's note), the others their digits (mpmath,
// below_floats_reference_values.py).
TEST(Backpropagation, UnitsPastTheExponentRange) {
    expect_cases({
        {"tanh, a slope of e^-2e20, squared error",
         [] { return ml_backpropagation(Fl({1, 2}), Fl({0.5}), Fm({{0.5, -0.25}, {0.1, 0.3}}), Fl({1e20, -0.2}), S("tanh"),
                                        Fm({{1, -1}}), Fl({0.05}), S("mse")); },
         dict_of("'loss': 0.00772339404806, 'dW1': [[5e-324, 5e-324], [-0.138230524879, -0.276461049758]], "
                 "'db1': [5e-324, -0.138230524879], 'dW2': [[0.17576568548, 0.0812243389179]], 'db2': [0.17576568548]")},
        {"sigmoid, a unit of e^-4.8e99, cross-entropy",
         [] { return ml_backpropagation(Fl({1.9423, -1.971, 0.5739, -1.3757}), Fl({0.11, 0.4, 0.49}),
                                        Fm({{0.979, -0.7662, 0.4364, -0.7452}}), Fl({-4.845e99}), S("sigmoid"),
                                        Fm({{-0.7799}, {0.3698}, {0.078}}), Fl({0.2487, 0.0059, 0.3256}), S("cross_entropy")); },
         dict_of("'loss': 1.11178479882, 'dW1': [[-5e-324, 5e-324, -5e-324, 5e-324]], 'db1': [-5e-324], "
                 "'dW2': [[5e-324], [-5e-324], [-5e-324]], 'db2': [0.239117827613, -0.126142066744, -0.112975760869]")},
    });
}

// Hidden rows in equal pairs with opposite weights out and t = b2: every output error is exactly
// 0, and so is every gradient, at any size (at 300 x 300 the sums' exact test no longer runs).
TEST(Backpropagation, OutputErrorsExactlyZero) {
    std::uint64_t state = 88172645463325252ULL;
    const auto entry = [&state] {  // three decimals in [-1, 1]
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(std::int64_t(state % 2001) - 1000) / 1000.0;
    };
    for (const std::size_t units : {4u, 300u}) {
        const std::size_t inputs = 3, outputs = units;
        qn::ValueVec x, W1, b1, W2, b2;
        for (std::size_t i = 0; i < inputs; ++i) x.push_back(F(entry()));
        for (std::size_t j = 0; j < units; j += 2) {
            std::vector<double> row;
            for (std::size_t i = 0; i < inputs; ++i) row.push_back(entry());
            const double bias = entry();
            for (int twice = 0; twice < 2; ++twice) {
                qn::ValueVec r;
                for (double w : row) r.push_back(F(w));
                W1.push_back(qn::new_list(std::move(r)));
                b1.push_back(F(bias));
            }
        }
        for (std::size_t k = 0; k < outputs; ++k) {
            qn::ValueVec r;
            for (std::size_t j = 0; j < units; j += 2) {
                const double w = entry();
                r.push_back(F(w));
                r.push_back(F(-w));
            }
            W2.push_back(qn::new_list(std::move(r)));
            b2.push_back(F(entry()));
        }
        const PyValue t = qn::new_list(qn::ValueVec(b2));
        for (const char* activation : {"tanh", "sigmoid"}) {
            const std::string text = result_text(ml_backpropagation(qn::new_list(qn::ValueVec(x)), t, qn::new_list(qn::ValueVec(W1)),
                                                                    qn::new_list(qn::ValueVec(b1)), S(activation),
                                                                    qn::new_list(qn::ValueVec(W2)), qn::new_list(qn::ValueVec(b2)),
                                                                    S("mse")));
            // Nothing but the names, brackets and zeros.
            const std::string rest = std::regex_replace(text, std::regex(R"('[a-zA-Z0-9]+': |0\.0|[\[\], ])"), "");
            EXPECT_EQ(rest, "dict{}") << units << " units, " << activation << ": " << text.substr(0, 200);
        }
    }
}

}  // namespace
}  // namespace dsml
