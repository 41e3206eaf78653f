#include "qn/py/utf8.h"

#include "json/json_text.h"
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

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (json_detail::utf8_sequence_length(s, i) == 0) {
            out.push_back(U'\uFFFD');
            ++i;
        } else {
            out.push_back(str_next_char(s, i));
        }
    }
    return out;
}

}  // namespace qn
