// UTF-8 decoding for the engine's text readers.
#pragma once

#include <string>
#include <string_view>

namespace qn {

// Code points of a UTF-8 text; a byte that starts no well-formed sequence becomes U+FFFD on
// its own, so a malformed text is refused by the reader instead of being misread.
std::u32string decode_utf8(std::string_view s);

}  // namespace qn
