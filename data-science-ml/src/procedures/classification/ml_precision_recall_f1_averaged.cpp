#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;
using kernels::zip_list;

namespace {

// sum(v * w for v, w in zip(values, weights)) / total, exactly.
PyResult weighted_mean(const PyValue& values, const PyValue& weights, const PyValue& total) {
    ValueVec terms;
    for (const PyValue& pair : TRY(iterate(TRY(zip_list(values, weights)))))
        terms.push_back(TRY(py_mul(kernels::first_of(pair), kernels::second_of(pair))));
    return py_truediv(TRY(py_sum(new_list(std::move(terms)))), total);
}

}  // namespace

PyResult ml_precision_recall_f1_averaged(PyValue y_true, PyValue y_pred, PyValue average) {
    const auto [truth, predicted] = TRY(check_label_pair(y_true, y_pred, false));
    // Per-class figures over the sorted union of classes; an undefined ratio is 0.
    const PerClassScores table = TRY(per_class_scores(truth, predicted));
    const PyValue& classes = table.classes;
    const PyValue& precisions = table.precision;
    const PyValue& recalls = table.recall;
    const PyValue& f1s = table.f1;
    const PyValue& support = table.support;
    PyValue precision, recall, f1;
    if (value_eq(average, new_str("macro"))) {
        // Every class of the union counts once, also one seen only among the predictions.
        const PyValue K = TRY(py_len(classes));
        precision = TRY(py_truediv(TRY(py_sum(precisions)), K));
        recall = TRY(py_truediv(TRY(py_sum(recalls)), K));
        f1 = TRY(py_truediv(TRY(py_sum(f1s)), K));
    } else if (value_eq(average, new_str("weighted"))) {
        // Each class weighs its number of true samples.
        const PyValue total = TRY(py_sum(support));
        precision = TRY(weighted_mean(precisions, support, total));
        recall = TRY(weighted_mean(recalls, support, total));
        f1 = TRY(weighted_mean(f1s, support, total));
    } else {
        // Micro: the pooled counts of single-label data give the accuracy three times.
        const ValueVec pairs = TRY(iterate(TRY(zip_list(truth, predicted))));
        const PyValue correct = TRY(kernels::count_where(
            pairs, [](const PyValue& pair) { return value_eq(kernels::first_of(pair), kernels::second_of(pair)); }));
        precision = recall = f1 = TRY(fraction_of(correct, TRY(py_len(truth))));
    }
    return tidy_result(named_results({{"precision", precision}, {"recall", recall}, {"f1", f1}}));
}

}  // namespace dsml
