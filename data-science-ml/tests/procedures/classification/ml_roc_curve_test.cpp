/*
 * Checks the ROC curve's thresholds, its fpr and tpr points and the area under them. Points follow
 * the distinct scores from highest to lowest, after a starting point at (0, 0). The second test
 * ties the area to the result of ml_roc_auc on the same data.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// The starting point has no threshold, so fpr and tpr are one entry longer than thresholds. In the
// first case the tie at 2 adds a positive and a negative in one step, a slanted segment from (0,
// 2/3) to (1/3, 1); the area is 5/18 + 2/3 = 0.9444.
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
    // Scores 0.3 and 0.1 each occur with both labels, so ties take part: 13.5 of 20 pairs are won.
    const PyValue y = Fl({1, 0, 1, 1, 0, 0, 1, 0, 1});
    const PyValue s = Fl({0.3, 0.3, 0.9, 0.1, 0.7, 0.1, 0.3, 0.2, 0.8});
    const auto auc = [](const qn::PyResult& r) { return qn::repr(qn::py_getitem(r.value(), S("auc")).value()); };
    EXPECT_EQ(auc(ml_roc_curve(y, s)), auc(ml_roc_auc(y, s)));
}

}  // namespace
}  // namespace dsml
