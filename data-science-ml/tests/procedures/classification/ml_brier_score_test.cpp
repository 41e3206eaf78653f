/*
 * Pins the Brier score, the mean squared gap between a predicted probability and its 0/1 label,
 * and the order in which faulty inputs are refused.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// For the second template the squares are 0.09, 0.16 and 0.01, so the score is 0.26 / 3 = 0.0867.
// The refusals run in stages: labels, then p being empty or not numeric, then the lengths, then
// the range 0 to 1. That is why a lone 3 against two labels is reported as a length fault. A bool
// is refused as a probability, while the ints 0 and 1 are accepted.
TEST(BrierScore, ExactMeanOfSquares) {
    expect_cases({
        // the exact mean lies just above 0.075; tidied it is 0.075
        {"first template", [] { return ml_brier_score(Fl({1, 0, 1, 1}), Fl({0.9, 0.2, 0.7, 0.6})); },
         dict_of("'brier': 0.075")},
        {"second template", [] { return ml_brier_score(Fl({0, 1, 0}), Fl({0.3, 0.6, 0.1})); },
         dict_of("'brier': 0.0866666666667")},
        {"certain and right", [] { return ml_brier_score(Fl({1, 0}), Fl({1, 0})); }, dict_of("'brier': 0.0")},
        {"certain and wrong", [] { return ml_brier_score(Fl({1, 0}), Fl({0, 1})); }, dict_of("'brier': 1.0")},
        {"one sample", [] { return ml_brier_score(Fl({1}), Fl({0.5})); }, dict_of("'brier': 0.25")},
        {"ints as probabilities", [] { return ml_brier_score(L({I(1)}), L({I(0)})); }, dict_of("'brier': 1.0")},
        {"above 1", [] { return ml_brier_score(Fl({1, 0}), Fl({1.2, 0.2})); },
         value_error_text("every probability must lie between 0 and 1")},
        {"below 0", [] { return ml_brier_score(Fl({1, 0}), Fl({0.5, -0.1})); },
         value_error_text("every probability must lie between 0 and 1")},
        {"label 2 before p", [] { return ml_brier_score(Fl({2, 0}), Fl({7})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"p empty", [] { return ml_brier_score(Fl({1}), L({})); }, value_error_text("p needs at least 1 value")},
        {"p a bool", [] { return ml_brier_score(Fl({1}), L({B(true)})); },
         value_error_text("every value in p must be a finite number")},
        {"lengths before the range", [] { return ml_brier_score(Fl({1, 0}), Fl({3})); },
         value_error_text("y_true and p must have the same length")},
    });
}

}  // namespace
}  // namespace dsml
