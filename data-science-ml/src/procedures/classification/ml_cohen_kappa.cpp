#include "procedures/classification.h"

#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;

PyResult ml_cohen_kappa(PyValue y1, PyValue y2, PyValue weights) {
    // Both raters' labels as ints, of one length.
    const PyValue l1 = TRY(check_labels("y1", y1, 1));
    const PyValue l2 = TRY(check_labels("y2", y2, 1));
    TRY(check_same_length(l1, l2, "y1", "y2"));

    // Classes in ascending order; the distances are positions in this list.
    const PyValue classes = TRY(class_union(l1, l2));
    const std::int64_t k = std::int64_t(classes.list().items.size());
    TRY(require(TRY(py_le(py_int(2), py_int(k))), "kappa needs at least two classes"));

    // Each class to its position.
    PairVec positions;
    for (const PyValue& entry : TRY(iterate(TRY(py_enumerate(classes)))))
        positions.emplace_back(kernels::second_of(entry), kernels::first_of(entry));
    const PyValue position_of = new_dict(std::move(positions));

    // Observed matrix: O[i][j] counts items rated class i by y1 and class j by y2.
    const PyValue n = TRY(py_len(l1));
    std::vector<ValueVec> observed(std::size_t(k), ValueVec(std::size_t(k), py_int(0)));
    const PyValue both[] = {l1, l2};
    for (const PyValue& pair : TRY(iterate(TRY(py_zip(both))))) {
        const std::int64_t i = TRY(py_getitem(position_of, kernels::first_of(pair))).int_value();
        const std::int64_t j = TRY(py_getitem(position_of, kernels::second_of(pair))).int_value();
        PyValue& cell = observed[std::size_t(i)][std::size_t(j)];
        cell = TRY(py_add(cell, py_int(1)));
    }

    // How often each rater chose each class.
    ValueVec row_totals, column_totals;
    for (const ValueVec& row : observed) row_totals.push_back(TRY(py_sum(new_list(row))));
    for (std::size_t j = 0; j < std::size_t(k); ++j) {
        ValueVec column;
        for (const ValueVec& row : observed) column.push_back(row[j]);
        column_totals.push_back(TRY(py_sum(new_list(std::move(column)))));
    }

    // Weighted disagreement, observed (an int) and expected by chance (a Fraction).
    const PyValue weight = kappa_weight_function(weights);
    PyValue observed_disagreement = py_int(0);
    PyValue expected_disagreement = py_int(0);
    for (std::int64_t i = 0; i < k; ++i) {
        for (std::int64_t j = 0; j < k; ++j) {
            const PyValue positions_ij[] = {py_int(i), py_int(j)};
            const PyValue w = TRY(py_call(weight, positions_ij));
            const PyValue o = observed[std::size_t(i)][std::size_t(j)];
            observed_disagreement = TRY(py_add(observed_disagreement, TRY(py_mul(w, o))));
            const PyValue chance_args[] = {TRY(py_mul(row_totals[std::size_t(i)], column_totals[std::size_t(j)])), n};
            const PyValue chance = TRY(py_fraction(chance_args));
            expected_disagreement = TRY(py_add(expected_disagreement, TRY(py_mul(w, chance))));
        }
    }

    // Never a division by zero: with two classes some off-diagonal chance term is positive.
    const PyValue ratio = TRY(py_truediv(TRY(to_fraction(observed_disagreement)), expected_disagreement));
    const PyValue kappa = TRY(py_sub(py_int(1), ratio));
    return tidy_result(named_results({{"kappa", kappa}}));
}

}  // namespace dsml
