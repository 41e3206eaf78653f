// A test over the whole model that asks or draws thousands of times runs in parts, each its own
// CTest test, so that ctest runs them side by side and none takes over a minute of CPU on one
// core (GoogleTest's sharding splits an executable's tests, never one test). The n-th item of
// the test's table belongs to part n mod count.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace test {

struct Part {
    std::size_t index = 0, count = 1;
    bool holds(std::size_t n) const { return n % count == index; }
};

inline void PrintTo(const Part& p, std::ostream* os) { *os << "part " << p.index + 1 << " of " << p.count; }

inline std::vector<Part> parts(std::size_t count) {
    std::vector<Part> all;
    for (std::size_t i = 0; i < count; ++i) all.push_back({i, count});
    return all;
}

// The end of the test's name, the same under GoogleTest and CTest: "part_2_of_8".
inline std::string part_name(const ::testing::TestParamInfo<Part>& info) {
    return "part_" + std::to_string(info.param.index + 1) + "_of_" + std::to_string(info.param.count);
}

}  // namespace test
