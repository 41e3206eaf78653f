// The operators on texts, lists, tuples and sets: + concatenates, * repeats, - takes a
// set difference. Each answers nothing when its rule does not apply.
#pragma once

#include <optional>

#include "qn/py/value.h"

namespace qn {

// str + str, list + list, tuple + tuple.
std::optional<PyResult> sequence_concat(const PyValue& a, const PyValue& b);
// str * int, list * int, in either order.
std::optional<PyResult> sequence_repeat(const PyValue& a, const PyValue& b);
// (list or set) - (list or set): always a set.
std::optional<PyResult> container_difference(const PyValue& a, const PyValue& b);

}  // namespace qn
