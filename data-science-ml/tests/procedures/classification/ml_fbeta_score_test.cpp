/*
 * Checks precision, recall and F-beta computed from counts passed in the order TP, FP, FN,
 * followed by beta. The first rows keep the counts fixed and vary beta alone, so only the fbeta
 * figure may move. The remaining rows cover refused betas, undefined ratios and a count of the
 * wrong type.
 */
#include "procedures/classification.h"

#include <limits>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// With TP 40, FP 10 and FN 5, precision is 40/50 and recall 40/45. Beta 2 gives 5*40 / (5*40 + 4*5
// + 10) = 200/230 = 0.8696, nearer the recall; beta 0.5 gives 50/61.25 = 0.8163, nearer the
// precision. A ratio with an empty denominator has its own message, distinct from the case where
// both ratios exist but are 0. The count 2.0 is refused although it is whole, because it is passed
// as a float.
TEST(FbetaScore, WeighsRecallAgainstPrecision) {
    expect_cases({
        {"beta 2", [] { return ml_fbeta_score(I(40), I(10), I(5), F(2)); },
         "dict {'precision': 0.8, 'recall': 0.888888888889, 'fbeta': 0.869565217391}"},
        {"beta 0.5", [] { return ml_fbeta_score(I(40), I(10), I(5), F(0.5)); },
         "dict {'precision': 0.8, 'recall': 0.888888888889, 'fbeta': 0.816326530612}"},
        {"beta 1 is F1", [] { return ml_fbeta_score(I(40), I(10), I(5), F(1)); },
         "dict {'precision': 0.8, 'recall': 0.888888888889, 'fbeta': 0.842105263158}"},
        {"a huge beta nears the recall", [] { return ml_fbeta_score(I(40), I(10), I(5), F(1e6)); },
         "dict {'precision': 0.8, 'recall': 0.888888888889, 'fbeta': 0.888888888889}"},
        {"beta 0", [] { return ml_fbeta_score(I(40), I(10), I(5), F(0)); }, value_error_text("beta must be positive")},
        {"beta -1", [] { return ml_fbeta_score(I(40), I(10), I(5), F(-1)); }, value_error_text("beta must be positive")},
        {"beta inf", [] { return ml_fbeta_score(I(40), I(10), I(5), F(std::numeric_limits<double>::infinity())); },
         value_error_text("beta must be a finite number")},
        {"no predicted positive", [] { return ml_fbeta_score(I(0), I(0), I(3), F(1)); },
         value_error_text("precision or recall is undefined (no predicted or no actual positives)")},
        {"no actual positive", [] { return ml_fbeta_score(I(0), I(2), I(0), F(1)); },
         value_error_text("precision or recall is undefined (no predicted or no actual positives)")},
        {"both zero", [] { return ml_fbeta_score(I(0), I(2), I(3), F(1)); },
         value_error_text("precision and recall are both 0: the F-beta score is undefined (0/0)")},
        {"a float count", [] { return ml_fbeta_score(I(1), F(2.0), I(3), F(1)); },
         value_error_text("FP must be a whole number >= 0")},
    });
}

}  // namespace
}  // namespace dsml
