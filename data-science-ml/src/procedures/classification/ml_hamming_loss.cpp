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

namespace {

// Every entry of the rows is 0 or 1 (by value, so -0.0 is 0); all are looked at first.
Result<bool> all_indicators(const PyValue& rows) {
    const PyValue zero_one = new_tuple({py_float(0.0), py_float(1.0)});
    bool all = true;
    for (const PyValue& row : TRY(iterate(rows)))
        for (const PyValue& x : TRY(iterate(row))) all = TRY(py_contains(zero_one, x)) && all;
    return all;
}

PyResult first_row_length(const PyValue& rows) { return py_len(TRY(py_getitem(rows, py_int(0)))); }

}  // namespace

PyResult ml_hamming_loss(PyValue Y_true, PyValue Y_pred) {
    // 1-2. Two matrices of one shape; rectangular rows make the first row's length enough.
    const PyValue truth = TRY(check_matrix("Y_true", Y_true, 1, 1));
    const PyValue predicted = TRY(check_matrix("Y_pred", Y_pred, 1, 1));
    const bool same_shape = value_eq(TRY(py_len(truth)), TRY(py_len(predicted))) &&
                            value_eq(TRY(first_row_length(truth)), TRY(first_row_length(predicted)));
    TRY(require(same_shape, "Y_true and Y_pred must have the same shape"));
    // 3. Indicators only; Y_pred is not looked at when Y_true fails.
    const bool indicators = TRY(all_indicators(truth)) && TRY(all_indicators(predicted));
    TRY(require(indicators, "entries must be 0 or 1"));
    const PyValue n = TRY(py_len(truth));
    const PyValue m = TRY(first_row_length(truth));
    // 4. Wrong entries, and rows that match entry by entry.
    ValueVec wrong_entries, exact_rows;
    const ValueVec truth_rows = TRY(iterate(truth)), predicted_rows = TRY(iterate(predicted));
    for (std::size_t i = 0; i < truth_rows.size(); ++i) {
        const ValueVec t = TRY(iterate(truth_rows[i])), p = TRY(iterate(predicted_rows[i]));
        for (std::size_t j = 0; j < t.size(); ++j)
            if (!value_eq(t[j], p[j])) wrong_entries.push_back(py_int(1));
        if (value_eq(truth_rows[i], predicted_rows[i])) exact_rows.push_back(py_int(1));
    }
    const PyValue mismatches = TRY(py_sum(new_list(std::move(wrong_entries))));
    const PyValue exact = TRY(py_sum(new_list(std::move(exact_rows))));
    return tidy_result(named_results({{"hamming_loss", TRY(fraction_of(mismatches, TRY(py_mul(n, m))))},
                         {"subset_accuracy", TRY(fraction_of(exact, n))},
                         {"n_mismatches", mismatches}}));
}

}  // namespace dsml
