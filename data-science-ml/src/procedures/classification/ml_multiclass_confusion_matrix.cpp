/*
 * Tabulates how often each true class was predicted as each class and derives the accuracy from
 * the diagonal. One class list built from both label vectors fixes the order of rows and columns
 * alike, and a dictionary from class to position turns each sample into a single cell increment.
 * Because both axes share that order, a sample lands on the diagonal exactly when its two labels
 * map to the same position.
 */
#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/statistics.h"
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

PyResult ml_multiclass_confusion_matrix(PyValue y_true, PyValue y_pred) {
    const auto [truth, predicted] = TRY(check_label_pair(y_true, y_pred, false));
    // The sorted classes and the position of each.
    const PyValue classes = TRY(class_union(truth, predicted));
    const PyValue K = TRY(py_len(classes));
    // Enumeration yields (position, class); the pair is swapped so that the class becomes the key.
    PairVec positions;
    for (const PyValue& entry : TRY(iterate(TRY(py_enumerate(classes, 0)))))
        push_value_pair(positions, kernels::second_of(entry), kernels::first_of(entry));
    const PyValue index = new_dict(std::move(positions));
    // K rows of K zeros, each row a list of its own.
    ValueVec rows;
    // If the rows shared one list, an increment for one class would show up in all K rows.
    for (std::int64_t i = 0; i < TRY(to_i64(K)); ++i) rows.push_back(TRY(py_mul(new_list({py_int(0)}), K)));
    const PyValue matrix = new_list(std::move(rows));
    // Row: the true class; column: the predicted class.
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(truth, predicted))))) {
        const PyValue row = TRY(py_getitem(matrix, TRY(py_getitem(index, kernels::first_of(sample)))));
        const PyValue j = TRY(py_getitem(index, kernels::second_of(sample)));
        TRY(py_setitem(row, j, TRY(py_iadd(TRY(py_getitem(row, j)), py_int(1)))));
    }
    // The trace counts the correct predictions.
    ValueVec diagonal;
    for (std::int64_t i = 0; i < TRY(to_i64(K)); ++i)
        diagonal.push_back(TRY(py_getitem(TRY(py_getitem(matrix, py_int(i))), py_int(i))));
    const PyValue n_correct = TRY(py_sum(new_list(std::move(diagonal))));
    // Truth 0, 1, 1 against predictions 0, 1, 0 gives the matrix [[1, 0], [1, 1]], so n_correct is
    // 2 and the accuracy 2/3.
    const PyValue accuracy = TRY(fraction_of(n_correct, TRY(py_len(truth))));
    return tidy_result(
        named_results({{"classes", classes}, {"matrix", matrix}, {"n_correct", n_correct}, {"accuracy", accuracy}}));
}

}  // namespace dsml
