/*
 * Counts the pairs of samples that two labelings keep together, by applying m (m - 1) / 2 to the
 * cells, row sums and column sums of their contingency table and to the sample count.
 */
#include <array>

#include "dsml/kernels/label_statistics.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyValue comb2_function() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        if (args.empty()) return type_error("comb2() takes one argument");
        const PyValue& m = args[0];
        // One of m and m - 1 is even, so the floor division drops nothing: 4 gives 6, while 0 and
        // 1 give 0.
        return py_floordiv(TRY(py_mul(m, TRY(py_sub(m, py_int(1))))), py_int(2));
    });
}

Result<PairCounts> pair_counts(const PyValue& first, const PyValue& second) {
    // The table and the number of samples.
    const PyValue table = TRY(contingency_table(first, second));
    return pair_counts_of_table(table, TRY(py_len(first)));
}

// n is not compared with the table's total, so it must be the sample count behind the table.
Result<PairCounts> pair_counts_of_table(const PyValue& table, const PyValue& n) {
    // C(m, 2).
    const PyValue comb2 = comb2_function();
    auto pairs_among = [&](const PyValue& m) -> PyResult {
        const std::array<PyValue, 1> args{m};
        return py_call(comb2, args);
    };
    // Pairs inside one cell.
    ValueVec within_cells;
    // For [[2, 1], [0, 3]] the cells give 1 + 0 + 0 + 3 = 4, the rows 3 + 3 = 6, the columns 1 + 6
    // = 7, and n = 6 gives 15.
    for (const PyValue& row : TRY(iterate(table)))
        for (const PyValue& cell : TRY(iterate(row))) within_cells.push_back(TRY(pairs_among(cell)));
    // Pairs inside one row and inside one column.
    const TableMargins margins = TRY(table_margins(table));
    ValueVec within_rows, within_columns;
    for (const PyValue& a : TRY(iterate(margins.rows))) within_rows.push_back(TRY(pairs_among(a)));
    for (const PyValue& b : TRY(iterate(margins.columns))) within_columns.push_back(TRY(pairs_among(b)));
    // All pairs.
    return PairCounts{TRY(py_sum(new_list(std::move(within_cells)))), TRY(py_sum(new_list(std::move(within_rows)))),
                      TRY(py_sum(new_list(std::move(within_columns)))), TRY(pairs_among(n))};
}

}  // namespace dsml
