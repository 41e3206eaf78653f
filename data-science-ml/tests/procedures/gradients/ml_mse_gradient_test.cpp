/*
 * Checks the mean squared error of a linear model and its gradient, without taking a step. Written
 * cases cover ordinary fits, magnitudes near both ends of the float range and the error texts for
 * malformed input. The shared linear rows are then compared exactly, using their inputs and
 * starting loss and gradients but not the learning rate or the stepped values.
 */
#include "procedures/gradients.h"

#include <limits>

#include "procedures/gradients/linear_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

// In the first case the residuals are -0.5, -0.9 and -1.3, so the loss is 2.75 / 3 = 0.916667. The
// gradients are 2 / 3 times the residuals' products with the columns: 2 / 3 * -9.7 = -6.466667 for
// the first weight and 2 / 3 * -2.7 = -1.8 for the bias.
TEST(MseGradient, ExactLossAndGradient) {
    // Scaling X and y by 1e150 scales the loss and grad_w by 1e300 but grad_b by 1e150, so the
    // outputs need not share one magnitude. With X = 1e308 and w = 1e-308 the residual and loss
    // are about 1, yet the weight's gradient would be 2e308, past the largest float near 1.8e308.
    // The ragged case also has too many targets, which makes it fix the order of those two checks.
    expect_cases({
        {"two features", [] { return ml_mse_gradient(Fm({{1, 2}, {3, 4}, {5, 6}}), Fl({1, 2, 3}), Fl({0.1, 0.2}), F(0)); },
         "dict {'loss': 0.916666666667, 'grad_w': [-6.46666666667, -8.26666666667], 'grad_b': -1.8}"},
        {"one feature", [] { return ml_mse_gradient(Fm({{1}, {2}, {3}, {4}}), Fl({2, 4, 6, 8}), Fl({1}), F(1)); },
         "dict {'loss': 3.5, 'grad_w': [-10.0], 'grad_b': -3.0}"},
        {"a perfect fit", [] { return ml_mse_gradient(Fm({{1}, {2}}), Fl({3, 5}), Fl({2}), F(1)); },
         "dict {'loss': 0.0, 'grad_w': [0.0], 'grad_b': 0.0}"},
        {"one row", [] { return ml_mse_gradient(Fm({{2, 1}}), Fl({1}), Fl({1, 1}), F(0)); },
         "dict {'loss': 4.0, 'grad_w': [8.0, 4.0], 'grad_b': 4.0}"},
        // loss and gradient near 1e300: each has its float
        {"the example near 1e150",
         [] { return ml_mse_gradient(Fm({{1e150, 2e150}, {3e150, 4e150}, {5e150, 6e150}}), Fl({1e150, 2e150, 3e150}), Fl({0.1, 0.2}), F(0)); },
         "dict {'loss': 9.16666666667e+299, 'grad_w': [-6.46666666667e+300, -8.26666666667e+300], 'grad_b': -1.8e+150}"},
        // residuals near 1e-160: the loss, near 9e-321, is subnormal though the gradients are not;
        // w holds the smallest of the inputs that took it there
        {"a loss without a normal float",
         [] { return ml_mse_gradient(Fm({{1, 2}, {3, 4}, {5, 6}}), Fl({1e-160, 2e-160, 3e-160}), Fl({0.1e-160, 0.2e-160}), F(0)); },
         "dict {'loss': 5e-324, 'grad_w': [-6.46666666667e-160, -8.26666666667e-160], 'grad_b': -1.8e-160}"},
        {"y alone near 1e-170", [] { return ml_mse_gradient(Fm({{1, 2}, {3, 4}}), Fl({1e-170, 2e-170}), Fl({0, 0}), F(0)); },
         "dict {'loss': 5e-324, 'grad_w': [-7e-170, -1e-169], 'grad_b': -3e-170}"},
        {"one entry of X near 1e200", [] { return ml_mse_gradient(Fm({{1e200, 2}, {3, 4}, {5, 6}}), Fl({1, 2, 3}), Fl({0.1, 0.2}), F(0)); },
         value_error_text("X is outside the range this computation handles")},
        // a residual near 1 with X near 1e308: the weights' gradient overflows, laid to the
        // subnormal w, a power of two farther off 1 than X
        {"a weights' gradient past the floats", [] { return ml_mse_gradient(Fm({{1e308}}), Fl({0}), Fl({1e-308}), F(0)); },
         value_error_text("w is outside the range this computation handles")},
        {"ragged X before the lengths", [] { return ml_mse_gradient(L({Fl({1, 2}), Fl({3})}), Fl({1, 2, 3}), Fl({1}), F(0)); },
         value_error_text("X must be rectangular")},
        {"one target too many", [] { return ml_mse_gradient(Fm({{1}, {2}}), Fl({1, 2, 3}), Fl({1}), F(0)); },
         value_error_text("y needs one value per row of X")},
        {"one weight for two columns", [] { return ml_mse_gradient(Fm({{1, 2}, {3, 4}}), Fl({1, 2}), Fl({0.1}), F(0)); },
         value_error_text("w needs one weight per column of X")},
        {"infinite bias", [] { return ml_mse_gradient(Fm({{1}}), Fl({1}), Fl({1}), F(std::numeric_limits<double>::infinity())); },
         value_error_text("b must be a finite number")},
        {"an empty row", [] { return ml_mse_gradient(L({Fl({})}), Fl({1}), Fl({1}), F(0)); },
         value_error_text("X needs at least 1 column")},
    });
}

TEST(MseGradient, AgreesWithTheExactReference) {
    for (const LinearRow& r : linear_rows()) {
        // The row's lr is left out because the gradient does not depend on it.
        const qn::PyResult got = ml_mse_gradient(float_rows(r.X), float_list(r.y), float_list(r.w), F(r.b));
        // Exact equality holds for references of at most twelve significant digits, so a change in
        // how outputs are rounded breaks this test even if the arithmetic is unchanged.
        EXPECT_EQ(output_numbers(got, "loss"), std::vector<double>{r.loss});
        EXPECT_EQ(output_numbers(got, "grad_w"), r.grad_w);
        EXPECT_EQ(output_numbers(got, "grad_b"), std::vector<double>{r.grad_b});
    }
}

}  // namespace
}  // namespace dsml
