// Errors are values: every runtime operation yields a value or a PyError.
#pragma once

#include <string>
#include <string_view>

#include "qn/base/error.h"
#include "qn/base/result.h"

namespace qn {

const char* error_kind_name(ErrorKind k);

// Debugging text used by the check wrappers' diagnostic lines: Kind or Kind("message").
std::string py_error_debug(const PyError& e);
// A text in double quotes for diagnostics: \" \\ \t \r \n, other control characters as \u{hex}.
std::string debug_quoted(std::string_view text);

// The runtime's results carry a PyError unless they say otherwise.
template <class T, class E = PyError>
class Result;

using Status = Result<void>;

}  // namespace qn
