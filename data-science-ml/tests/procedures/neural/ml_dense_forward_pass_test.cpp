/*
 * Checks a network with one hidden layer: x goes through W1 and b1, then the hidden activation,
 * then W2 and b2, then the output function, and the largest output is reported as well. Displayed
 * numbers are rounded, but the second layer works from the unrounded hidden values, and several
 * cases are chosen so that the two ways give different answers. The remaining tests cover
 * activation names outside the choices, the order and wording of the shape checks, and results too
 * large or too small for a float. One refusal is also taken through the dispatcher with typed
 * inputs.
 */
#include <cmath>

#include "procedures/neural.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Shortens calls that are expected to succeed. The two names are turned into Python strings here,
// so a test can pass one the procedure does not list.
PyValue forward(PyValue x, PyValue W1, PyValue b1, const char* activation, PyValue W2, PyValue b2,
                const char* output) {
    // value() unwraps the result, so this helper suits accepted inputs only; refusals go through
    // forward_result, which hands the result back unopened.
    return ml_dense_forward_pass(x, W1, b1, S(activation), W2, b2, S(output)).value();
}

// Fixes ReLU and identity, since the shape checks do not depend on the choice of functions, and
// keeps the result wrapped so that a refusal can be compared.
qn::PyResult forward_result(PyValue x, PyValue W1, PyValue b1, PyValue W2, PyValue b2) {
    return ml_dense_forward_pass(x, W1, b1, S("relu"), W2, b2, S("identity"));
}

// In the structured example the hidden values are 0.5 - 0.5 + 0.1 = 0.1 and 0.1 + 0.6 - 0.2 = 0.5,
// and the output is 0.1 - 0.5 + 0.05 = -0.35.
TEST(DenseForwardPass, TidiedResults) {
    // In the softmax ties, neighbouring floats near 1e17 are 16 apart, so adding tanh(1) = 0.76 to
    // a logit is lost in float arithmetic. The true difference still gives 1 / (1 +
    // exp(-0.761594)) = 0.6817 to the larger one. Running it with the rows of W2 in both orders
    // shows that the largest output is found by value and not by position. A single softmax output
    // is 1 whatever its logit, as it is divided by itself.
    expect_cases({
        // The raw second hidden value is 0.49999999999999994.
        {"structured example",
         [] { return ml_dense_forward_pass(Fl({1, 2}), Fm({{0.5, -0.25}, {0.1, 0.3}}), Fl({0.1, -0.2}), S("relu"),
                                           Fm({{1, -1}}), Fl({0.05}), S("identity")); },
         dict_of("'hidden': [0.1, 0.5], 'output': [-0.35], 'max_output': -0.35")},
        // Outputs whose terms nearly cancel, from the unrounded hidden values (fractions and mpmath,
        // layers_reference_values.py); from the rounded ones -8.32667268469e-17, -5.55111512313e-17
        // and 0.0.
        {"ReLU units cancelling exactly",
         [] { return ml_dense_forward_pass(Fl({1.1}), Fm({{1}, {1}}), Fl({0, 0.1}), S("relu"), Fm({{1, -1}}), Fl({0.1}),
                                           S("identity")); },
         dict_of("'hidden': [1.1, 1.2], 'output': [0.0], 'max_output': 0.0")},
        {"a tanh unit less its rounded value",
         [] { return ml_dense_forward_pass(Fl({0.3}), Fm({{1}}), Fl({0}), S("tanh"), Fm({{1}}), Fl({-0.2913126124515909}),
                                           S("identity")); },
         dict_of("'hidden': [0.291312612452], 'output': [-6.46026565865e-18], 'max_output': -6.46026565865e-18")},
        {"a sigmoid unit less its rounded value",
         [] { return ml_dense_forward_pass(Fl({0.3}), Fm({{1}}), Fl({0}), S("sigmoid"), Fm({{1}}), Fl({-0.574442516811659}),
                                           S("identity")); },
         dict_of("'hidden': [0.574442516812], 'output': [-4.74564825734e-17], 'max_output': -4.74564825734e-17")},
        {"a ReLU pre-activation of exactly 0 gives 0.0",
         [] { return ml_dense_forward_pass(Fl({1}), Fm({{1}, {2}}), Fl({-1, 0}), S("relu"), Fm({{1, 1}}), Fl({0}),
                                           S("identity")); },
         dict_of("'hidden': [0.0, 2.0], 'output': [2.0], 'max_output': 2.0")},
        {"one softmax output is 1",
         [] { return ml_dense_forward_pass(Fl({3}), Fm({{2}}), Fl({1}), S("tanh"), Fm({{-5}}), Fl({7}),
                                           S("softmax")); },
         dict_of("'hidden': [0.999998336944], 'output': [1.0], 'max_output': 1.0")},
        // The logits 1e17 and 1e17 + tanh(1) are one float: the floats tie where the outputs differ
        // by tanh(1) in the logit (mpmath), and the largest is the second.
        {"softmax outputs whose logits tie in floats",
         [] { return ml_dense_forward_pass(Fl({1}), Fm({{1}}), Fl({0}), S("tanh"), Fm({{0}, {1}}), Fl({1e17, 1e17}),
                                           S("softmax")); },
         dict_of("'hidden': [0.761594155956], 'output': [0.318300257805, 0.681699742195], 'max_output': 0.681699742195")},
        {"the same with the larger first",
         [] { return ml_dense_forward_pass(Fl({1}), Fm({{1}}), Fl({0}), S("tanh"), Fm({{1}, {0}}), Fl({1e17, 1e17}),
                                           S("softmax")); },
         dict_of("'hidden': [0.761594155956], 'output': [0.681699742195, 0.318300257805], 'max_output': 0.681699742195")},
        {"a sigmoid output at 0 is 0.5",
         [] { return ml_dense_forward_pass(Fl({1}), Fm({{1}}), Fl({0}), S("relu"), Fm({{1}, {-1}}), Fl({-1, 1}),
                                           S("sigmoid")); },
         dict_of("'hidden': [1.0], 'output': [0.5, 0.5], 'max_output': 0.5")},
    });
}

// Names outside the choices reach the procedure only by a direct call: the last branches.
TEST(DenseForwardPass, UnknownNamesTakeTheLastBranch) {
    // These inputs give pre-activations of -0.5 and 0.85. A negative one is needed to tell the
    // branches apart: ReLU would give 0, tanh about -0.46 and sigmoid about 0.38.
    const PyValue x = Fl({0.5, -1, 2});
    const PyValue W1 = Fm({{0.2, 0.4, -0.1}, {-0.3, 0.1, 0.5}});
    const PyValue b1 = Fl({0, 0.1});
    const PyValue W2 = Fm({{0.7, -0.2}, {0.1, 0.9}});
    const PyValue b2 = Fl({0, 0.1});
    // An unlisted activation behaves as sigmoid. The two results are compared with each other, so
    // no expected numbers are needed.
    EXPECT_EQ(result_text(forward(x, W1, b1, "softsign", W2, b2, "identity")),
              result_text(forward(x, W1, b1, "sigmoid", W2, b2, "identity")));
    // An unlisted output name behaves as identity. The first output here is about -0.46, a value
    // neither sigmoid nor softmax could give, as theirs are never negative.
    EXPECT_EQ(result_text(forward(x, W1, b1, "tanh", W2, b2, "logits")),
              result_text(forward(x, W1, b1, "tanh", W2, b2, "identity")));
}

// The base inputs fit together as two inputs, two hidden units and one output, so W1 is 2 by 2, b1
// has 2 entries, W2 is 1 by 2 and b2 has 1. Each case replaces what it needs and leaves the rest
// valid.
TEST(DenseForwardPass, ShapeChecks) {
    const PyValue x = Fl({1, 2});
    const PyValue W1 = Fm({{0.5, -0.25}, {0.1, 0.3}});
    const PyValue b1 = Fl({0.1, -0.2});
    const PyValue W2 = Fm({{1, -1}});
    const PyValue b2 = Fl({0.05});
    // Where W1 is cut to one row, b1 and W2 shrink with it, so the column count or the infinite
    // entry is the sole misfit and the expected message does not depend on the order of the
    // checks.
    expect_cases({
        {"x empty", [&] { return forward_result(L({}), W1, b1, W2, b2); }, value_error_text("x needs at least 1 value")},
        {"x not finite", [&] { return forward_result(Fl({1, NAN}), W1, b1, W2, b2); },
         value_error_text("every value in x must be a finite number")},
        {"W1 columns", [&] { return forward_result(x, Fm({{0.5, -0.25, 1}}), Fl({0.1}), Fm({{1}}), b2); },
         value_error_text("W1 needs one column per input (shape hidden x inputs)")},
        {"b1 length", [&] { return forward_result(x, W1, Fl({0.1}), W2, b2); },
         value_error_text("b1 needs one entry per row of W1")},
        {"W2 columns", [&] { return forward_result(x, W1, b1, Fm({{1, -1, 2}}), b2); },
         value_error_text("W2 needs one column per hidden unit (shape outputs x hidden)")},
        {"b2 length", [&] { return forward_result(x, W1, b1, W2, Fl({0.05, 1})); },
         value_error_text("b2 needs one entry per row of W2")},
        // Matrices are checked before biases.
        {"ragged W2 and empty b1", [&] { return forward_result(x, W1, L({}), L({Fl({1, -1}), Fl({1})}), b2); },
         value_error_text("W2 must be rectangular")},
        {"W1 entry not finite", [&] { return forward_result(x, Fm({{0.5, INFINITY}}), Fl({0.1}), Fm({{1}}), b2); },
         value_error_text("every entry of W1 must be a finite number")},
    });
}

// A ReLU hidden value or an identity output scales with the inputs: one past the floats is
// refused naming the input that took it there; a positive ReLU unit below them is marked (0 with
// the reply's note) beside a normal output, and where nothing normal is left the reply is refused
// as effectively zero, as with tanh; bounded activations keep 0.0.
TEST(DenseForwardPass, ValuesBeyondTheFloats) {
    // 2^350 is an ordinary float and so is the hidden value 2^700, but the output 2^1050 passes
    // the float limit just below 2^1024. The overflow therefore appears only in the second layer,
    // and the refusal still names x.
    const double big = std::ldexp(1.0, 350);
    // With x = (1e-200, 2e-200) the two hidden values are 1e-400 and 0.7e-400, both positive and
    // both far below the smallest float.
    const PyValue tiny_W1 = Fm({{0.5e-200, 0.25e-200}, {0.1e-200, 0.3e-200}});
    // A marked unit appears as 5e-324, the smallest subnormal, so it can be told from a ReLU unit
    // that is truly 0.0. The mark is used even near 1e-320, which a subnormal could hold with few
    // digits. A bias of 0.05 or 1 keeps the output normal and the result is accepted. In the
    // cancelling case both products are about 1e400, past the floats, yet their exact difference
    // is 0 and the bias 1 is left as the hidden value.
    expect_cases({
        {"ReLU hidden values near 1e-400",
         [&] { return ml_dense_forward_pass(Fl({1e-200, 2e-200}), tiny_W1, Fl({0, 0}), S("relu"), Fm({{1, -1}}), Fl({0.05}), S("identity")); },
         dict_of("'hidden': [5e-324, 5e-324], 'output': [0.05], 'max_output': 0.05")},
        {"a ReLU unit near 1e-320 beside a normal one",
         [] { return ml_dense_forward_pass(Fl({1e-160}), Fm({{1e-160}, {0.5}}), Fl({0, 0.1}), S("relu"), Fm({{1, 1}}), Fl({0}), S("identity")); },
         dict_of("'hidden': [5e-324, 0.1], 'output': [0.1], 'max_output': 0.1")},
        {"a ReLU unit near 1e-320 alone",
         [] { return ml_dense_forward_pass(Fl({1e-160}), Fm({{1e-160}}), Fl({0}), S("relu"), Fm({{1}}), Fl({1}), S("identity")); },
         dict_of("'hidden': [5e-324], 'output': [1.0], 'max_output': 1.0")},
        {"a ReLU unit near 1e-320 and its output",
         [] { return ml_dense_forward_pass(Fl({1e-160}), Fm({{1e-160}}), Fl({0}), S("relu"), Fm({{1}}), Fl({0}), S("identity")); },
         value_error_text("with these inputs, max_output comes out at about 1e-321, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"tanh bounds them",
         [&] { return ml_dense_forward_pass(Fl({1e-200, 2e-200}), tiny_W1, Fl({0, 0}), S("tanh"), Fm({{1, -1}}), Fl({0.05}), S("identity")); },
         dict_of("'hidden': [0.0, 0.0], 'output': [0.05], 'max_output': 0.05")},
        // It leaves as the smallest subnormal of its sign, which the reply refuses: no entry of
        // the output is a normal float, and max_output is a number.
        {"an identity output near 1e-400",
         [] { return ml_dense_forward_pass(Fl({1e-200}), Fm({{1}}), Fl({0}), S("relu"), Fm({{1e-200}}), Fl({0}), S("identity")); },
         dict_of("'hidden': [1e-200], 'output': [5e-324], 'max_output': 5e-324")},
        {"a sigmoid output bounds it",
         [] { return ml_dense_forward_pass(Fl({1e-200}), Fm({{1}}), Fl({0}), S("relu"), Fm({{1e-200}}), Fl({0}), S("sigmoid")); },
         dict_of("'hidden': [1e-200], 'output': [0.5], 'max_output': 0.5")},
        {"inputs 2^350",
         [&] { return ml_dense_forward_pass(Fl({big}), Fm({{big}}), Fl({0}), S("relu"), Fm({{big}}), Fl({0}), S("identity")); },
         value_error_text("x is outside the range this computation handles")},
        {"products near 1e400 that cancel",
         [] { return ml_dense_forward_pass(Fl({1e200, 1e200}), Fm({{1e200, -1e200}}), Fl({1}), S("relu"), Fm({{2}}), Fl({0}), S("identity")); },
         dict_of("'hidden': [1.0], 'output': [2.0], 'max_output': 2.0")},
    });
    using qn::TypedInput;
    // Here the first layer already overflows, as 1e200 * 1e200 is 1e400. W1 is just as large as x,
    // but x is the one named, and the dispatcher's refusal is the bare message without a title or
    // closing full stop.
    EXPECT_EQ(dispatch_refusal("ml_dense_forward_pass", {{"x", TypedInput::vector({1e200})},
                                                         {"W1", TypedInput::matrix({{1e200}})},
                                                         {"b1", TypedInput::vector({0})},
                                                         {"activation", TypedInput::text("relu")},
                                                         {"W2", TypedInput::matrix({{1}})},
                                                         {"b2", TypedInput::vector({0})},
                                                         {"output", TypedInput::text("identity")}}),
              "x is outside the range this computation handles");
}

}  // namespace
}  // namespace dsml
