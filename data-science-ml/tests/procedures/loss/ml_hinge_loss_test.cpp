/*
 * Checks the hinge loss on ordinary, borderline and refused input, then on scores of extreme size.
 * The first test compares printed results; the second also fixes the number of steps reported, so
 * a change in the work done can fail it while the losses stay the same.
 */
#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"

namespace dsml {
namespace {

using namespace test;

// In the structured example the products of label and score are 2, 0.5, 0.3 and -0.8, so the
// shortfalls are 0, 0.5, 0.7 and 1.8: their mean is 0.75 and the mean of their squares 3.98 / 4 =
// 0.995. The "lengths" row also lacks a label of -1, which shows that the lengths are tested
// before the presence of both classes.
TEST(HingeLoss, TidiedResultsAndRefusals) {
    const std::string labels = value_error_text("labels must be -1 or +1");
    expect_cases({
        {"structured example", [] { return ml_hinge_loss(Fl({1, -1, 1, -1}), Fl({2, -0.5, 0.3, 0.8})); },
         dict_of("'hinge': 0.75, 'squared_hinge': 0.995, 'n_violations': 3")},
        {"mostly separated", [] { return ml_hinge_loss(Fl({1, 1, -1}), Fl({0.9, 1.5, -2})); },
         dict_of("'hinge': 0.0333333333333, 'squared_hinge': 0.00333333333333, 'n_violations': 1")},
        // y s exactly 1 is on the margin: loss 0 and no violation.
        {"on the margin", [] { return ml_hinge_loss(Fl({1, -1}), Fl({1, -1})); },
         dict_of("'hinge': 0.0, 'squared_hinge': 0.0, 'n_violations': 0")},
        // A shortfall of one ulp below the margin is a violation.
        {"one ulp short of the margin", [] { return ml_hinge_loss(Fl({1, -1}), Fl({0.9999999999999999, -1})); },
         dict_of("'hinge': 5.55111512313e-17, 'squared_hinge': 6.16297582204e-33, 'n_violations': 1")},
        {"one wrong side", [] { return ml_hinge_loss(Fl({1, -1}), Fl({1, 1})); },
         dict_of("'hinge': 1.0, 'squared_hinge': 2.0, 'n_violations': 1")},
        {"label 0", [] { return ml_hinge_loss(Fl({1, 0}), Fl({1, 1})); }, labels},
        // The labels are tested before the lengths.
        {"label 2, lengths differ", [] { return ml_hinge_loss(Fl({1, 2}), Fl({1})); }, labels},
        {"label 0.5", [] { return ml_hinge_loss(Fl({1, 0.5}), Fl({1, 1})); },
         value_error_text("every label in y_true must be a whole number")},
        {"lengths", [] { return ml_hinge_loss(Fl({1, 1}), Fl({0.5})); },
         value_error_text("y_true and scores must have the same length")},
        {"one class", [] { return ml_hinge_loss(Fl({1, 1}), Fl({0.5, 2})); },
         value_error_text("both classes (-1 and +1) must occur")},
        {"a NaN score", [] { return ml_hinge_loss(Fl({1, -1}), Fl({NAN, 1})); },
         value_error_text("every value in scores must be a finite number")},
    });
}

// Scores far apart in size, on and one ulp inside the margin, with the steps their
// operations take (one more per violation).
TEST(HingeLoss, ExtremeMagnitudesAndTheirSteps) {
    // In "far apart sizes" the shortfalls are 0, about 1, about 1, 1e10 + 1 and 2^-53, the last
    // because 1 - 0x1p-53 is the largest double below 1. Their sum over 5 is 2000000000.6, and
    // even the tiny one counts, giving 4 violations. A score of -0.0 acts as 0 and falls short by
    // 1.
    expect_step_cases({
        {"three violations", [] { return ml_hinge_loss(Fl({1, -1, 1, -1}), Fl({2, -0.5, 0.3, 0.8})); },
         "dict {'hinge': 0.75, 'squared_hinge': 0.995, 'n_violations': 3} in 37 steps"},
        {"no violation", [] { return ml_hinge_loss(Fl({1, -1, 1, -1}), Fl({2, -1, 1, -3})); },
         "dict {'hinge': 0.0, 'squared_hinge': 0.0, 'n_violations': 0} in 32 steps"},
        {"far apart sizes",
         [] { return ml_hinge_loss(Fl({1, -1, 1, -1, 1}), Fl({1e300, -1e-300, 5e-324, 1e10, 1 - 0x1p-53})); },
         "dict {'hinge': 2000000000.6, 'squared_hinge': 2.0000000004e+19, 'n_violations': 4} in 45 steps"},
        {"negative zero and huge misses", [] { return ml_hinge_loss(Fl({-1, 1}), Fl({1e150, -0.0})); },
         "dict {'hinge': 5e+149, 'squared_hinge': 5e+299, 'n_violations': 2} in 22 steps"},
    });
}

}  // namespace
}  // namespace dsml
