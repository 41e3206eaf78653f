// Statistics of labellings shared by the clustering comparisons and the information
// measures: how often labels occur, alone and together, and what that says in nats.
// Labellings are lists of ints as check_labels returns them; counts stay exact ints.
#pragma once

#include <cstdint>
#include <string_view>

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
// m (m - 1) // 2 as a function value of m.
qn::PyValue comb2_function();

}  // namespace dsml
