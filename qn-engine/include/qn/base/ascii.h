// ASCII character classes. Unicode's own classes are in qn/unicode; these are for the
// grammars (numbers, names, escapes) that accept ASCII only.
#pragma once

#include <string>
#include <string_view>

namespace qn {

// char32_t, so one function serves bytes and code points (a byte above 0x7F is no digit).
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The text with A to Z lowered and every other byte kept.
inline std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace qn
