// Small text helpers of the engine's messages.
#pragma once

#include <string>
#include <string_view>

#include "qn/base/join.h"
#include "qn/engine/coerce.h"

namespace qn {

// Kind names are written with "_" between words; messages show them with spaces.
inline std::string spaced(std::string s) {
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

// Refusals of names a request made up, shared by both paths. The names are quoted like values
// (cut after 60 characters), so a huge one never comes back whole.
inline std::string unknown_capability_message(std::string_view key) {
    return "unknown capability " + quoted_input(key);
}

inline std::string unknown_input_message(std::string_view name, std::string_view key, std::string_view takes) {
    return quoted_input(name) + " is not an input of " + std::string(key) + ". It takes: " + std::string(takes) + ".";
}

}  // namespace qn
