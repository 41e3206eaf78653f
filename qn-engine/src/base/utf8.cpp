/*
 * Reads, writes and measures UTF-8 held in byte strings. Strict decoding first asks the validator
 * about the bytes at the current index, then lets the lenient reader consume them; other decoding
 * goes straight to that reader. The counting and offset helpers never validate: they treat a byte
 * that is not a continuation as the start of a character. No state is kept between calls, and
 * callers pass indexes that lie inside the text.
 */
#include "qn/base/utf8.h"

#include <algorithm>

namespace qn {

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;       // overlong
        else if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;       // overlong
        else if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the second byte is read, since a lead byte may be the last one in the text.
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (!is_utf8_continuation(s[i + k])) return 0;
    return len;
}

char32_t str_next_char(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = c & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
    // Clamping keeps a cut-off sequence inside the text, and i still advances, so decoding loops
    // end.
    std::size_t end = std::min(s.size(), i + std::size_t(len));
    for (std::size_t j = i + 1; j < end; ++j) cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    i = end;
    return cp;
}

std::u32string decode_utf8(std::string_view s, Utf8Malformed malformed) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (malformed == Utf8Malformed::Replace && utf8_sequence_length(s, i) == 0) {
            out.push_back(kReplacementChar);
            // Skipping one byte gives each rejected byte its own replacement: E2 82 41 becomes two
            // replacements and then 'A'.
            ++i;
        } else {
            out.push_back(str_next_char(s, i));
        }
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // U+00E9 gives C3 (C0 | 3) and then A9 (80 | 29).
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += !is_utf8_continuation(c);
    return n;
}

std::size_t utf8_char_len(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && is_utf8_continuation(s[i + n])) ++n;
    return n;
}

std::size_t utf8_char_start_before(std::string_view s, std::size_t end, std::size_t floor) {
    // Needs end above floor; an end of 0 would wrap around.
    std::size_t start = end - 1;
    while (start > floor && is_utf8_continuation(s[start])) --start;
    return start;
}

std::size_t utf8_offset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if (is_utf8_continuation(s[i])) continue;
        // Tested on start bytes only, so the result never splits a character: in "aéb", chars 2
        // gives offset 3.
        if (chars == 0) return i;
        --chars;
    }
    return s.size();
}

std::size_t chars_before(std::string_view s, std::size_t bytes) { return utf8_length(s.substr(0, bytes)); }

}  // namespace qn
