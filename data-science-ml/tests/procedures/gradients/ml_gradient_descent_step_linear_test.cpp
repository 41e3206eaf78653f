/*
 * Checks one gradient-descent step on the mean squared error of a linear model. Written cases fix
 * the printed result and the error texts, and the rows of linear_rows() then compare the new
 * weights, the new bias and the loss on both sides of the step. Those rows also serve the
 * gradient's own test, so a changed row affects both.
 */
#include "procedures/gradients.h"

#include <limits>

#include "procedures/gradients/linear_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

TEST(GradientDescentStepLinear, OneExactStep) {
    const std::string positive = value_error_text("the learning rate must be positive");
    // At lr 0.1 the residuals are 0, -1, -2, -3, so the loss is 14 / 4 = 3.5 and the gradients are
    // -10 and -3. The step gives w = 2 and b = 1.3, which leaves a residual of 1.3 everywhere and
    // a loss of 1.69.
    const auto one_feature = [](double lr) {
        return ml_gradient_descent_step_linear(Fm({{1}, {2}, {3}, {4}}), Fl({2, 4, 6, 8}), Fl({1}), F(1), F(lr));
    };
    // With lr 1e300 the new weights, near 6.5e300, still fit a float, but their squared residuals
    // do not, so the error names lr. An infinite lr is positive and therefore gets the finiteness
    // message instead of the positivity one.
    expect_cases({
        {"one feature", [&] { return one_feature(0.1); },
         "dict {'w_new': [2.0], 'b_new': 1.3, 'loss_before': 3.5, 'loss_after': 1.69}"},
        {"two features",
         [] { return ml_gradient_descent_step_linear(Fm({{1, 2}, {3, 4}, {5, 6}}), Fl({1, 2, 3}), Fl({0.1, 0.2}), F(0), F(0.01)); },
         "dict {'w_new': [0.164666666667, 0.282666666667], 'b_new': 0.018, 'loss_before': 0.916666666667, "
         "'loss_after': 0.135083851852}"},
        {"a perfect fit stays", [] { return ml_gradient_descent_step_linear(Fm({{1}, {2}}), Fl({3, 5}), Fl({2}), F(1), F(0.5)); },
         "dict {'w_new': [2.0], 'b_new': 1.0, 'loss_before': 0.0, 'loss_after': 0.0}"},
        {"an overshooting step is returned as it is", [&] { return one_feature(1); },
         "dict {'w_new': [11.0], 'b_new': 4.0, 'loss_before': 3.5, 'loss_after': 803.5}"},
        // Values past the floats name the input that took them there.
        {"one entry of X near 1e200",
         [] { return ml_gradient_descent_step_linear(Fm({{1e200, 2}, {3, 4}, {5, 6}}), Fl({1, 2, 3}), Fl({0.1, 0.2}), F(0), F(0.01)); },
         value_error_text("X is outside the range this computation handles")},
        {"lr 1e300",
         [] { return ml_gradient_descent_step_linear(Fm({{1, 2}, {3, 4}, {5, 6}}), Fl({1, 2, 3}), Fl({0.1, 0.2}), F(0), F(1e300)); },
         value_error_text("lr is outside the range this computation handles")},
        {"y near 1e200", [] { return ml_gradient_descent_step_linear(Fm({{1}, {2}}), Fl({1e200, 2e200}), Fl({1}), F(0), F(0.1)); },
         value_error_text("y is outside the range this computation handles")},
        {"lr 0", [&] { return one_feature(0); }, positive},
        {"negative lr", [&] { return one_feature(-0.1); }, positive},
        {"infinite lr", [&] { return one_feature(std::numeric_limits<double>::infinity()); },
         value_error_text("lr must be a finite number")},
    });
}

TEST(GradientDescentStepLinear, AgreesWithTheExactReference) {
    for (const LinearRow& r : linear_rows()) {
        const qn::PyResult got =
            ml_gradient_descent_step_linear(float_rows(r.X), float_list(r.y), float_list(r.w), F(r.b), F(r.lr));
        // Compared without a tolerance: the references have at most twelve significant digits, so
        // the outputs must arrive with the same rounding.
        EXPECT_EQ(output_numbers(got, "w_new"), r.w_new);
        EXPECT_EQ(output_numbers(got, "b_new"), std::vector<double>{r.b_new});
        EXPECT_EQ(output_numbers(got, "loss_before"), std::vector<double>{r.loss});
        EXPECT_EQ(output_numbers(got, "loss_after"), std::vector<double>{r.loss_after});
    }
}

}  // namespace
}  // namespace dsml
