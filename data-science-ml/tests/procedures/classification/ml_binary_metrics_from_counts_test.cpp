/*
 * Pins the ten rates derived from TP, FP, FN and TN, and the message for each margin that leaves a
 * ratio undefined. Direct calls cover the arithmetic and the refusals. A dispatched call with
 * integer inputs then checks the item order and that the residual is exactly 0.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Counts are validated first, then the denominators TP + FP, TP + FN, TN + FP and TN + FN must be
// non-zero. With all counts 0 every one of them is empty, and precision is the one reported. For
// 40, 10, 5, 45 the F1 is 2 * 40 / (80 + 10 + 5) = 0.8421 and the Jaccard index 40 / 55 = 0.7273.
// Without true positives, F1 is 0 / (2 + 3) = 0.0 here, whereas ml_fbeta_score refuses the same
// TP, FP and FN as 0/0.
TEST(BinaryMetricsFromCounts, RatesAndUndefinedRatios) {
    expect_cases({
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

// Through the dispatcher: integer inputs, both runs agree.
TEST(BinaryMetricsFromCounts, CheckedThroughTheDispatcher) {
    using qn::NativeOutcome;
    using qn::TypedInput;
    const NativeOutcome counts = dispatch_quietly("ml_binary_metrics_from_counts",
                                                  {{"TP", TypedInput::integer(40)}, {"FP", TypedInput::integer(10)},
                                                   {"FN", TypedInput::integer(5)}, {"TN", TypedInput::integer(45)}});
    const auto* f = std::get_if<NativeOutcome::Results>(&counts.v);
    // Guards the reads below: f is null if the dispatcher returned anything but results.
    ASSERT_NE(f, nullptr);
    // Index 4 counts from zero, after accuracy, precision, recall and specificity, so a rate
    // inserted before f1 breaks this check. The bounds-checked at() throws on a shorter list.
    EXPECT_EQ(f->items.at(4).first + "=" + f->items.at(4).second.to_string(), "f1=0.842105263158");
    EXPECT_EQ(f->residual, 0.0);
}

}  // namespace
}  // namespace dsml
