#include "label_metrics.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/arith.h"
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

PyResult ml_top_k_accuracy(PyValue y_true, PyValue S, PyValue k) {
    // 1-3. Labels, score rows of at least three classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("S", S, 1, 3));
    TRY(check_same_length(labels, rows, "y_true", "the rows of S"));
    const PyValue K = TRY(py_len(TRY(py_getitem(rows, py_int(0)))));
    // 4. k is judged before any sample.
    const bool k_in_range = TRY(py_le(py_int(1), k)) && TRY(py_lt(k, K));
    TRY(require(k_in_range, "k must be at least 1 and less than the number of classes"));
    // 5. Each sample is tested completely before the next: its label, then its row.
    PyValue n_hits = py_int(0);
    const PyValue samples = TRY(zip_list(labels, rows));
    for (const PyValue& sample : TRY(iterate(samples))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue& row = kernels::second_of(sample);
        const bool is_column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, K));
        TRY(require(is_column, "every label must be a column index of S (0 to K-1)"));
        // A tie anywhere in the row makes the top k ambiguous, whatever the true class.
        TRY(require(value_eq(TRY(py_len(TRY(py_set(row)))), K),
                    "scores within a row must be distinct (a tie makes the top k ambiguous)"));
        // The rank of the true class: the number of classes scored strictly higher.
        ValueVec higher;
        for (const PyValue& s : TRY(iterate(row)))
            if (TRY(py_lt(TRY(py_getitem(row, y)), s))) higher.push_back(py_int(1));
        const PyValue rank = TRY(py_sum(new_list(std::move(higher))));
        n_hits = TRY(py_iadd(n_hits, py_bool(TRY(py_lt(rank, k)))));
    }
    const PyValue top_k_accuracy = TRY(fraction_of(n_hits, TRY(py_len(labels))));
    return tidy_result(named_results({{"top_k_accuracy", top_k_accuracy}, {"n_hits", n_hits}}));
}

PyResult ml_precision_recall_f1_averaged(PyValue y_true, PyValue y_pred, PyValue average) {
    const auto [truth, predicted] = TRY(check_label_pair(y_true, y_pred, false));
    // 1. Per-class figures over the sorted union of classes; an undefined ratio is 0.
    const PyValue table = TRY(per_class_scores(truth, predicted));
    const PyValue& classes = table.tuple().items[0];
    const PyValue& precisions = table.tuple().items[1];
    const PyValue& recalls = table.tuple().items[2];
    const PyValue& f1s = table.tuple().items[3];
    const PyValue& support = table.tuple().items[4];
    PyValue precision, recall, f1;
    if (value_eq(average, new_str("macro"))) {
        // 2. Every class of the union counts once, also one seen only among the predictions.
        const PyValue K = TRY(py_len(classes));
        precision = TRY(py_truediv(TRY(py_sum(precisions)), K));
        recall = TRY(py_truediv(TRY(py_sum(recalls)), K));
        f1 = TRY(py_truediv(TRY(py_sum(f1s)), K));
    } else if (value_eq(average, new_str("weighted"))) {
        // 3. Each class weighs its number of true samples.
        const PyValue total = TRY(py_sum(support));
        precision = TRY(weighted_mean(precisions, support, total));
        recall = TRY(weighted_mean(recalls, support, total));
        f1 = TRY(weighted_mean(f1s, support, total));
    } else {
        // 4. Micro: the pooled counts of single-label data give the accuracy three times.
        const ValueVec pairs = TRY(iterate(TRY(zip_list(truth, predicted))));
        const PyValue correct = TRY(kernels::count_where(
            pairs, [](const PyValue& pair) { return value_eq(kernels::first_of(pair), kernels::second_of(pair)); }));
        precision = recall = f1 = TRY(fraction_of(correct, TRY(py_len(truth))));
    }
    return tidy_result(named_results({{"precision", precision}, {"recall", recall}, {"f1", f1}}));
}

PyResult ml_multiclass_confusion_matrix(PyValue y_true, PyValue y_pred) {
    const auto [truth, predicted] = TRY(check_label_pair(y_true, y_pred, false));
    // 1. The sorted classes and the position of each.
    const PyValue classes = TRY(class_union(truth, predicted));
    const PyValue K = TRY(py_len(classes));
    PairVec positions;
    for (const PyValue& entry : TRY(iterate(TRY(py_enumerate(classes, 0)))))
        push_value_pair(positions, kernels::second_of(entry), kernels::first_of(entry));
    const PyValue index = new_dict(std::move(positions));
    // 2. K rows of K zeros, each row a list of its own.
    ValueVec rows;
    for (std::int64_t i = 0; i < TRY(to_i64(K)); ++i) rows.push_back(TRY(py_mul(new_list({py_int(0)}), K)));
    const PyValue matrix = new_list(std::move(rows));
    // 3. Row: the true class; column: the predicted class.
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(truth, predicted))))) {
        const PyValue row = TRY(py_getitem(matrix, TRY(py_getitem(index, kernels::first_of(sample)))));
        const PyValue j = TRY(py_getitem(index, kernels::second_of(sample)));
        TRY(py_setitem(row, j, TRY(py_iadd(TRY(py_getitem(row, j)), py_int(1)))));
    }
    // 4. The trace counts the correct predictions.
    ValueVec diagonal;
    for (std::int64_t i = 0; i < TRY(to_i64(K)); ++i)
        diagonal.push_back(TRY(py_getitem(TRY(py_getitem(matrix, py_int(i))), py_int(i))));
    const PyValue n_correct = TRY(py_sum(new_list(std::move(diagonal))));
    const PyValue accuracy = TRY(fraction_of(n_correct, TRY(py_len(truth))));
    return tidy_result(
        named_results({{"classes", classes}, {"matrix", matrix}, {"n_correct", n_correct}, {"accuracy", accuracy}}));
}

}  // namespace dsml
