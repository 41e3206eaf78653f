// Python pattern syntax to PCRE2 syntax (internal to the regex layer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qn/py/error.h"

namespace qn {

// The translated pattern T: Python's \Z, $, class brackets and braces rewritten so that PCRE2
// reads them as Python does. The multi-line bit of `flags` keeps $ as PCRE2's own multi-line $.
// A verbose pattern (the flag bit, or a leading inline group with x) gets a final newline so a
// trailing # comment cannot swallow what the anchored forms append after T.
Result<std::string> translate_pattern(std::string_view pattern, std::int64_t flags);

}  // namespace qn
