// Input values as forms and checks write them: numbers, numbers as text, lists as text or as
// arrays, choice words, and {"si": x} quantities of formula capabilities.
#pragma once

#include "qn/engine/compute_types.h"
#include "qn/json/json.h"

namespace qn {

// Whether two written values mean the same input. Numbers agree to 1e-6 relative, so a
// check may round what the form states; "[1, 2]" and "1, 2" are one list. With `formula`
// both must be {"si": x} objects.
bool input_values_equal(const Json& a, const Json& b, bool formula);

// A read input as JSON: a text becomes a string, an integer or a float a number.
Json input_value_to_json(const InputValue& value);

// JSON equality where an object's members may come in any order.
bool json_equal_unordered(const Json& a, const Json& b);

}  // namespace qn
