// The two text forms of every value: str() and repr().
#pragma once

#include <string>

#include "qn/py/value.h"

namespace qn {

std::string value_to_string(const PyValue& v);
std::string repr(const PyValue& v);
// The text of a str value (a copy), or empty for any other kind.
std::string text_of_str(const PyValue& v);

}  // namespace qn
