/*
 * Checks threshold counts, ROC curves and ROC AUC on small samples whose results can be recomputed
 * by hand. Each table row pairs a deferred call with the exact text expected from it, either a
 * printed dict or a value error, so key order and digits are checked along with the numbers. The
 * curve and the pair count reach the same area by different routes, and one test compares the two
 * directly. Rows with bad input also fix which complaint is reported when several could apply.
 */
#include "procedures/classification/score_threshold_metrics.h"

#include "procedures/procedure_cases.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// At 0.25 the scores 0.9, 0.8 and 0.3 are predicted positive with labels 1, 1, 0, which gives TP 2
// and FP 1. With all labels 0 and a threshold above every score, both ratios have a zero
// denominator, and precision is the one reported.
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

// The rate lists are one longer than the thresholds because they start at (0, 0). A tied group
// moves both rates in one step: at score 2 the curve goes from (0, 2/3) to (1/3, 1), adding 5/18,
// and the remaining 2/3 at full height brings the area to 17/18.
TEST(RocCurve, OnePointPerDistinctScore) {
    expect_cases({
        {"tied scores form one point", [] { return ml_roc_curve(Fl({1, 0, 1, 0, 0, 1}), Fl({3, 1, 2, 2, 0, 4})); },
         "dict {'thresholds': [4.0, 3.0, 2.0, 1.0, 0.0], 'fpr': [0.0, 0.0, 0.0, 0.333333333333, 0.666666666667, 1.0], "
         "'tpr': [0.0, 0.333333333333, 0.666666666667, 1.0, 1.0, 1.0], 'auc': 0.944444444444}"},
        {"distinct scores", [] { return ml_roc_curve(Fl({0, 1, 1, 0, 1}), Fl({0.1, 0.9, 0.8, 0.3, 0.2})); },
         "dict {'thresholds': [0.9, 0.8, 0.3, 0.2, 0.1], 'fpr': [0.0, 0.0, 0.0, 0.5, 0.5, 1.0], "
         "'tpr': [0.0, 0.333333333333, 0.666666666667, 0.666666666667, 1.0, 1.0], 'auc': 0.833333333333}"},
        {"all scores equal", [] { return ml_roc_curve(Fl({1, 0, 1}), Fl({0.5, 0.5, 0.5})); },
         "dict {'thresholds': [0.5], 'fpr': [0.0, 1.0], 'tpr': [0.0, 1.0], 'auc': 0.5}"},
        {"all positive", [] { return ml_roc_curve(Fl({1, 1}), Fl({0.5, 0.6})); },
         value_error_text("the ROC curve needs at least one positive and one negative sample")},
        {"label 2", [] { return ml_roc_curve(Fl({1, 2}), Fl({0.5, 0.6})); },
         value_error_text("every label in y_true must be 0 or 1")},
    });
}

// The curve's trapezoids and the pair count are the same exact number.
TEST(RocCurve, AreaEqualsThePairCount) {
    // Scores 0.3 and 0.1 are shared by both classes, so the sloped parts of the curve are
    // exercised. Of the 5 * 4 pairs the positives win 13.5, an area of 0.675.
    const PyValue y = Fl({1, 0, 1, 1, 0, 0, 1, 0, 1});
    const PyValue s = Fl({0.3, 0.3, 0.9, 0.1, 0.7, 0.1, 0.3, 0.2, 0.8});
    // Comparing printed values leaves no tolerance between the two results.
    const auto auc = [](const qn::PyResult& r) { return qn::repr(qn::py_getitem(r.value(), S("auc")).value()); };
    EXPECT_EQ(auc(ml_roc_curve(y, s)), auc(ml_roc_auc(y, s)));
}

// The area is pairs won over n_pos * n_neg, and gini is 2 * auc - 1. In the first row three wins
// and one tie give 3.5 / 4 = 0.875.
TEST(RocAuc, CountsThePairsAPositiveWins) {
    expect_cases({
        {"a tied pair counts one half", [] { return ml_roc_auc(Fl({1, 0, 1, 0}), Fl({0.5, 0.5, 0.7, 0.2})); },
         "dict {'auc': 0.875, 'gini': 0.75, 'n_pos': 2, 'n_neg': 2}"},
        {"one pair lost", [] { return ml_roc_auc(Fl({0, 0, 1, 1}), Fl({0.1, 0.4, 0.35, 0.8})); },
         "dict {'auc': 0.75, 'gini': 0.5, 'n_pos': 2, 'n_neg': 2}"},
        {"all scores equal", [] { return ml_roc_auc(Fl({1, 1, 0}), Fl({3, 3, 3})); },
         "dict {'auc': 0.5, 'gini': 0.0, 'n_pos': 2, 'n_neg': 1}"},
        {"perfect ranking", [] { return ml_roc_auc(Fl({1, 0, 1}), Fl({0.9, 0.1, 0.5})); },
         "dict {'auc': 1.0, 'gini': 1.0, 'n_pos': 2, 'n_neg': 1}"},
        {"inverted ranking", [] { return ml_roc_auc(Fl({0, 1, 0}), Fl({0.9, 0.1, 0.5})); },
         "dict {'auc': 0.0, 'gini': -1.0, 'n_pos': 1, 'n_neg': 2}"},
    });
}

// A single class leaves no pairs to count, so the denominator would be zero.
TEST(RocAuc, RefusesOneSidedOrMalformedInput) {
    const std::string one_sided = value_error_text("ROC AUC needs at least one positive and one negative sample");
    expect_cases({
        {"all positive", [] { return ml_roc_auc(Fl({1, 1}), Fl({0.2, 0.8})); }, one_sided},
        {"all negative", [] { return ml_roc_auc(Fl({0}), Fl({0.2})); }, one_sided},
        {"label 2", [] { return ml_roc_auc(Fl({1, 2}), Fl({0.2, 0.8})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"lengths differ", [] { return ml_roc_auc(Fl({1, 0}), Fl({0.2})); },
         value_error_text("y_true and scores must have the same length")},
        {"a NaN score", [] { return ml_roc_auc(Fl({1, 0}), Fl({0.2, qn::test::kNan})); },
         value_error_text("every value in scores must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml
