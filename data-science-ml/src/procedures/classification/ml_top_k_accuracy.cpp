#include "procedures/classification.h"

#include <algorithm>
#include <vector>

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

// No two scores of the row are equal (as floats, so -0.0 ties with 0.0): every pair compared
// for a short row, neighbours once sorted for a long one.
bool distinct(const ValueVec& row, std::vector<double>& sorted_row) {
    sorted_row.clear();
    for (const PyValue& s : row) sorted_row.push_back(s.float_value());
    if (sorted_row.size() <= 32) {
        bool tie = false;
        for (std::size_t i = 0; i < sorted_row.size(); ++i)
            for (std::size_t j = i + 1; j < sorted_row.size(); ++j) tie |= sorted_row[i] == sorted_row[j];
        return !tie;
    }
    std::sort(sorted_row.begin(), sorted_row.end());
    return std::adjacent_find(sorted_row.begin(), sorted_row.end()) == sorted_row.end();
}

}  // namespace

PyResult ml_top_k_accuracy(PyValue y_true, PyValue S, PyValue k) {
    // Labels, score rows of at least three classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("S", S, 1, 3));
    TRY(check_same_length(labels, rows, "y_true", "the rows of S"));
    const PyValue K = TRY(py_len(TRY(py_getitem(rows, py_int(0)))));
    // k is judged before any sample.
    const bool k_in_range = TRY(py_le(py_int(1), k)) && TRY(py_lt(k, K));
    TRY(require(k_in_range, "k must be at least 1 and less than the number of classes"));
    // Each sample is tested completely before the next: its label, then its row.
    PyValue n_hits = py_int(0);
    const ValueVec& sample_labels = labels.list().items;
    const ValueVec& sample_rows = rows.list().items;
    std::vector<double> sorted_row;
    for (std::size_t i = 0; i < sample_labels.size(); ++i) {
        const PyValue& y = sample_labels[i];
        const ValueVec& row = sample_rows[i].list().items;
        const bool is_column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, K));
        TRY(require(is_column, "every label must be a column index of S (0 to K-1)"));
        // A tie anywhere in the row makes the top k ambiguous, whatever the true class. The
        // checked rows hold finite floats: equal neighbours once sorted are equal scores.
        TRY(require(distinct(row, sorted_row), "scores within a row must be distinct (a tie makes the top k ambiguous)"));
        // The rank of the true class: the number of classes scored strictly higher.
        const double own = row[std::size_t(y.int_value())].float_value();
        const auto rank = std::count_if(row.begin(), row.end(), [own](const PyValue& s) { return own < s.float_value(); });
        TRY(kernels::take_steps(row.size() + std::uint64_t(rank)));  // a comparison per class, a sum of ones
        n_hits = TRY(py_iadd(n_hits, py_bool(TRY(py_lt(py_int(rank), k)))));
    }
    const PyValue top_k_accuracy = TRY(fraction_of(n_hits, TRY(py_len(labels))));
    return tidy_result(named_results({{"top_k_accuracy", top_k_accuracy}, {"n_hits", n_hits}}));
}

}  // namespace dsml
