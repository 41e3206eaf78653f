#include "qn/py/compare.h"
#include "qn/py/methods.h"
#include "dsml/kernels/classification.h"

namespace dsml {

using namespace qn;

PyResult class_union(std::span<const PyValue> lists) {
    // Equality is ==, so an int and an equal float or bool are one label.
    ValueVec sets;
    for (const PyValue& labels : lists) sets.push_back(TRY(py_set(labels)));
    const PyValue all = TRY(call_method(new_set({}), "union", sets));
    return py_sorted(all, false);
}

PyResult class_union(const PyValue& a, const PyValue& b) {
    const PyValue lists[] = {a, b};
    return class_union(lists);
}

}  // namespace dsml
