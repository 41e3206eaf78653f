#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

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

}  // namespace
}  // namespace dsml
