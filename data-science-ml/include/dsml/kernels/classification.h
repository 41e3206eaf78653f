// Label and count kernels of the classification metrics. They work on label lists of ints
// (checked by the callers, two lists of a pair always of equal length), count with ints and
// divide in exact Fractions; no float is made here, the procedures' tidy_result does that.
#pragma once

#include <span>

#include "qn/py/value.h"

namespace dsml {

// The distinct labels of all the lists (by ==), sorted ascending: the order of every
// per-class list, confusion-matrix row and kappa class position.
qn::PyResult class_union(std::span<const qn::PyValue> lists);
qn::PyResult class_union(const qn::PyValue& a, const qn::PyValue& b);

// The per-class table: a tuple (classes, precision, recall, f1, support) of lists aligned by
// position. An undefined ratio counts as Fraction(0), never as an error.
qn::PyResult per_class_scores(const qn::PyValue& y_true, const qn::PyValue& y_pred);

// (TP, FP, FN, TN) of two 0/1 label lists, true labels first.
qn::PyResult binary_confusion_counts(const qn::PyValue& y_true, const qn::PyValue& y_pred);

// Counts given directly: each an integer (a bool counts) >= 0, tried in the order
// TP, FP, FN, TN; else "{name} must be a whole number >= 0".
qn::Status check_counts(const qn::PyValue& tp, const qn::PyValue& fp, const qn::PyValue& fn,
                        const qn::PyValue& tn);

// Cohen's kappa disagreement weight of class positions i and j under the weights option:
// "none" 0/1, "linear" |i - j|, anything else (i - j) ** 2.
qn::PyResult kappa_weight(const qn::PyValue& weights, const qn::PyValue& i, const qn::PyValue& j);
// kappa_weight as a function value of (i, j) holding the weights option.
qn::PyValue kappa_weight_function(const qn::PyValue& weights);

}  // namespace dsml
