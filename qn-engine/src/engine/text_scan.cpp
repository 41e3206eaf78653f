/*
 * Decodes in one forward pass; reserving one slot per byte is enough, because each step consumes
 * at least one byte and appends one code point.
 */
#include "engine/text_scan.h"

#include "json/json_text.h"
#include "qn/py/value.h"

namespace qn {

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
