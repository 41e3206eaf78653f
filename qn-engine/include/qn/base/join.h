// Joining texts for messages.
#pragma once

#include <cstdint>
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

// A count with its noun in the right number: "1 entry", "2 entries".
inline std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace qn
