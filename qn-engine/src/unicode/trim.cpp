#include "qn/py/value.h"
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
    while (trailing && end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        std::size_t i = start;
        if (!is_white_space(str_next_char(s, i))) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

}  // namespace qn::unicode
