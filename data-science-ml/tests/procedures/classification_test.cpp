// The classification metrics against values worked out by hand in exact fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "dsml/model.h"
#include "procedures/classification/binary_confusion.h"
#include "procedures/classification/cohen_kappa.h"
#include "procedures/classification/per_class_metrics.h"
#include "procedures/classification/score_metrics.h"
#include "qn/py/budget.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;
using qn::NativeOutcome;
using qn::TypedInput;
using qn::TypedInputs;

// One table row; the call is stored and not yet made, so it runs inside the loop that can name it
// on failure.
struct Case {
    const char* what;
    std::function<qn::PyResult()> run;
    // The full text expected from result_text, for a result dict or an error alike.
    std::string want;
};

// EXPECT_EQ does not stop the test, so one failing row still lets the later ones run. The row's
// name is added to the failure message, since the line reported is the same for all of them.
void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(result_text(c.run()), c.want) << c.what;
}

// Takes the items exactly as they must be printed, in the procedure's key order and with its
// digits.
std::string dict_of(const std::string& items) { return "dict {" + items + "}"; }

// Kappa is 1 minus observed over expected disagreement, each pair of classes weighted by 1, by the
// distance or by its square. A value of 0 means no better than chance, and -1 is reached when two
// evenly used classes are swapped throughout.
TEST(CohenKappa, WeightsAndClassPositions) {
    // These lists differ in two of eight places, each by one step, and both have class counts 2,
    // 3, 3. Expected disagreement is 42/64 unweighted, 54/64 linear and 78/64 quadratic, so kappa
    // is 1 - 16/42, 1 - 16/54 and 1 - 16/78.
    const PyValue a = Fl({0, 1, 2, 2, 1, 0, 2, 1});
    const PyValue b = Fl({0, 2, 2, 2, 1, 0, 1, 1});
    // Three of ten labels differ by one step and the squared distances expected by chance sum to
    // 130/100, so the quadratic kappa is 1 - 0.3 / 1.3 = 10/13.
    const PyValue c = Fl({1, 2, 3, 3, 2, 1, 3, 2, 1, 1});
    const PyValue d = Fl({1, 2, 3, 2, 2, 1, 3, 3, 2, 1});
    // The row with labels -3, 0 and 4 is the one that tells positions from label values: positions
    // give 1 - (1/3) / 1 = 2/3, while raw differences would give 0.625. Evenly spaced labels such
    // as 0, 10, 20 give the same kappa either way, because a common factor cancels.
    run_cases({
        {"none: 13/21", [&] { return ml_cohen_kappa(a, b, S("none")); }, dict_of("'kappa': 0.619047619048")},
        {"linear: 19/27", [&] { return ml_cohen_kappa(a, b, S("linear")); }, dict_of("'kappa': 0.703703703704")},
        {"quadratic: 31/39", [&] { return ml_cohen_kappa(a, b, S("quadratic")); }, dict_of("'kappa': 0.794871794872")},
        {"quadratic: 10/13", [&] { return ml_cohen_kappa(c, d, S("quadratic")); }, dict_of("'kappa': 0.769230769231")},
        {"none: 37/67", [&] { return ml_cohen_kappa(c, d, S("none")); }, dict_of("'kappa': 0.55223880597")},
        {"any other option is quadratic", [&] { return ml_cohen_kappa(c, d, S("Quadratic")); },
         dict_of("'kappa': 0.769230769231")},
        {"identical lists", [&] { return ml_cohen_kappa(a, a, S("linear")); }, dict_of("'kappa': 1.0")},
        {"complete disagreement", [] { return ml_cohen_kappa(Fl({0, 0, 1, 1}), Fl({1, 1, 0, 0}), S("none")); },
         dict_of("'kappa': -1.0")},
        {"one class each", [] { return ml_cohen_kappa(Fl({0, 0, 0, 0}), Fl({1, 1, 1, 1}), S("none")); },
         dict_of("'kappa': 0.0")},
        {"chance agreement", [] { return ml_cohen_kappa(Fl({5, 5, 5}), Fl({5, 5, 7}), S("none")); },
         dict_of("'kappa': 0.0")},
        // distances are positions in the sorted classes: 0, 10 and 20 are one step apart
        {"positions", [] { return ml_cohen_kappa(Fl({0, 10, 20}), Fl({20, 10, 0}), S("linear")); },
         dict_of("'kappa': -0.5")},
        {"negative labels first", [] { return ml_cohen_kappa(Fl({-3, 0, 4}), Fl({-3, 4, 4}), S("linear")); },
         dict_of("'kappa': 0.666666666667")},
    });
}

// A single class over both lists makes the expected disagreement zero, so there is nothing to
// divide by. Two lists that are each constant but different still hold two classes and give 0.0 in
// the test above.
TEST(CohenKappa, Refusals) {
    // The empty and the non-finite y1 rows also have unequal lengths, so they show that the checks
    // on the labels win over the length check.
    run_cases({
        {"one class", [] { return ml_cohen_kappa(Fl({3, 3}), Fl({3, 3}), S("none")); },
         value_error_text("kappa needs at least two classes")},
        {"empty y1", [] { return ml_cohen_kappa(L({}), Fl({1}), S("none")); },
         value_error_text("y1 needs at least 1 labels")},
        {"y1 not finite", [] { return ml_cohen_kappa(Fl({1, NAN}), Fl({1}), S("none")); },
         value_error_text("every label in y1 must be a finite number")},
        // the label checks of both lists come before the lengths
        {"y2 not whole, lengths differ", [] { return ml_cohen_kappa(Fl({0, 1, 2}), Fl({2.5}), S("none")); },
         value_error_text("every label in y2 must be a whole number")},
        {"lengths", [] { return ml_cohen_kappa(Fl({0, 1, 2}), Fl({1, 0}), S("none")); },
         value_error_text("y1 and y2 must have the same length")},
    });
}

// Classes are the sorted union of true and predicted labels, and macro_f1 is the plain mean of f1
// over all of them. A zero denominator yields 0.0 here and not an error.
TEST(ClassificationReport, PerClassTables) {
    // In the second template class 2 is predicted three times and right twice, with support 2:
    // precision 2/3, recall 1, f1 0.8. In the row where class 2 is only predicted, its support is
    // 0, yet it still counts in the mean: (2/3 + 0 + 0) / 3 = 0.2222.
    run_cases({
        {"first template", [] { return ml_classification_report(Fl({0, 1, 2, 2, 1, 0, 2, 1}), Fl({0, 2, 2, 2, 1, 0, 1, 1})); },
         dict_of("'classes': [0, 1, 2], 'precision': [1.0, 0.666666666667, 0.666666666667], "
                 "'recall': [1.0, 0.666666666667, 0.666666666667], 'f1': [1.0, 0.666666666667, 0.666666666667], "
                 "'support': [2, 3, 3], 'macro_f1': 0.777777777778")},
        {"second template", [] { return ml_classification_report(Fl({1, 1, 2, 2, 3, 3, 3}), Fl({1, 2, 2, 2, 3, 1, 3})); },
         dict_of("'classes': [1, 2, 3], 'precision': [0.5, 0.666666666667, 1.0], 'recall': [0.5, 1.0, 0.666666666667], "
                 "'f1': [0.5, 0.8, 0.8], 'support': [2, 2, 3], 'macro_f1': 0.7")},
        {"a class only predicted", [] { return ml_classification_report(Fl({0, 0, 1, 1}), Fl({0, 1, 2, 2})); },
         dict_of("'classes': [0, 1, 2], 'precision': [1.0, 0.0, 0.0], 'recall': [0.5, 0.0, 0.0], "
                 "'f1': [0.666666666667, 0.0, 0.0], 'support': [2, 2, 0], 'macro_f1': 0.222222222222")},
        {"nothing right", [] { return ml_classification_report(Fl({0, 0}), Fl({1, 1})); },
         dict_of("'classes': [0, 1], 'precision': [0.0, 0.0], 'recall': [0.0, 0.0], 'f1': [0.0, 0.0], "
                 "'support': [2, 0], 'macro_f1': 0.0")},
        {"y_pred not whole, lengths differ", [] { return ml_classification_report(Fl({0, 1}), Fl({1.5})); },
         value_error_text("every label in y_pred must be a whole number")},
        {"lengths", [] { return ml_classification_report(Fl({0, 1}), Fl({1})); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

// Each weight is n / (k * count) for n samples and k classes present, so the weights summed over
// the samples give n again.
TEST(BalancedClassWeights, InverseClassFrequencies) {
    // Six zeros and two ones give 8 / (2 * 6) = 0.6667 and 8 / (2 * 2) = 2. The unsorted row shows
    // that weights follow the sorted classes and not the order of first appearance: class 1 gets 3
    // / (2 * 1) = 1.5 although 3 comes first.
    run_cases({
        {"first template", [] { return ml_balanced_class_weights(Fl({0, 0, 0, 0, 0, 0, 1, 1})); },
         dict_of("'classes': [0, 1], 'weights': [0.666666666667, 2.0]")},
        {"second template", [] { return ml_balanced_class_weights(Fl({1, 2, 2, 3, 3, 3})); },
         dict_of("'classes': [1, 2, 3], 'weights': [2.0, 1.0, 0.666666666667]")},
        {"balanced", [] { return ml_balanced_class_weights(Fl({2, 2, 2, 3, 3, 3})); },
         dict_of("'classes': [2, 3], 'weights': [1.0, 1.0]")},
        {"one label", [] { return ml_balanced_class_weights(Fl({4})); }, dict_of("'classes': [4], 'weights': [1.0]")},
        {"unsorted", [] { return ml_balanced_class_weights(Fl({3, 1, 3})); },
         dict_of("'classes': [1, 3], 'weights': [1.5, 0.75]")},
        {"empty", [] { return ml_balanced_class_weights(L({})); }, value_error_text("y needs at least 1 labels")},
        {"not whole", [] { return ml_balanced_class_weights(Fl({1, 0.5})); },
         value_error_text("every label in y must be a whole number")},
    });
}

// The adjusted value rescales the mean recall b over k true classes to (b - 1/k) / (1 - 1/k), so
// chance level becomes 0 and a perfect result 1. With one true class the divisor is zero, which is
// why that input is refused.
TEST(BalancedAccuracy, MeanRecallOverTrueClasses) {
    // In the first template the recalls are 1 and 1/2, so b = 0.75 and the adjusted value is 0.25
    // / 0.5 = 0.5. The lowest adjusted value depends on k: -1 for the two swapped classes, but
    // -(1/3) / (2/3) = -0.5 for the three rotated ones. If the foreign label 5 counted as a class,
    // its row would give -0.5 too.
    run_cases({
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
        {"lengths", [] { return ml_balanced_accuracy(Fl({0, 1, 1}), Fl({1, 0})); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

// Label 1 is the positive class. Both rates divide by the number of samples, so a sample without
// any positives is accepted here, unlike in the metrics that need precision or recall.
TEST(BinaryConfusionMatrix, CountsAndRates) {
    // The second template has two false positives and one false negative in ten samples, hence an
    // error rate of 3/10. The row with the single prediction -1 breaks both the label rule and the
    // length rule, and the label is reported.
    run_cases({
        {"first template", [] { return ml_binary_confusion_matrix(Fl({1, 0, 1, 1, 0, 0, 1, 0}), Fl({1, 0, 0, 1, 0, 1, 1, 0})); },
         dict_of("'TP': 3, 'FP': 1, 'FN': 1, 'TN': 3, 'accuracy': 0.75, 'error_rate': 0.25")},
        {"second template",
         [] { return ml_binary_confusion_matrix(Fl({1, 1, 1, 0, 0, 0, 0, 0, 0, 0}), Fl({1, 1, 0, 0, 0, 0, 0, 0, 1, 1})); },
         dict_of("'TP': 2, 'FP': 2, 'FN': 1, 'TN': 5, 'accuracy': 0.7, 'error_rate': 0.3")},
        {"all correct", [] { return ml_binary_confusion_matrix(Fl({0, 0, 0}), Fl({0, 0, 0})); },
         dict_of("'TP': 0, 'FP': 0, 'FN': 0, 'TN': 3, 'accuracy': 1.0, 'error_rate': 0.0")},
        {"a third class", [] { return ml_binary_confusion_matrix(Fl({1, 0, 2}), Fl({1, 0, 1})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"y_pred before lengths", [] { return ml_binary_confusion_matrix(Fl({1, 0, 1}), Fl({-1})); },
         value_error_text("every label in y_pred must be 0 or 1")},
        {"lengths", [] { return ml_binary_confusion_matrix(Fl({1, 0, 1}), Fl({1, 0})); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

// The arguments go in the order TP, FP, FN, TN; swapping FP and FN would exchange precision with
// recall. A ratio with a zero denominator fails the whole call, in contrast to the per-class
// report, which fills in 0.0.
TEST(BinaryMetricsFromCounts, RatesAndUndefinedRatios) {
    // For 40, 10, 5, 45 the f1 is 80 / 95 and the jaccard index 40 / 55, neither of which uses TN.
    // A zero TP is still fine while the denominators are positive. With all counts zero every
    // ratio is undefined, and precision is named. The float 4.0 is refused although its value is
    // whole, so the type matters and not just the value.
    run_cases({
        {"40 10 5 45", [] { return ml_binary_metrics_from_counts(I(40), I(10), I(5), I(45)); },
         dict_of("'accuracy': 0.85, 'precision': 0.8, 'recall': 0.888888888889, 'specificity': 0.818181818182, "
                 "'f1': 0.842105263158, 'npv': 0.9, 'balanced_accuracy': 0.853535353535, 'fpr': 0.181818181818, "
                 "'fnr': 0.111111111111, 'jaccard': 0.727272727273")},
        {"90 30 10 870", [] { return ml_binary_metrics_from_counts(I(90), I(30), I(10), I(870)); },
         dict_of("'accuracy': 0.96, 'precision': 0.75, 'recall': 0.9, 'specificity': 0.966666666667, "
                 "'f1': 0.818181818182, 'npv': 0.988636363636, 'balanced_accuracy': 0.933333333333, "
                 "'fpr': 0.0333333333333, 'fnr': 0.1, 'jaccard': 0.692307692308")},
        {"no true positive", [] { return ml_binary_metrics_from_counts(I(0), I(2), I(3), I(4)); },
         dict_of("'accuracy': 0.444444444444, 'precision': 0.0, 'recall': 0.0, 'specificity': 0.666666666667, "
                 "'f1': 0.0, 'npv': 0.571428571429, 'balanced_accuracy': 0.333333333333, 'fpr': 0.333333333333, "
                 "'fnr': 1.0, 'jaccard': 0.0")},
        {"perfect", [] { return ml_binary_metrics_from_counts(I(7), I(0), I(0), I(3)); },
         dict_of("'accuracy': 1.0, 'precision': 1.0, 'recall': 1.0, 'specificity': 1.0, 'f1': 1.0, 'npv': 1.0, "
                 "'balanced_accuracy': 1.0, 'fpr': 0.0, 'fnr': 0.0, 'jaccard': 1.0")},
        {"no predicted positives", [] { return ml_binary_metrics_from_counts(I(0), I(0), I(5), I(45)); },
         value_error_text("precision is undefined: there are no predicted positives (TP + FP = 0)")},
        {"all zero", [] { return ml_binary_metrics_from_counts(I(0), I(0), I(0), I(0)); },
         value_error_text("precision is undefined: there are no predicted positives (TP + FP = 0)")},
        {"no actual positives", [] { return ml_binary_metrics_from_counts(I(0), I(3), I(0), I(4)); },
         value_error_text("recall is undefined: there are no actual positives (TP + FN = 0)")},
        {"no actual negatives", [] { return ml_binary_metrics_from_counts(I(5), I(0), I(2), I(0)); },
         value_error_text("specificity is undefined: there are no actual negatives (TN + FP = 0)")},
        {"no predicted negatives", [] { return ml_binary_metrics_from_counts(I(5), I(3), I(0), I(0)); },
         value_error_text("the negative predictive value is undefined: there are no predicted negatives (TN + FN = 0)")},
        // an invalid count is reported before any undefined ratio
        {"negative count", [] { return ml_binary_metrics_from_counts(I(0), I(0), I(-1), I(0)); },
         value_error_text("FN must be a whole number >= 0")},
        {"float count", [] { return ml_binary_metrics_from_counts(F(4.0), I(1), I(1), I(1)); },
         value_error_text("TP must be a whole number >= 0")},
    });
}

// The rows with several faults fix the order of the checks: labels of y_true, then the content of
// p, then the lengths, and the range 0 to 1 last.
TEST(BrierScore, ExactMeanOfSquares) {
    // The first template sums 0.01 + 0.04 + 0.09 + 0.16 = 0.30 over four samples. Integers are
    // accepted as probabilities but a bool is not. Both ends of the range are allowed, and they
    // produce the extreme scores 0 and 1.
    run_cases({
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
        {"p empty", [] { return ml_brier_score(Fl({1}), L({})); }, value_error_text("p needs at least 1 values")},
        {"p a bool", [] { return ml_brier_score(Fl({1}), L({B(true)})); },
         value_error_text("every value in p must be a finite number")},
        {"lengths before the range", [] { return ml_brier_score(Fl({1, 0}), Fl({3})); },
         value_error_text("y_true and p must have the same length")},
    });
}

// Both areas walk the samples by falling score, taking tied scores as one point. The step sum adds
// each gain in recall times the precision reached; the trapezoid averages the precision at both
// ends and starts from recall 0 with precision 1.
TEST(AveragePrecision, StepsAndTrapezoids) {
    // In the first template the steps give (1 + 1 + 3/4) / 3 = 0.9167. For the trapezoid the last
    // gain runs from precision 2/3 to 3/4, so the sum is 2/3 + 17/72 = 0.9028. The single tie
    // shows the starting point: its one step has precision 0.5, and the trapezoid gives (1 + 0.5)
    // / 2 = 0.75. When a negative ranks first, precision at recall 0 has dropped to 0, which
    // leaves 0.25.
    run_cases({
        {"first template", [] { return ml_average_precision(Fl({0, 1, 1, 0, 1}), Fl({0.1, 0.9, 0.8, 0.3, 0.2})); },
         dict_of("'average_precision': 0.916666666667, 'pr_auc_trapezoid': 0.902777777778")},
        {"second template, a tie", [] { return ml_average_precision(Fl({1, 0, 1, 0, 0, 1}), Fl({3, 1, 2, 2, 0, 4})); },
         dict_of("'average_precision': 0.916666666667, 'pr_auc_trapezoid': 0.958333333333")},
        {"tie across classes", [] { return ml_average_precision(Fl({1, 0, 1}), Fl({0.5, 0.5, 0.1})); },
         dict_of("'average_precision': 0.583333333333, 'pr_auc_trapezoid': 0.666666666667")},
        {"one tie only", [] { return ml_average_precision(Fl({1, 0}), Fl({0.5, 0.5})); },
         dict_of("'average_precision': 0.5, 'pr_auc_trapezoid': 0.75")},
        {"negative first", [] { return ml_average_precision(Fl({0, 1}), Fl({0.9, 0.1})); },
         dict_of("'average_precision': 0.5, 'pr_auc_trapezoid': 0.25")},
        {"all positive", [] { return ml_average_precision(Fl({1, 1, 1}), Fl({0.2, 0.9, 0.4})); },
         dict_of("'average_precision': 1.0, 'pr_auc_trapezoid': 1.0")},
        {"all negative", [] { return ml_average_precision(Fl({0, 0}), Fl({0.2, 0.9})); },
         value_error_text("average precision needs at least one positive sample")},
        {"scores not finite", [] { return ml_average_precision(Fl({0, 1}), Fl({0.2, INFINITY})); },
         value_error_text("every value in scores must be a finite number")},
        {"lengths", [] { return ml_average_precision(Fl({0, 1}), Fl({0.2})); },
         value_error_text("y_true and scores must have the same length")},
    });
}

// Through the dispatcher: both runs agree, refusals come back as the procedure's message.
TEST(ClassificationDispatch, CheckedOutcomes) {
    // Set before the dispatch calls so that it is in the environment while they run; the last
    // argument replaces a value that is already there.
    setenv("QN_DEBUG", "", 1);
    // Capture has to be on before the first dispatch, and it stays on until GetCapturedStderr ends
    // it.
    testing::internal::CaptureStderr();
    // The same lists as the first template of the direct matrix test, so the two paths can be
    // compared.
    const NativeOutcome matrix = dispatch("ml_binary_confusion_matrix",
                                          {{"y_true", TypedInput::vector({1, 0, 1, 1, 0, 0, 1, 0})},
                                           {"y_pred", TypedInput::vector({1, 0, 0, 1, 0, 1, 1, 0})}});
    // Both lists hold the single class 3, which the procedure refuses.
    const NativeOutcome kappa = dispatch("ml_cohen_kappa", {{"y1", TypedInput::vector({3, 3})},
                                                            {"y2", TypedInput::vector({3, 3})},
                                                            {"weights", TypedInput::text("none")}});
    // Inputs are matched by name here, in contrast to the positional arguments of the direct call.
    const NativeOutcome counts = dispatch("ml_binary_metrics_from_counts",
                                          {{"TP", TypedInput::integer(40)}, {"FP", TypedInput::integer(10)},
                                           {"FN", TypedInput::integer(5)}, {"TN", TypedInput::integer(45)}});
    // One check covers all three dispatches, the refused one included: none may write to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Done before the first ASSERT, since a failing ASSERT returns from the test and would leave
    // the variable set for the tests that follow.
    unsetenv("QN_DEBUG");

    // get_if gives null when the outcome holds another alternative, so the ASSERT must come before
    // r is used.
    const auto* r = std::get_if<NativeOutcome::Results>(&matrix.v);
    ASSERT_NE(r, nullptr);
    std::string items;
    // Joining the items in sequence makes their order part of the comparison; the separator after
    // the last one explains the trailing space in the expected text.
    for (const auto& [name, value] : r->items) items += name + "=" + value.to_string() + " ";
    EXPECT_EQ(items, "TP=3 FP=1 FN=1 TN=3 accuracy=0.75 error_rate=0.25 ");
    // Compared exactly, so even a rounding-sized residual fails.
    EXPECT_EQ(r->residual, 0.0);

    const auto* refused = std::get_if<NativeOutcome::Error>(&kappa.v);
    ASSERT_NE(refused, nullptr);
    // The dispatcher hands back the bare sentence, without the error type that value_error_text
    // adds in the direct tests.
    EXPECT_EQ(refused->message, "kappa needs at least two classes");

    const auto* f = std::get_if<NativeOutcome::Results>(&counts.v);
    ASSERT_NE(f, nullptr);
    // Index 4 is f1, after accuracy, precision, recall and specificity, so a new item placed
    // before it would break this line. The value is 2 * 40 / (2 * 40 + 10 + 5) = 16/19.
    EXPECT_EQ(f->items.at(4).first + "=" + f->items.at(4).second.to_string(), "f1=0.842105263158");
    EXPECT_EQ(f->residual, 0.0);
}

TEST(ClassificationDispatch, WorkLimitReachesTheCaller) {
    // The limit is an absolute count, so the allowance of 20 is added to the steps already used.
    // Eight samples need more than that, which makes the call stop partway.
    qn::set_step_limit(qn::step_count() + 20);
    const qn::PyResult r = ml_average_precision(Fl({0, 1, 1, 0, 1, 0, 1, 1}), Fl({0.1, 0.9, 0.8, 0.3, 0.2, 0.5, 0.6, 0.7}));
    // Both the limit and the record that it was hit are cleared before anything else runs, so
    // neither the rendering below nor a later test starts under them.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    // Running out of work must come back as its own kind of error and not as a value error or a
    // partial result.
    EXPECT_EQ(result_text(r), "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace dsml
