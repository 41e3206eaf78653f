/*
 * Pins the activation kernels to exact results at the inputs where a plain formula would overflow,
 * cancel or lose a sign. Each case pairs a lambda, which expect_cases can run itself, with the
 * wanted result as text. That text carries the type as well as the digits, so an int in place of a
 * float, or 0.0 in place of -0.0, counts as a difference.
 */
#include "dsml/kernels/activations.h"

#include <cmath>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// A double overflows just above e^709 and underflows to 0 below about e^-745. So e^800 must not be
// formed, sigmoid(-800) is 0.0, and sigmoid(-700) is still a normal float. For the logarithm,
// -log(1 + e^-800) is minus zero, which is why the wanted text at 800 keeps its sign.
TEST(ActivationKernels, SigmoidPairNeverOverflows) {
    expect_cases({
        {"sigmoid 0", [] { return stable_sigmoid(F(0.0)); }, "float 0.5"},
        {"sigmoid -0.0 takes the first branch", [] { return stable_sigmoid(F(-0.0)); }, "float 0.5"},
        {"sigmoid 800", [] { return stable_sigmoid(F(800)); }, "float 1.0"},
        {"sigmoid -800", [] { return stable_sigmoid(F(-800)); }, "float 0.0"},
        {"sigmoid -700 is tiny, not 0", [] { return stable_sigmoid(F(-700)); }, "float 9.85967654375977e-305"},
        {"sigmoid NaN", [] { return stable_sigmoid(F(NAN)); }, "float nan"},
        {"sigmoid +inf", [] { return stable_sigmoid(F(INFINITY)); }, "float 1.0"},
        {"sigmoid -inf", [] { return stable_sigmoid(F(-INFINITY)); }, "float 0.0"},
        {"sigmoid of an int", [] { return stable_sigmoid(I(0)); }, "float 0.5"},
        {"log-sigmoid 0", [] { return stable_log_sigmoid(F(0)); }, "float -0.6931471805599453"},
        {"log-sigmoid -100", [] { return stable_log_sigmoid(F(-100)); }, "float -100.0"},
        {"log-sigmoid 800 is a negative zero", [] { return stable_log_sigmoid(F(800)); }, "float -0.0"},
        {"log-sigmoid -800", [] { return stable_log_sigmoid(F(-800)); }, "float -800.0"},
    });
}

// With the maximum subtracted, {1000, 1000} becomes {0, 0}, then 1/2 each, and e^1000 is never
// needed. An infinite maximum gives inf - inf = NaN, which spoils the total and with it every
// entry. The log form must not take the log of a finished softmax: for {1000, 0, -1000} the last
// two entries would be log(0), not -1000 and -2000.
TEST(ActivationKernels, SoftmaxPairShiftsByTheMaximum) {
    expect_cases({
        {"equal huge logits", [] { return stable_softmax(Fl({1000, 1000})); }, "list [0.5, 0.5]"},
        {"a logit 1000 below", [] { return stable_softmax(Fl({-1000, 0})); }, "list [0.0, 1.0]"},
        {"one item", [] { return stable_softmax(Fl({-3})); }, "list [1.0]"},
        {"ints give floats", [] { return stable_softmax(L({I(1), I(1)})); }, "list [0.5, 0.5]"},
        {"empty", [] { return stable_softmax(L({})); }, value_error_text("min() arg is an empty sequence")},
        {"+inf makes every entry NaN", [] { return stable_softmax(Fl({INFINITY, 0})); }, "list [nan, nan]"},
        {"-inf gets 0", [] { return stable_softmax(Fl({-INFINITY, 0})); }, "list [0.0, 1.0]"},
        {"log of two equal", [] { return stable_log_softmax(Fl({0, 0})); },
         "list [-0.6931471805599453, -0.6931471805599453]"},
        {"log of one item", [] { return stable_log_softmax(L({I(5)})); }, "list [0.0]"},
        {"log keeps the distance", [] { return stable_log_softmax(Fl({1000, 0, -1000})); }, "list [0.0, -1000.0, -2000.0]"},
        {"log of -inf", [] { return stable_log_softmax(Fl({-INFINITY, 0})); }, "list [-inf, 0.0]"},
        {"log of empty", [] { return stable_log_softmax(L({})); }, value_error_text("min() arg is an empty sequence")},
    });
}

// The arguments are the name, z, and the activation's own output a at z. Names match by exact
// case: "Relu" falls through to the sigmoid and gives 0.5 * 0.5 = 0.25, where relu at 0 gives 0.0,
// so a misspelt name raises no error.
TEST(ActivationKernels, DerivativeByName) {
    expect_cases({
        {"relu at 0", [] { return activation_derivative(S("relu"), F(0.0), F(0.0)); }, "float 0.0"},
        {"relu above 0", [] { return activation_derivative(S("relu"), F(2.0), F(2.0)); }, "float 1.0"},
        {"relu below 0", [] { return activation_derivative(S("relu"), F(-2.0), F(0.0)); }, "float 0.0"},
        {"tanh at 0", [] { return activation_derivative(S("tanh"), F(0.0), F(0.0)); }, "float 1.0"},
        {"sigmoid at 0", [] { return activation_derivative(S("sigmoid"), F(0.0), F(0.5)); }, "float 0.25"},
        {"any other name is the sigmoid", [] { return activation_derivative(S("Relu"), F(0.0), F(0.5)); }, "float 0.25"},
        // Saturated: a rounds to 1, and 1 - a^2 or a (1 - a) would be 0; taken from z they keep
        // 4 e^-40 and e^-20 (1 + e^-20)^-2.
        {"tanh at 20", [] { return activation_derivative(S("tanh"), F(20.0), F(1.0)); }, "float 1.6993417021166355e-17"},
        {"sigmoid at -20", [] { return activation_derivative(S("sigmoid"), F(-20.0), F(2.0611536224385583e-09)); },
         "float 2.061153613941849e-09"},
    });
}

// For label 1 the term is log(1 + e^-z): ln 2 at z = 0. At z = -1000 the power would overflow,
// while the equal form 1000 + log(1 + e^-1000) gives 1000.0.
TEST(ActivationKernels, LogisticLossTermStaysFinite) {
    expect_cases({
        {"z 0", [] { return logistic_loss_term(F(0), F(1)); }, "float 0.6931471805599453"},
        {"a wrong logit of 1000", [] { return logistic_loss_term(F(-1000), F(1)); }, "float 1000.0"},
        {"a right logit of 1000", [] { return logistic_loss_term(F(1000), F(1)); }, "float 0.0"},
    });
}

}  // namespace
}  // namespace dsml
