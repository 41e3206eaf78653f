/*
 * Cross-tabulates two labellings of the same samples and derives margins, mutual information,
 * label counts, entropy and a mean of two entropies, all with the runtime's own value operations.
 * LabelTable falls back on these functions when its inputs are not plain int lists it can count
 * directly. The table feeds the margins, and table and margins together feed the mutual
 * information; the entropies start from the label lists instead. No state is kept between calls,
 * and a failing runtime operation ends the function with its error.
 */
#include "dsml/kernels/label_statistics.h"

#include <array>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/statistics.h"
#include "list_ops.h"
#include "ratio_excess.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// Each label of an ascending list to its position.
PyResult position_index(const PyValue& labels) {
    // Enumeration yields (position, label); the two are swapped so that the label becomes the key.
    PairVec pairs;
    for (const PyValue& entry : TRY(iterate(TRY(py_enumerate(labels)))))
        push_value_pair(pairs, kernels::second_of(entry), kernels::first_of(entry));
    return new_dict(std::move(pairs));
}

}  // namespace

// The order of the checks decides which error a caller sees: a's own faults, then b's, then
// unequal lengths.
Result<Labellings> check_labellings(std::string_view name_a, const PyValue& a, std::string_view name_b,
                                    const PyValue& b, std::int64_t min_length) {
    PyValue first = TRY(check_labels(name_a, a, min_length));
    PyValue second = TRY(check_labels(name_b, b, min_length));
    TRY(check_same_length(first, second, name_a, name_b));
    return Labellings{std::move(first), std::move(second)};
}

// For a = [0, 0, 1] and b = [5, 7, 7] the result is [[1, 1], [0, 1]]: rows follow a's labels and
// columns b's.
PyResult contingency_table(const PyValue& a, const PyValue& b) {
    // Distinct labels ascending, and where each one's row or column is.
    const PyValue rows = TRY(sorted_classes(a));
    const PyValue cols = TRY(sorted_classes(b));
    const PyValue row_of = TRY(position_index(rows));
    const PyValue col_of = TRY(position_index(cols));
    // R separate rows of C zeros.
    const std::int64_t r = TRY(kernels::length(rows));
    const std::int64_t c = TRY(kernels::length(cols));
    ValueVec table;
    for (std::int64_t i = 0; i < r; ++i) table.push_back(new_list(ValueVec(std::size_t(c), py_int(0))));
    const PyValue result = new_list(std::move(table));
    // One count per position of the shorter list.
    for (const PyValue& pair : TRY(kernels::zip_pairs(a, b))) {
        const PyValue i = TRY(py_getitem(row_of, kernels::first_of(pair)));
        const PyValue j = TRY(py_getitem(col_of, kernels::second_of(pair)));
        const PyValue row = TRY(py_getitem(result, i));
        // The row is a reference into result, so this updates the table in place; a row object
        // shared between labels would mix their counts.
        TRY(py_setitem(row, j, TRY(py_iadd(TRY(py_getitem(row, j)), py_int(1)))));
    }
    return result;
}

// Expects a rectangular table: the first row sets the column count, so extra entries in a longer
// row would reach its row sum but no column sum.
Result<TableMargins> table_margins(const PyValue& table) {
    ValueVec row_sums;
    for (const PyValue& row : TRY(iterate(table))) row_sums.push_back(TRY(py_sum(row)));
    // A table without rows has no first row to size the columns: the runtime's Index error.
    const std::int64_t c = TRY(kernels::length(TRY(kernels::item(table, 0))));
    ValueVec column_sums;
    for (std::int64_t j = 0; j < c; ++j) {
        ValueVec column;
        for (const PyValue& row : TRY(iterate(table))) column.push_back(TRY(kernels::item(row, j)));
        column_sums.push_back(TRY(py_sum(new_list(std::move(column)))));
    }
    return TableMargins{new_list(std::move(row_sums)), new_list(std::move(column_sums))};
}

// n must be the total of the table, or the p - q parts do not cancel. For [[2, 0], [0, 2]] and n =
// 4, each occupied cell has joint 8, independent 4, d = 1 and weight 4/16; the empty cells add (16
// - 8)/16 = 0.5, and the sum is ln 2.
PyResult mutual_information_of_table(const PyValue& table, const PyValue& n) {
    // sum q e(d) over the cells with the ratio excess e, as the counted table's sum is formed
    // (every term >= 0); the empty cells' q together from whole numbers.
    const TableMargins margins = TRY(table_margins(table));
    const std::int64_t r = TRY(kernels::length(table));
    const PyValue all = TRY(py_mul(n, n));
    PyValue occupied = py_int(0);
    ValueVec terms;
    for (std::int64_t i = 0; i < r; ++i) {
        const PyValue row = TRY(kernels::item(table, i));
        const std::int64_t c = TRY(kernels::length(row));
        for (std::int64_t j = 0; j < c; ++j) {
            const PyValue cell = TRY(kernels::item(row, j));
            // A skipped cell stays out of occupied, which is how its share reaches the last term.
            // A positive cell also has positive margins, so the division by independent below is
            // defined.
            if (!TRY(py_lt(py_int(0), cell))) continue;
            // Both quotients of exact ints are rounded once.
            const PyValue joint = TRY(py_mul(n, cell));
            const PyValue independent =
                TRY(py_mul(TRY(kernels::item(margins.rows, i)), TRY(kernels::item(margins.columns, j))));
            occupied = TRY(py_add(occupied, independent));
            // Subtracting as whole numbers before dividing keeps a small d accurate: 101 against
            // 100 gives 0.01 without first rounding a ratio near 1.
            const double d = TRY(to_f64(TRY(py_truediv(TRY(py_sub(joint, independent)), independent))));
            terms.push_back(TRY(py_mul(TRY(py_truediv(independent, all)), py_float(kernels::ratio_excess(d)))));
        }
    }
    terms.push_back(TRY(py_truediv(TRY(py_sub(all, occupied)), all)));
    return py_fsum(new_list(std::move(terms)));
}

// Counts follow the set's iteration order, not the ascending order of the table's rows, so the two
// must not be paired by index.
PyResult label_counts(const PyValue& labels) {
    ValueVec counts;
    for (const PyValue& label : TRY(iterate(TRY(py_set(labels))))) counts.push_back(TRY(count_of(labels, label)));
    return new_list(std::move(counts));
}

PyResult label_entropy(const PyValue& labels) { return entropy_of_counts(TRY(label_counts(labels))); }

// All four means are computed before the lookup, so an error in one surfaces whichever method was
// asked for; an unknown method fails at the lookup. Entropies 1 and 4 give 2.5, 2, 1 and 4.
PyResult entropy_mean(const PyValue& h_a, const PyValue& h_b, const PyValue& method) {
    const std::array<PyValue, 2> both{h_a, h_b};
    PairVec means;
    push_value_pair(means, new_str("arithmetic"), TRY(py_truediv(TRY(py_add(h_a, h_b)), py_int(2))));
    push_value_pair(means, new_str("geometric"), TRY(math_function("sqrt", TRY(py_mul(h_a, h_b)))));
    push_value_pair(means, new_str("min"), TRY(py_min_max(both, false)));
    push_value_pair(means, new_str("max"), TRY(py_min_max(both, true)));
    return py_getitem(new_dict(std::move(means)), method);
}

}  // namespace dsml
