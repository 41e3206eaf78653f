/*
 * Checks the four counts at a single threshold and the precision, recall and accuracy derived from
 * them. The cases settle what happens on the threshold itself and when a ratio has no denominator.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// With threshold 2 the two scores equal to 2 count as predicted positive, giving TP 3 and FP 1; a
// strict comparison would give 2 and 0. A precision or recall of 0/1 is a valid 0. Where both
// ratios are undefined, precision is reported first.
TEST(ThresholdMetrics, CountsAtOneThreshold) {
    expect_cases({
        {"threshold between scores",
         [] { return ml_threshold_metrics(Fl({0, 1, 1, 0, 1}), Fl({0.1, 0.9, 0.8, 0.3, 0.2}), F(0.25)); },
         "dict {'TP': 2, 'FP': 1, 'FN': 1, 'TN': 1, 'precision': 0.666666666667, 'recall': 0.666666666667, "
         "'accuracy': 0.6}"},
        {"a score equal to the threshold is positive",
         [] { return ml_threshold_metrics(Fl({1, 0, 1, 0, 0, 1}), Fl({3, 1, 2, 2, 0, 4}), F(2)); },
         "dict {'TP': 3, 'FP': 1, 'FN': 0, 'TN': 2, 'precision': 0.75, 'recall': 1.0, 'accuracy': 0.833333333333}"},
        {"every prediction wrong", [] { return ml_threshold_metrics(Fl({1, 0}), Fl({0.2, 0.8}), F(0.5)); },
         "dict {'TP': 0, 'FP': 1, 'FN': 1, 'TN': 0, 'precision': 0.0, 'recall': 0.0, 'accuracy': 0.0}"},
        {"above every score, all labels 0", [] { return ml_threshold_metrics(Fl({0, 0}), Fl({0.2, 0.8}), F(0.9)); },
         value_error_text("no sample reaches the threshold: precision is undefined")},
        {"no actual positive", [] { return ml_threshold_metrics(Fl({0, 0}), Fl({0.2, 0.8}), F(0.5)); },
         value_error_text("there are no actual positives: recall is undefined")},
        {"a NaN threshold", [] { return ml_threshold_metrics(Fl({0, 1}), Fl({0.2, 0.8}), F(qn::test::kNan)); },
         value_error_text("threshold must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml
