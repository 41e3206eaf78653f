/*
 * Weighs each class inversely to how often it occurs, so that rare classes count more and the
 * weights summed over all samples give back n.
 */
#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_balanced_class_weights(PyValue y) {
    const PyValue labels = TRY(check_labels("y", y, 1));
    const PyValue classes = TRY(sorted_classes(labels));
    const PyValue n = TRY(py_len(labels));
    const PyValue k = TRY(py_len(classes));
    // Every class occurs at least once, so no weight divides by zero.
    ValueVec weights;
    // Weights follow the order of classes, so both result lists pair up by position. Labels 0, 0,
    // 0, 1 give 4 / (2 * 3) = 2/3 and 4 / (2 * 1) = 2.
    for (const PyValue& c : classes.list().items)
        weights.push_back(TRY(fraction_of(n, TRY(py_mul(k, TRY(count_of(labels, c)))))));
    return tidy_result(named_results({{"classes", classes}, {"weights", new_list(std::move(weights))}}));
}

}  // namespace dsml
