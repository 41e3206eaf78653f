/*
 * Computes precision, recall, F1 and support for each class found in either list. Every class
 * takes one pass over the zipped pairs for its hits and one over each list for its totals. The
 * ratios stay exact Fractions, and the four result lists run parallel to the sorted classes.
 */
#include "exact_counts.h"
#include "dsml/kernels/classification.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;
using kernels::count_where;
using kernels::first_of;
using kernels::second_of;

namespace {

PyValue fraction_zero() { return new_fraction(mpq_class(0)); }

// Fraction(tp, total), or Fraction(0) when nothing was counted: an undefined per-class
// ratio counts as 0 in the report.
PyResult ratio_or_zero(const PyValue& tp, const PyValue& total) {
    if (value_eq(total, py_int(0))) return fraction_zero();
    return kernels::fraction_of(tp, total);
}

// The harmonic mean 2pr / (p + r): precision 1/2 and recall 1 give 1 / (3/2) = 2/3. When both are
// 0 the sum is 0 too, so that case returns before the division.
PyResult f1_of(const PyValue& precision, const PyValue& recall) {
    const PyValue sum = TRY(py_add(precision, recall));
    if (value_eq(sum, py_int(0))) return fraction_zero();
    const PyValue twice = TRY(py_mul(py_int(2), precision));
    return py_truediv(TRY(py_mul(twice, recall)), sum);
}

}  // namespace

Result<PerClassScores> per_class_scores(const PyValue& y_true, const PyValue& y_pred) {
    const PyValue classes = TRY(class_union(y_true, y_pred));
    const PyValue both[] = {y_true, y_pred};
    // Zipping stops at the shorter list while the totals read each list whole, so both need equal
    // lengths.
    const ValueVec pairs = TRY(iterate(TRY(py_zip(both))));
    const ValueVec truth = TRY(iterate(y_true));
    const ValueVec predicted = TRY(iterate(y_pred));

    ValueVec precision, recall, f1, support;
    for (const PyValue& c : classes.list().items) {
        // The three counts of class c.
        const PyValue tp = TRY(count_where(pairs, [&](const PyValue& pair) {
            return value_eq(first_of(pair), c) && value_eq(second_of(pair), c);
        }));
        const PyValue n_pred = TRY(count_where(predicted, [&](const PyValue& p) { return value_eq(p, c); }));
        const PyValue n_true = TRY(count_where(truth, [&](const PyValue& t) { return value_eq(t, c); }));
        // The ratios, exact.
        const PyValue p_c = TRY(ratio_or_zero(tp, n_pred));
        // A class that was predicted but never true has n_true 0, and so recall 0 and support 0.
        const PyValue r_c = TRY(ratio_or_zero(tp, n_true));
        const PyValue f1_c = TRY(f1_of(p_c, r_c));
        precision.push_back(p_c);
        recall.push_back(r_c);
        f1.push_back(f1_c);
        support.push_back(n_true);
    }
    return PerClassScores{classes, new_list(std::move(precision)), new_list(std::move(recall)),
                          new_list(std::move(f1)), new_list(std::move(support))};
}

}  // namespace dsml
