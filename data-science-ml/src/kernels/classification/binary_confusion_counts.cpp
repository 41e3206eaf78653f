#include "exact_counts.h"
#include "dsml/kernels/classification.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

Result<BinaryCounts> binary_confusion_counts(const PyValue& y_true, const PyValue& y_pred) {
    const PyValue both[] = {y_true, y_pred};
    const ValueVec pairs = TRY(iterate(TRY(py_zip(both))));
    // One pass per count, in the order of the result; a label neither 0 nor 1 counts nowhere.
    auto count = [&](std::int64_t t, std::int64_t p) {
        return kernels::count_where(pairs, [&](const PyValue& pair) {
            return value_eq(kernels::first_of(pair), py_int(t)) && value_eq(kernels::second_of(pair), py_int(p));
        });
    };
    PyValue tp = TRY(count(1, 1));
    PyValue fp = TRY(count(0, 1));
    PyValue fn = TRY(count(1, 0));
    PyValue tn = TRY(count(0, 0));
    return BinaryCounts{std::move(tp), std::move(fp), std::move(fn), std::move(tn)};
}

}  // namespace dsml
