// Small text helpers of the engine's messages.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qn {

inline std::string join_texts(std::span<const std::string> parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

inline bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Kind names are written with "_" between words; messages show them with spaces.
inline std::string spaced(std::string s) {
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

}  // namespace qn
