// Text helpers shared by the JSON reader and writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qn::json_detail {

// Length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when it is malformed:
// overlong forms, encoded surrogates and code points past U+10FFFF are malformed.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);

// Appends s as a quoted JSON string, escaping only what JSON requires; malformed UTF-8 is
// written as U+FFFD so the output always reads back.
void append_quoted(std::string& out, std::string_view s);

}  // namespace qn::json_detail
