// UTF-8: the one decoder and encoder of the system, and code point positions in a text.
//
// Text that came through a checked door (the JSON reader, the runtime's str) is valid and is
// read as it stands. Text of unknown origin is decoded with Utf8Malformed::Replace: a byte that
// starts no well-formed sequence becomes U+FFFD on its own, so a reader refuses a malformed
// text instead of misreading it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qn {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

constexpr bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when it is malformed:
// overlong forms, encoded surrogates, code points past U+10FFFF and cut-off sequences.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);

// Decodes the code point at byte offset i of valid UTF-8 and advances i past it. On a
// malformed byte it trusts the lead byte's length (never reading past the end).
char32_t str_next_char(std::string_view s, std::size_t& i);

// What a whole-text decode does with malformed bytes: Trust reads them as str_next_char
// does (for text known valid), Replace turns each into U+FFFD.
enum class Utf8Malformed { Trust, Replace };
std::u32string decode_utf8(std::string_view s, Utf8Malformed malformed = Utf8Malformed::Replace);

void append_utf8(std::string& out, char32_t c);

// ---- Positions in valid UTF-8 (a character starts at every byte that is not a continuation byte) ----
// Number of code points.
std::size_t utf8_length(std::string_view s);
// Bytes of the character that starts at byte i (i < s.size()).
std::size_t utf8_char_len(std::string_view s, std::size_t i);
// Start of the character that ends just before byte `end` (end > 0), not before `floor`.
std::size_t utf8_char_start_before(std::string_view s, std::size_t end, std::size_t floor = 0);
// Byte offset of code point index `chars`; the text's end when it has no more characters.
std::size_t utf8_offset(std::string_view s, std::size_t chars);
// Code points before byte offset `bytes`.
std::size_t chars_before(std::string_view s, std::size_t bytes);

}  // namespace qn
