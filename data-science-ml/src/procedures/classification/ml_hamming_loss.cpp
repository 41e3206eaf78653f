#include "procedures/classification.h"

#include <cstdint>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

namespace {

// Every entry of the rows is 0 or 1 (by value, so -0.0 is 0). The checked rows hold floats,
// for which membership in (0.0, 1.0) is numeric equality with one of the two.
bool all_indicators(const PyValue& rows) {
    for (const PyValue& row : rows.list().items)
        for (const PyValue& x : row.list().items)
            if (x.float_value() != 0.0 && x.float_value() != 1.0) return false;
    return true;
}

PyResult first_row_length(const PyValue& rows) { return py_len(TRY(py_getitem(rows, py_int(0)))); }

}  // namespace

PyResult ml_hamming_loss(PyValue Y_true, PyValue Y_pred) {
    // Two matrices of one shape; rectangular rows make the first row's length enough.
    const PyValue truth = TRY(check_matrix("Y_true", Y_true, 1, 1));
    const PyValue predicted = TRY(check_matrix("Y_pred", Y_pred, 1, 1));
    const bool same_shape = value_eq(TRY(py_len(truth)), TRY(py_len(predicted))) &&
                            value_eq(TRY(first_row_length(truth)), TRY(first_row_length(predicted)));
    TRY(require(same_shape, "Y_true and Y_pred must have the same shape"));
    // Indicators only; Y_pred is not looked at when Y_true fails.
    const bool indicators = all_indicators(truth) && all_indicators(predicted);
    TRY(require(indicators, "entries must be 0 or 1"));
    // The shape.
    const PyValue n = TRY(py_len(truth));
    const PyValue m = TRY(first_row_length(truth));
    // Wrong entries, and rows that match entry by entry (the shapes are equal, so a row
    //      without a wrong entry is an equal row), counted as ints.
    std::int64_t wrong_entries = 0, exact_rows = 0;
    const ValueVec& truth_rows = truth.list().items;
    const ValueVec& predicted_rows = predicted.list().items;
    for (std::size_t i = 0; i < truth_rows.size(); ++i) {
        const ValueVec& t = truth_rows[i].list().items;
        const ValueVec& p = predicted_rows[i].list().items;
        std::int64_t wrong_in_row = 0;
        // Checked entries are finite floats: == by value is float equality (-0.0 equals 0.0).
        for (std::size_t j = 0; j < t.size(); ++j) wrong_in_row += t[j].float_value() == p[j].float_value() ? 0 : 1;
        wrong_entries += wrong_in_row;
        exact_rows += wrong_in_row == 0 ? 1 : 0;
    }
    const PyValue mismatches = py_int(wrong_entries);
    const PyValue exact = py_int(exact_rows);
    TRY(kernels::take_steps(std::uint64_t(wrong_entries + exact_rows)));  // a sum of ones each
    return tidy_result(named_results({{"hamming_loss", TRY(fraction_of(mismatches, TRY(py_mul(n, m))))},
                         {"subset_accuracy", TRY(fraction_of(exact, n))},
                         {"n_mismatches", mismatches}}));
}

}  // namespace dsml
