// Code point positions in valid UTF-8 text (a character starts at every byte that is not a
// continuation byte).
#pragma once

#include <cstddef>
#include <string_view>

namespace qn {

// Bytes of the character that starts at byte i (i < s.size()).
std::size_t utf8_char_len(std::string_view s, std::size_t i);
// Byte offset of code point index `chars`; the text's end when it has no more characters.
std::size_t utf8_offset(std::string_view s, std::size_t chars);
// Code points before byte offset `bytes`.
std::size_t chars_before(std::string_view s, std::size_t bytes);

}  // namespace qn
