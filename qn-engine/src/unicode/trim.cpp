/*
 * Narrows a UTF-8 view past white space at either end, one whole character at a time, without
 * copying.
 */
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn::unicode {

std::string_view trim_white_space(std::string_view s, bool leading, bool trailing) {
    std::size_t begin = 0;
    while (leading && begin < s.size()) {
        std::size_t next = begin;
        if (!is_white_space(str_next_char(s, next))) break;
        begin = next;
    }
    std::size_t end = s.size();
    // begin is the floor, so an all-blank text ends as an empty view.
    while (trailing && end > begin) {
        std::size_t start = utf8_char_start_before(s, end, begin);
        std::size_t i = start;
        if (!is_white_space(str_next_char(s, i))) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

}  // namespace qn::unicode
