/*
 * Converts between byte and character positions in UTF-8 text, counting characters by their
 * non-continuation bytes.
 */
#include "qn/py/utf8.h"

#include "qn/py/value.h"

namespace qn {

namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t utf8_char_len(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && continuation(s[i + n])) ++n;
    return n;
}

// In "aéb", two characters give byte offset 3. A count past the end gives the size.
std::size_t utf8_offset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if (continuation(s[i])) continue;
        if (chars == 0) return i;
        --chars;
    }
    return s.size();
}

std::size_t chars_before(std::string_view s, std::size_t bytes) { return utf8_length(s.substr(0, bytes)); }

}  // namespace qn
