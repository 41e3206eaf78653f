// The border between the runtime and the engine: coerced inputs become values, and
// a procedure's values become JSON.
#pragma once

#include "qn/engine/typed_input.h"
#include "qn/json/json.h"
#include "qn/py/value.h"

namespace qn {

// Never fails; kinds without a JSON form become null.
Json value_to_json(const PyValue& v);
// A new value that shares nothing with any earlier conversion of the same input.
PyValue input_to_value(const TypedInput& in);

}  // namespace qn
