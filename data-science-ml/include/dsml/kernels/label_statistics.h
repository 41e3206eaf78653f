// Statistics of labellings shared by the clustering comparisons and the information
// measures: how often labels occur, alone and together, and what that says in nats.
// Labellings are lists of ints as check_labels returns them; counts stay exact ints.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// Two labellings checked in order (every label of a before any of b) and of equal length.
struct Labellings {
    qn::PyValue first, second;
};
qn::Result<Labellings> check_labellings(std::string_view name_a, const qn::PyValue& a, std::string_view name_b,
                                        const qn::PyValue& b, std::int64_t min_length);

// Rows for the distinct labels of a, columns for those of b, both in ascending label order
// (not first occurrence); cell (i, j) counts the positions holding both labels.
qn::PyResult contingency_table(const qn::PyValue& a, const qn::PyValue& b);

// The row sums and the column sums of a table, ints.
struct TableMargins {
    qn::PyValue rows, columns;
};
qn::Result<TableMargins> table_margins(const qn::PyValue& table);

// sum over the positive cells of n_ij / n * ln(n n_ij / (a_i b_j)), in nats.
qn::PyResult mutual_information_of_table(const qn::PyValue& table, const qn::PyValue& n);

// How often each distinct label occurs, labels in order of first occurrence.
qn::PyResult label_counts(const qn::PyValue& labels);
// The entropy in nats of a labelling's label frequencies.
qn::PyResult label_entropy(const qn::PyValue& labels);

// The labels of y at the positions where g holds v, in sample order: one branch of a split.
qn::PyResult labels_in_group(const qn::PyValue& y, const qn::PyValue& g, const qn::PyValue& v);

// 1 - sum over the counts of Fraction(count, total) ** 2, exact; zero counts add nothing.
qn::PyResult gini_of_counts(const qn::PyValue& counts, const qn::PyValue& total);
// labels -> the Gini impurity of their label frequencies, a function value that captures
// nothing; a missing argument reads as None.
qn::PyValue gini_of_labels();

// The normaliser of two entropies: "arithmetic", "geometric", "min" or "max" of them. All four
// are formed first; another name is the Key error of the missing entry.
qn::PyResult entropy_mean(const qn::PyValue& h_a, const qn::PyValue& h_b, const qn::PyValue& method);

// Sample pairs that lie inside one cluster: in both labellings, in the first, in the second;
// and all pairs. Exact ints.
struct PairCounts {
    qn::PyValue both, first, second, all;
};
qn::Result<PairCounts> pair_counts(const qn::PyValue& first, const qn::PyValue& second);
// The same of the contingency table of the labellings and the number of samples.
qn::Result<PairCounts> pair_counts_of_table(const qn::PyValue& table, const qn::PyValue& n);
// m (m - 1) // 2 as a function value of m.
qn::PyValue comb2_function();

// Two labellings with the measures above that read their joint counts. Two lists of plain
// ints of one length are counted once in machine integers and every measure is worked out
// from those counts with the values, the step-budget charges and the failures of the runtime
// operations it stands for; any other pair of labellings takes those operations themselves.
class LabelTable {
public:
    LabelTable(const qn::PyValue& a, const qn::PyValue& b);

    // contingency_table(a, b): the one step that the measures over the table need first.
    qn::Status tabulate();
    // mutual_information_of_table(contingency_table(a, b), len(a)); after tabulate.
    qn::PyResult mutual_information() const;
    // table_margins(contingency_table(a, b)); after tabulate.
    qn::Result<TableMargins> margins() const;
    // The table's cells that hold at least one sample, in no particular order; after tabulate.
    qn::Result<std::vector<std::int64_t>> occupied_cells() const;
    // pair_counts(a, b) once tabulated.
    qn::Result<PairCounts> pair_counts() const;
    // label_entropy(a) and label_entropy(b).
    qn::PyResult first_entropy() const;
    qn::PyResult second_entropy() const;
    // The number of distinct labels of a.
    qn::Result<std::int64_t> first_classes() const;
    // b as labels split by the value of a (the branches of labels_in_group(b, a, v)):
    // sum over v ascending of len(branch) / len(b) * label_entropy(branch), summed exactly.
    qn::PyResult branch_entropy() const;
    // gini_of_counts(label_counts(b), len(b)), through the gini_of_labels function.
    qn::PyResult second_gini() const;
    // sum over v of Fraction(a.count(v), len(b)) * gini of the branch of v, exact.
    qn::PyResult branch_gini() const;

    // The joint counts of two int labellings (exposed for tests of the dispatch).
    bool counted() const { return counts_.has_value(); }

    struct Counts {
        std::int64_t n = 0;  // the length of each list
        std::size_t rows = 0, cols = 0;
        std::vector<std::int64_t> cells;  // row-major, rows and columns in ascending label order
        std::vector<std::int64_t> row_sums, col_sums;
        // Row and column indices in order of first occurrence, and the cells likewise.
        std::vector<std::uint32_t> rows_seen, cols_seen, cells_seen;
    };

private:
    qn::PyValue a_, b_, table_;
    std::optional<Counts> counts_;
};

}  // namespace dsml
