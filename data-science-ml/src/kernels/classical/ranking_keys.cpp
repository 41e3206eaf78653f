/*
 * Builds the key functions for ranking classes, label pairs and neighbours; those that look up a
 * score or distance capture the list or mapping they read.
 */
#include "dsml/kernels/classical.h"

#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyValue class_score_key(const PyValue& scores) {
    return new_function([scores](std::span<const PyValue> args) -> PyResult {
        if (args.size() != 1) return type_error("class score key takes 1 argument");
        return py_getitem(scores, args[0]);
    });
}

// Puts the smaller label first, so (5, 2) and (2, 5) both give the key (2, 5).
PyValue pair_key() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        // A missing argument reads as None, as the caller of a key function may pass fewer.
        const PyValue a = args.size() > 0 ? args[0] : py_none();
        const PyValue b = args.size() > 1 ? args[1] : py_none();
        if (TRY(py_lt(a, b))) return new_tuple({a, b});
        return new_tuple({b, a});
    });
}

// The index follows the distance, so of two equal distances the lower index ranks first.
PyValue neighbour_distance_key(const PyValue& distances) {
    return new_function([distances](std::span<const PyValue> args) -> PyResult {
        if (args.size() != 1) return type_error("neighbour distance key takes 1 argument");
        return new_tuple({TRY(py_getitem(distances, args[0])), args[0]});
    });
}

}  // namespace dsml
