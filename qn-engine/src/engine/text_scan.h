// Small UTF-8 scanning helpers shared by the engine's text readers.
#pragma once

#include <string>
#include <string_view>

#include "qn/py/value.h"  // append_utf8

namespace qn {

// Code points of a UTF-8 text; a byte that starts no valid sequence becomes U+FFFD on its own,
// so a malformed text is refused by the reader instead of being misread.
std::u32string decode_utf8(std::string_view s);
// The Unicode White_Space property.
bool is_white_space(char32_t c);
std::string_view trim_white_space(std::string_view s);

}  // namespace qn
