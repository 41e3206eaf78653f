// Text helpers shared by the JSON reader and writer.
#pragma once

#include <string>
#include <string_view>

namespace qn::json_detail {

// Appends s as a quoted JSON string, escaping only what JSON requires; malformed UTF-8 is
// written as U+FFFD so the output always reads back.
void append_quoted(std::string& out, std::string_view s);

}  // namespace qn::json_detail
