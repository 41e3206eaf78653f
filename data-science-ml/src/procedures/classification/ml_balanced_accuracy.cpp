#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_balanced_accuracy(PyValue y_true, PyValue y_pred) {
    // Labels as ints, of one length.
    const auto [t, p] = TRY(check_label_pair(y_true, y_pred, false));

    // Only the true labels make classes: a label only predicted is just a wrong prediction.
    const PyValue classes = TRY(sorted_classes(t));
    const PyValue both[] = {t, p};
    const ValueVec pairs = TRY(iterate(TRY(py_zip(both))));

    // Recall of each true class.
    ValueVec recalls;
    for (const PyValue& c : classes.list().items) {
        const PyValue correct = TRY(kernels::count_where(pairs, [&](const PyValue& pair) {
            return value_eq(kernels::first_of(pair), c) && value_eq(kernels::second_of(pair), c);
        }));
        recalls.push_back(TRY(fraction_of(correct, TRY(count_of(t, c)))));
    }

    // The mean recall, then its chance-adjusted form, which needs two classes.
    const PyValue k = TRY(py_len(classes));
    const PyValue balanced = TRY(py_truediv(TRY(py_sum(new_list(std::move(recalls)))), k));
    TRY(require(TRY(py_le(py_int(2), k)), "the adjusted balanced accuracy needs at least two true classes"));
    const PyValue chance = TRY(fraction_of(py_int(1), k));
    const PyValue adjusted = TRY(py_truediv(TRY(py_sub(balanced, chance)), TRY(py_sub(py_int(1), chance))));
    return tidy_result(named_results({{"balanced_accuracy", balanced}, {"adjusted", adjusted}}));
}

}  // namespace dsml
