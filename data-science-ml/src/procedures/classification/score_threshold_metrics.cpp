/*
 * Grades real-valued scores against 0/1 labels in three ways: at one given threshold, along the
 * whole sweep of distinct scores, and by comparing positive-negative pairs. Each metric first
 * passes its input through the same checks and then works only on the checked lists. Ratios and
 * areas are built from counts as fractions, and a metric whose denominator would be zero is
 * refused with a message before the division. The curve's area and the pairwise area are two
 * routes to the same quantity, so a change to how ties are treated in one must be matched in the
 * other.
 */
#include "score_threshold_metrics.h"

#include <utility>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/classification/trapezoid_area.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;
using kernels::zip_list;

namespace {

// The checks all three metrics begin with: 0/1 labels and as many finite scores.
Result<std::pair<PyValue, PyValue>> labels_and_scores(const PyValue& y_true, const PyValue& scores) {
    // Labels are checked before scores and lengths last, so input with several faults reports the
    // label fault first.
    PyValue labels = TRY(check_binary_labels("y_true", y_true, 1));
    PyValue score_list = TRY(check_vector("scores", scores, 1));
    TRY(check_same_length(labels, score_list, "y_true", "scores"));
    return std::pair{std::move(labels), std::move(score_list)};
}

// The scores of the samples whose label equals the given one, in input order.
Result<ValueVec> scores_labelled(const PyValue& pairs, std::int64_t label) {
    ValueVec out;
    // Walks the pairs from the start on each call, and ml_roc_auc calls it twice on the same
    // value, so the pairs must be a list and not a one-shot iterator. Duplicate scores are kept,
    // since each sample counts in the pairs.
    for (const PyValue& pair : TRY(iterate(pairs)))
        if (value_eq(kernels::first_of(pair), py_int(label))) out.push_back(kernels::second_of(pair));
    return out;
}

}  // namespace

PyResult ml_threshold_metrics(PyValue y_true, PyValue scores, PyValue threshold) {
    const auto [labels, score_list] = TRY(labels_and_scores(y_true, scores));
    // The single threshold is wrapped in a tuple to be checked as a sequence of one.
    TRY(check_finite("threshold", new_tuple({threshold})));
    // 1. A score equal to the threshold is predicted positive.
    ValueVec predictions;
    for (const PyValue& s : TRY(iterate(score_list))) predictions.push_back(py_int(TRY(py_le(threshold, s)) ? 1 : 0));
    const PyValue counts = TRY(binary_confusion_counts(labels, new_list(std::move(predictions))));
    // The counts are read by position, in the order TP, FP, FN, TN; the references point into the
    // tuple, so it must outlive them.
    const PyValue& TP = counts.tuple().items[0];
    const PyValue& FP = counts.tuple().items[1];
    const PyValue& FN = counts.tuple().items[2];
    const PyValue& TN = counts.tuple().items[3];
    // 2. Undefined ratios are refused, precision's first.
    const PyValue predicted = TRY(py_add(TP, FP)), actual = TRY(py_add(TP, FN));
    TRY(require(TRY(py_lt(py_int(0), predicted)), "no sample reaches the threshold: precision is undefined"));
    TRY(require(TRY(py_lt(py_int(0), actual)), "there are no actual positives: recall is undefined"));
    const PyValue precision = TRY(fraction_of(TP, predicted));
    const PyValue recall = TRY(fraction_of(TP, actual));
    // Needs no check of its own: an actual positive exists by now, so there is at least one label.
    // With TP 2, TN 1 and 4 labels it is 3/4.
    const PyValue accuracy = TRY(fraction_of(TRY(py_add(TP, TN)), TRY(py_len(labels))));
    return tidy_result(named_results({{"TP", TP},
                                      {"FP", FP},
                                      {"FN", FN},
                                      {"TN", TN},
                                      {"precision", precision},
                                      {"recall", recall},
                                      {"accuracy", accuracy}}));
}

PyResult ml_roc_curve(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(labels_and_scores(y_true, scores));
    const PyValue P = TRY(py_sum(labels));
    // Length minus sum counts the negatives only because the labels are known to be 0 or 1.
    const PyValue N = TRY(py_sub(TRY(py_len(labels)), TRY(py_sum(labels))));
    const bool two_sided = TRY(py_lt(py_int(0), P)) && TRY(py_lt(py_int(0), N));
    TRY(require(two_sided, "the ROC curve needs at least one positive and one negative sample"));
    // 1. One point per distinct score, highest first, after the origin.
    const PyValue sweep = TRY(threshold_sweep(labels, score_list));
    const PyValue& thresholds = sweep.tuple().items[0];
    // The origin is put before the rates only; the thresholds are passed on as the sweep gave
    // them.
    ValueVec tpr{TRY(to_fraction(py_int(0)))}, fpr{TRY(to_fraction(py_int(0)))};
    for (const PyValue& t : TRY(iterate(sweep.tuple().items[1]))) tpr.push_back(TRY(fraction_of(t, P)));
    for (const PyValue& f : TRY(iterate(sweep.tuple().items[2]))) fpr.push_back(TRY(fraction_of(f, N)));
    // 2. Trapezoids between consecutive points, exactly.
    const PyValue auc = TRY(kernels::trapezoid_area(fpr, tpr));
    // The rate lists are moved from here, so the area has to be computed before this.
    return tidy_result(named_results(
        {{"thresholds", thresholds}, {"fpr", new_list(std::move(fpr))}, {"tpr", new_list(std::move(tpr))}, {"auc", auc}}));
}

PyResult ml_roc_auc(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(labels_and_scores(y_true, scores));
    // 1. Positive and negative scores, each in input order.
    const PyValue pairs = TRY(zip_list(labels, score_list));
    const ValueVec positives = TRY(scores_labelled(pairs, 1));
    const ValueVec negatives = TRY(scores_labelled(pairs, 0));
    TRY(require(!positives.empty() && !negatives.empty(),
                "ROC AUC needs at least one positive and one negative sample"));
    // 2. Count the pairs a positive wins; an exact tie counts one half.
    const PyValue half = TRY(fraction_of(py_int(1), py_int(2)));
    PyValue wins = TRY(to_fraction(py_int(0)));
    // Compares every positive with every negative, so the work grows with the product of the two
    // class sizes.
    for (const PyValue& p : positives) {
        for (const PyValue& q : negatives) {
            // Positives 0.8 and 0.5 against negatives 0.5 and 0.2 win 2 and 1 1/2, which gives an
            // AUC of 3.5/4 = 7/8 and a Gini of 3/4.
            const PyValue won = TRY(py_lt(q, p)) ? py_int(1) : value_eq(p, q) ? half : py_int(0);
            wins = TRY(py_iadd(wins, won));
        }
    }
    // 3. The share of pairs won, and Gini = 2 AUC - 1.
    const PyValue n_pos = py_int(std::int64_t(positives.size()));
    const PyValue n_neg = py_int(std::int64_t(negatives.size()));
    const PyValue auc = TRY(py_truediv(wins, TRY(py_mul(n_pos, n_neg))));
    const PyValue gini = TRY(py_sub(TRY(py_mul(py_int(2), auc)), py_int(1)));
    return tidy_result(named_results({{"auc", auc}, {"gini", gini}, {"n_pos", n_pos}, {"n_neg", n_neg}}));
}

}  // namespace dsml
