/*
 * Pins count-based scores: a correlation and an F-beta score from confusion counts, and entry-wise
 * loss between two 0/1 matrices. Each case holds a name, a deferred call and the expected text of
 * its result, and the cases share no state. Successes are compared as a printed dict with reals at
 * 12 significant digits; refusals are compared by their exact message. Rewording a message,
 * renaming a key or reordering keys therefore breaks these tests even when the arithmetic is
 * unchanged.
 */
#include "procedures/classification/count_scores.h"

#include <limits>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The counts go in as TP, FP, FN, TN, and the score is (TP*TN - FP*FN) over the root of the
// product of the four margins. For 40, 10, 5, 45 that is (1800 - 50) / sqrt(50 * 45 * 55 * 50) =
// 1750 / 2487.47 = 0.7035. A zero numerator is a valid 0.0; only an empty margin makes the ratio
// undefined.
TEST(MatthewsCorrelation, FromTheFourCounts) {
    // Shared by both empty-margin cases: TP + FP = 0 in the first and FP + TN = 0 in the second
    // give the same message.
    const std::string empty = value_error_text("the MCC is undefined when a row or column of the confusion matrix is empty");
    expect_cases({
        {"worked example", [] { return ml_matthews_correlation(I(40), I(10), I(5), I(45)); }, "dict {'mcc': 0.703526470681}"},
        {"small counts", [] { return ml_matthews_correlation(I(6), I(1), I(2), I(3)); }, "dict {'mcc': 0.478091443734}"},
        {"always wrong", [] { return ml_matthews_correlation(I(0), I(5), I(5), I(0)); }, "dict {'mcc': -1.0}"},
        {"always right", [] { return ml_matthews_correlation(I(5), I(0), I(0), I(5)); }, "dict {'mcc': 1.0}"},
        {"zero numerator", [] { return ml_matthews_correlation(I(1), I(1), I(1), I(1)); }, "dict {'mcc': 0.0}"},
        // The margins' product exceeds 64 bits and stays exact under the root.
        {"large counts", [] { return ml_matthews_correlation(pow2(40), I(3), I(5), pow2(41)); }, "dict {'mcc': 0.999999999995}"},
        {"no predicted positive", [] { return ml_matthews_correlation(I(0), I(0), I(5), I(45)); }, empty},
        {"no actual negative", [] { return ml_matthews_correlation(I(3), I(0), I(2), I(0)); }, empty},
        {"a negative count", [] { return ml_matthews_correlation(I(3), I(0), I(2), I(-1)); },
         value_error_text("TN must be a whole number >= 0")},
    });
}

// In counts the score is (1 + b^2)TP / ((1 + b^2)TP + b^2 FN + FP). With 40, 10, 5 and beta 2 that
// is 200 / (200 + 20 + 10) = 0.8696; beta 0.5 gives 50 / 61.25 = 0.8163, closer to the precision.
// Two failures stay apart: a ratio with an empty denominator, and precision and recall that both
// exist but are 0. A count given as the float 2.0 is refused although its value is whole.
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

// The loss divides wrong entries by all entries, while subset accuracy counts only rows that match
// completely. In the second case the rows hold 1, 0 and 2 wrong entries, so the loss is 3/6 and
// the subset accuracy 1/3.
TEST(HammingLoss, CountsWrongEntriesAndExactRows) {
    expect_cases({
        {"one wrong entry", [] { return ml_hamming_loss(Fm({{1, 0, 1}, {0, 1, 0}}), Fm({{1, 0, 0}, {0, 1, 0}})); },
         "dict {'hamming_loss': 0.166666666667, 'subset_accuracy': 0.5, 'n_mismatches': 1}"},
        {"three wrong entries", [] { return ml_hamming_loss(Fm({{1, 1}, {0, 1}, {1, 0}}), Fm({{1, 0}, {0, 1}, {0, 1}})); },
         "dict {'hamming_loss': 0.5, 'subset_accuracy': 0.333333333333, 'n_mismatches': 3}"},
        {"equal matrices; -0.0 is 0", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, -0.0}})); },
         "dict {'hamming_loss': 0.0, 'subset_accuracy': 1.0, 'n_mismatches': 0}"},
    });
}

// Several inputs break two rules at once, which fixes the order of the checks: the ragged Y_pred
// also has a different row count yet is reported as not rectangular, and a 2 in Y_true goes
// unreported while the shapes differ.
TEST(HammingLoss, RefusesOtherShapesAndEntries) {
    const std::string shape = value_error_text("Y_true and Y_pred must have the same shape");
    const std::string entries = value_error_text("entries must be 0 or 1");
    expect_cases({
        {"more rows", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0}, {0, 1}})); }, shape},
        {"more columns", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0, 1}})); }, shape},
        {"shape before entries", [] { return ml_hamming_loss(Fm({{2, 0}}), Fm({{1, 0, 1}})); }, shape},
        {"a 2 in Y_true", [] { return ml_hamming_loss(Fm({{2, 0}}), Fm({{1, 0}})); }, entries},
        {"a 0.5 in Y_pred", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0.5}})); }, entries},
        {"ragged Y_pred", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0}, {1}})); },
         value_error_text("Y_pred must be rectangular")},
        {"empty Y_true", [] { return ml_hamming_loss(L({}), Fm({{1}})); },
         value_error_text("Y_true needs at least 1 rows")},
    });
}

}  // namespace
}  // namespace dsml
