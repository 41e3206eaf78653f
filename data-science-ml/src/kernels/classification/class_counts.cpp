/*
 * Lists the distinct labels in ascending order and counts one label's occurrences, both by ==, so
 * 1 equals 1.0.
 */
#include "dsml/kernels/classification.h"
#include "qn/py/compare.h"
#include "qn/py/methods.h"

namespace dsml {

using namespace qn;

PyResult sorted_classes(const PyValue& labels) { return py_sorted(TRY(py_set(labels)), false); }

PyResult count_of(const PyValue& labels, const PyValue& c) {
    const PyValue args[] = {c};
    return call_method(labels, "count", args);
}

}  // namespace dsml
