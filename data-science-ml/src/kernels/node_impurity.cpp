/*
 * Computes Gini impurity as 1 minus the sum of squared label shares, from the labels of one group
 * or from ready counts.
 */
#include <array>

#include "dsml/kernels/label_statistics.h"
#include "qn/py/arith.h"
#include "list_ops.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

PyResult labels_in_group(const PyValue& y, const PyValue& g, const PyValue& v) {
    ValueVec group;
    // The first of each pair is the label and the second its group; labels keep their order in y,
    // and no match gives an empty list.
    for (const PyValue& pair : TRY(kernels::zip_pairs(y, g)))
        if (value_eq(kernels::second_of(pair), v)) group.push_back(kernels::first_of(pair));
    return new_list(std::move(group));
}

PyResult gini_of_counts(const PyValue& counts, const PyValue& total) {
    ValueVec squares;
    for (const PyValue& c : TRY(iterate(counts))) {
        const std::array<PyValue, 2> share{c, total};
        // Shares stay exact fractions: counts 1 and 3 of 4 give 1 - (1/16 + 9/16) = 3/8.
        squares.push_back(TRY(py_pow(TRY(py_fraction(share)), py_int(2))));
    }
    return py_sub(py_int(1), TRY(py_sum(new_list(std::move(squares)))));
}

PyValue gini_of_labels() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        const PyValue labels = args.empty() ? PyValue() : args[0];
        const PyValue n = TRY(py_len(labels));
        return gini_of_counts(TRY(label_counts(labels)), n);
    });
}

}  // namespace dsml
