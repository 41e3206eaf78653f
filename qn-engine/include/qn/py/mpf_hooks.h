// Hand-off point to the arbitrary-precision floats. No mpf value can exist in this build,
// so the hook is never applicable; the operators already ask it first.
#pragma once

#include <optional>
#include <string_view>

#include "qn/py/value.h"

namespace qn {

// The operator hook for + - * / **: an answer when either operand is an mpf and neither
// is complex; nothing (not applicable) otherwise.
inline std::optional<PyResult> mpf_binary_op(std::string_view, const PyValue&, const PyValue&) {
    return std::nullopt;
}

}  // namespace qn
