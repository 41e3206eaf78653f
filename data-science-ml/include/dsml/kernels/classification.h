// Label and count kernels of the classification metrics. They work on label lists of ints
// (checked by the callers, two lists of a pair always of equal length), count with ints and
// divide in exact Fractions; only the log-loss mean makes a float, the rest is left to tidy_result.
#pragma once

#include <span>
#include <string_view>

#include "qn/py/value.h"

namespace dsml {

// The distinct labels of all the lists (by ==), sorted ascending: the order of every
// per-class list, confusion-matrix row and kappa class position.
qn::PyResult class_union(std::span<const qn::PyValue> lists);
qn::PyResult class_union(const qn::PyValue& a, const qn::PyValue& b);

// The per-class table: lists aligned by position with classes. An undefined ratio counts as
// Fraction(0), never as an error.
struct PerClassScores {
    qn::PyValue classes, precision, recall, f1, support;
};
qn::Result<PerClassScores> per_class_scores(const qn::PyValue& y_true, const qn::PyValue& y_pred);

// The four counts of two 0/1 label lists, true labels first; each an int.
struct BinaryCounts {
    qn::PyValue tp, fp, fn, tn;
};
qn::Result<BinaryCounts> binary_confusion_counts(const qn::PyValue& y_true, const qn::PyValue& y_pred);

// The distinct labels of one list (by ==), ascending.
qn::PyResult sorted_classes(const qn::PyValue& labels);
// labels.count(c): how many labels equal c.
qn::PyResult count_of(const qn::PyValue& labels, const qn::PyValue& c);

// 0/1 labels and as many finite values (scores, or probabilities of class 1).
struct ScoredLabels {
    qn::PyValue labels, values;
};
// The checks the binary score metrics begin with: y_true, then the values, then the lengths.
qn::Result<ScoredLabels> check_scored_labels(const qn::PyValue& y_true, const qn::PyValue& values,
                                             std::string_view values_name);

// Every value lies in [0, 1]; all are judged before the answer is given.
qn::Result<bool> all_probabilities(const qn::PyValue& values);

// -(sum of the logs) / n, the logs added exactly and rounded once.
qn::PyResult mean_negative_log(qn::ValueVec logs, const qn::PyValue& n);

// Counts given directly: each an integer (a bool counts) >= 0, tried in the order
// TP, FP, FN, TN; else "{name} must be a whole number >= 0".
qn::Status check_counts(const qn::PyValue& tp, const qn::PyValue& fp, const qn::PyValue& fn,
                        const qn::PyValue& tn);

// Cohen's kappa disagreement weight of class positions i and j under the weights option:
// "none" 0/1, "linear" |i - j|, anything else (i - j) ** 2.
qn::PyResult kappa_weight(const qn::PyValue& weights, const qn::PyValue& i, const qn::PyValue& j);
// kappa_weight as a function value of (i, j) holding the weights option.
qn::PyValue kappa_weight_function(const qn::PyValue& weights);
// Cohen's kappa, an exact Fraction, of two int label lists of one length, their sorted classes
// (at least two) and the weights option: from counts in machine arithmetic where every label is
// a plain int, the steps charged as the runtime's operations would take them.
qn::PyResult kappa_of(const qn::PyValue& y1, const qn::PyValue& y2, const qn::PyValue& classes,
                      const qn::PyValue& weights);
// The same through the runtime's operations, an exact fraction per pair of classes: the
// reference the counts are held to.
qn::PyResult kappa_by_runtime(const qn::PyValue& y1, const qn::PyValue& y2, const qn::PyValue& classes,
                              const qn::PyValue& weights);

}  // namespace dsml
