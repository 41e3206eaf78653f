/*
 * Pins balanced accuracy, the mean recall over the true classes, and its chance-adjusted form.
 * Results and refusals are compared as text, including which refusal wins when an input has
 * several faults.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(BalancedAccuracy, MeanRecallOverTrueClasses) {
    expect_cases({
        {"first template", [] { return ml_balanced_accuracy(Fl({0, 0, 0, 0, 0, 0, 1, 1}), Fl({0, 0, 0, 0, 0, 0, 0, 1})); },
         dict_of("'balanced_accuracy': 0.75, 'adjusted': 0.5")},
        {"second template", [] { return ml_balanced_accuracy(Fl({0, 1, 2, 2, 1, 0, 2, 1}), Fl({0, 2, 2, 2, 1, 0, 1, 1})); },
         dict_of("'balanced_accuracy': 0.777777777778, 'adjusted': 0.666666666667")},
        {"swapped", [] { return ml_balanced_accuracy(Fl({0, 1}), Fl({1, 0})); },
         dict_of("'balanced_accuracy': 0.0, 'adjusted': -1.0")},
        {"rotated", [] { return ml_balanced_accuracy(Fl({0, 1, 2}), Fl({1, 2, 0})); },
         dict_of("'balanced_accuracy': 0.0, 'adjusted': -0.5")},
        // a label only predicted is no class of its own
        {"foreign prediction", [] { return ml_balanced_accuracy(Fl({0, 0, 1}), Fl({5, 5, 5})); },
         dict_of("'balanced_accuracy': 0.0, 'adjusted': -1.0")},
        {"one true class", [] { return ml_balanced_accuracy(Fl({1, 1, 1}), Fl({1, 0, 1})); },
         value_error_text("the adjusted balanced accuracy needs at least two true classes")},
        {"y_pred not whole, lengths differ", [] { return ml_balanced_accuracy(Fl({0, 1, 1}), Fl({1.5})); },
         value_error_text("every label in y_pred must be a whole number")},
        // 2^53 + 1 reads as 2^53: the two labels would be one class
        {"labels at 2^53", [] { return ml_balanced_accuracy(Fl({9007199254740993.0, 0}), Fl({9007199254740992.0, 0})); },
         value_error_text("every label in y_true must be below 2^53 in magnitude")},
        {"lengths", [] { return ml_balanced_accuracy(Fl({0, 1, 1}), Fl({1, 0})); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

}  // namespace
}  // namespace dsml
