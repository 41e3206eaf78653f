#include "procedures/classification.h"

#include "dsml/checks.h"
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

}  // namespace dsml
