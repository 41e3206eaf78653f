// Small text helpers of the engine's messages.
#pragma once

#include <string>

#include "qn/base/join.h"

namespace qn {

// Kind names are written with "_" between words; messages show them with spaces.
inline std::string spaced(std::string s) {
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

}  // namespace qn
