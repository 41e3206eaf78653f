// Joining texts for messages.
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

}  // namespace qn
