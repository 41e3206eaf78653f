// What QN_DEBUG makes the model say: why a computation gave no answer or failed its check, and
// a capability whose data has no procedure.
#pragma once

#include <string>

namespace dsml {

// One line on standard error while QN_DEBUG is set (any value, empty included).
void debug_line(const std::string& text);

}  // namespace dsml
