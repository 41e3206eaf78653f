// Reading texts out of JSON the bridges did not write themselves: a missing member or one of
// another kind reads as the empty text.
#pragma once

#include <string>

#include "qn/json/json.h"

namespace desk {

inline std::string text_or_empty(const qn::Json& v) { return std::string(v.as_string().value_or("")); }

}  // namespace desk
