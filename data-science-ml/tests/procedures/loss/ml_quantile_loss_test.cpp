/*
 * Checks the mean pinball loss in three ways: tidied results and refusal messages, sums whose
 * parts cancel, and the number of steps taken on inputs of very different sizes. An error r =
 * y_true - y_pred costs alpha r when positive and (alpha - 1) r when negative, so swapping the two
 * vectors changes the answer unless alpha is 0.5. The first and last tests hand tables of lambdas
 * to shared helpers, while the middle one takes the pinball entry out of the result dict itself.
 */
#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

TEST(QuantileLoss, TidiedResultsAndRefusals) {
    // The interval is open, so 0 and 1 are refused with the same text as 1.5. NaN gets the
    // separate finite-number message instead of this one.
    const std::string level = value_error_text("alpha (the quantile level) must lie strictly between 0 and 1");
    // In the structured example only the first error, 1, is not zero: it costs 0.1 and the mean
    // over three is 0.0333. The refusals for tiny losses name the power of ten below the value and
    // do not round to the nearest: 3.3e-401 reads 1e-401, and 5e-321, from 0.5 times an error of
    // 1e-320, reads 1e-321.
    expect_cases({
        {"structured example", [] { return ml_quantile_loss(Fl({1, 2, 3}), Fl({0, 2, 3}), F(0.1)); },
         dict_of("'pinball': 0.0333333333333")},
        {"exact predictions", [] { return ml_quantile_loss(Fl({1, 2}), Fl({1, 2}), F(0.3)); }, dict_of("'pinball': 0.0")},
        {"alpha 0", [] { return ml_quantile_loss(Fl({1}), Fl({0}), F(0)); }, level},
        {"alpha 1", [] { return ml_quantile_loss(Fl({1}), Fl({0}), F(1)); }, level},
        {"alpha 1.5", [] { return ml_quantile_loss(Fl({1}), Fl({0}), F(1.5)); }, level},
        {"alpha NaN", [] { return ml_quantile_loss(Fl({1}), Fl({0}), F(NAN)); }, value_error_text("alpha must be a finite number")},
        {"lengths", [] { return ml_quantile_loss(Fl({1, 2}), Fl({0}), F(0.5)); },
         value_error_text("y_true and y_pred must have the same length")},
        // The loss scales with the errors: 1.8e308 has no float to show; 3.3e-401 (and 3.3e-322,
        // 5e-321), below them, are named by their size.
        {"a loss below the floats", [] { return ml_quantile_loss(Fl({1e-200, 2e-200, 3e-200}), Fl({0, 2e-200, 3e-200}), F(1e-200)); },
         value_error_text("with these inputs, pinball comes out at about 1e-401, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"a loss of 3.3e-322", [] { return ml_quantile_loss(Fl({1e-160, 2e-160, 3e-160}), Fl({0, 2e-160, 3e-160}), F(1e-161)); },
         value_error_text("with these inputs, pinball comes out at about 1e-322, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"a loss past the floats", [] { return ml_quantile_loss(Fl({1e308}), Fl({-1e308}), F(0.9)); },
         value_error_text("y_true is outside the range this computation handles")},
        {"only y_pred far out", [] { return ml_quantile_loss(Fl({0}), Fl({1e-320}), F(0.5)); },
         value_error_text("with these inputs, pinball comes out at about 1e-321, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
    });
}

// Errors -2, 5 and -3 at alpha 0.9 cost 2 - 2a, 5a and 3 - 3a: exactly 5 in all, although the
// double 0.9 is not 9/10.
TEST(QuantileLoss, CancellationsAreExact) {
    // The three costs are 0.2, 4.5 and 0.3, and their total of 5 is divided by the three samples,
    // giving 1.6667.
    const qn::PyValue sum_of_three = *qn::dict_get(ml_quantile_loss(Fl({10, 20, 30}), Fl({12, 15, 33}), F(0.9)).value(), S("pinball"));
    EXPECT_EQ(result_text(sum_of_three), "float 1.66666666667");
    // None of these four levels has an exact binary form, so the shares alpha and 1 - alpha have
    // to be formed from the stored double for their sum to be exactly 1.
    struct Case {
        const char* what;
        double alpha;
    } cases[] = {{"alpha 0.9", 0.9}, {"alpha 0.1", 0.1}, {"alpha 0.3", 0.3}, {"alpha 0.7", 0.7}};
    for (const Case& c : cases) {
        // The first sample has error 1 and costs alpha, the second has error -1 and costs 1 -
        // alpha, so one call covers both branches of the loss.
        const qn::PyValue pinball = *qn::dict_get(ml_quantile_loss(Fl({1, 0}), Fl({0, 1}), F(c.alpha)).value(), S("pinball"));
        EXPECT_EQ(result_text(pinball), "float 0.5") << c.what;  // (a + (1 - a)) / 2 for any a
    }
}

// Errors far apart in size and of both signs, with the steps their operations take.
TEST(QuantileLoss, ExtremeMagnitudesAndTheirSteps) {
    // The expected text holds the step count as well as the value, so a change in how the loss is
    // worked out can fail a row even when the number stays the same. In the second row the two
    // large errors cost 0.25 (2e300) and 0.75 (2e300), together 2e300, and a fifth of that is
    // 4e299. In the last row 3 - 1e10 dominates, and half its size is 4999999998.5.
    expect_step_cases({
        {"both signs", [] { return ml_quantile_loss(Fl({1, 2, 3}), Fl({0, 2.5, 3}), F(0.9)); },
         "dict {'pinball': 0.316666666667} in 22 steps"},
        {"far apart sizes and negative zero",
         [] { return ml_quantile_loss(Fl({1e300, -1e300, 1e-300, 5e-324, -0.0}), Fl({-1e300, 1e300, 0, -5e-324, 0.0}), F(0.25)); },
         "dict {'pinball': 4e+299} in 32 steps"},
        {"a tiny level", [] { return ml_quantile_loss(Fl({1e-300, 3}), Fl({0, 1e10}), F(5e-324)); },
         "dict {'pinball': 4999999998.5} in 17 steps"},
    });
}

}  // namespace
}  // namespace dsml
