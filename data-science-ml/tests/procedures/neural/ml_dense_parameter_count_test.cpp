/*
 * Checks the parameter counts of a stack of fully connected layers described only by its list of
 * sizes. Each table row pairs a call with the text expected of it, whether a result or an error,
 * so the wording of messages and the form of numbers are pinned along with the arithmetic. One
 * test covers the counts, the other the refusals.
 */
#include "procedures/neural_layers.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Neighbouring sizes a and b give a * b weights, plus b more with biases: 784, 128, 10 gives 784 *
// 128 + 128 = 100480 and 128 * 10 + 10 = 1290, together 101770. So n sizes give n - 1 entries. The
// largest case multiplies 2^52 by 2^52 and expects all digits of 2^104.
TEST(DenseParameterCount, CountsEveryLayer) {
    expect_cases({
        {"784, 128, 10 with biases", [] { return ml_dense_parameter_count(Fl({784, 128, 10}), B(true)); },
         "dict {'per_layer': [100480, 1290], 'total': 101770}"},
        {"3, 4, 4, 1 without", [] { return ml_dense_parameter_count(Fl({3, 4, 4, 1}), B(false)); },
         "dict {'per_layer': [12, 16, 4], 'total': 32}"},
        {"one layer without biases", [] { return ml_dense_parameter_count(Fl({2, 3}), B(false)); },
         "dict {'per_layer': [6], 'total': 6}"},
        {"one layer with", [] { return ml_dense_parameter_count(Fl({2, 3}), B(true)); },
         "dict {'per_layer': [9], 'total': 9}"},
        // counts beyond 64 bits stay exact
        {"sizes near 2^53", [] { return ml_dense_parameter_count(Fl({4503599627370496.0, 4503599627370496.0}), B(false)); },
         "dict {'per_layer': [20282409603651670423947251286016], 'total': 20282409603651670423947251286016}"},
        {"reference 0", [] { return ml_dense_parameter_count(Fl({2497, 2803}), B(true)); },
         "dict {'per_layer': [7001894], 'total': 7001894}"},
        {"reference 1", [] { return ml_dense_parameter_count(Fl({312, 1955}), B(false)); },
         "dict {'per_layer': [609960], 'total': 609960}"},
        {"reference 2", [] { return ml_dense_parameter_count(Fl({667, 2453, 4544}), B(true)); },
         "dict {'per_layer': [1638604, 11150976], 'total': 12789580}"},
        {"reference 3", [] { return ml_dense_parameter_count(Fl({4494, 206}), B(false)); },
         "dict {'per_layer': [925764], 'total': 925764}"},
    });
}

// The message tells which rule was broken: a bool is not accepted as a number at all, 128.5 is a
// number but not whole, and 0 and -3 are whole but not positive.
TEST(DenseParameterCount, RefusesSizesThatAreNoLayers) {
    expect_cases({
        {"a single size", [] { return ml_dense_parameter_count(Fl({784}), B(true)); },
         value_error_text("sizes needs at least 2 sizes")},
        {"a fractional size", [] { return ml_dense_parameter_count(Fl({784, 128.5}), B(true)); },
         value_error_text("every size in sizes must be a whole number")},
        {"zero", [] { return ml_dense_parameter_count(Fl({784, 0, 10}), B(true)); },
         value_error_text("layer sizes must be positive")},
        {"negative", [] { return ml_dense_parameter_count(Fl({-3, 4}), B(false)); },
         value_error_text("layer sizes must be positive")},
        {"a bool is no size", [] { return ml_dense_parameter_count(L({B(true), I(2)}), B(false)); },
         value_error_text("every size in sizes must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml
