/*
 * Checks that turning a double into an integer clamps at the target's limits, where a plain cast
 * would be undefined behaviour. NaN gives zero, and fractions are cut toward zero.
 */
#include "qn/base/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qn {
namespace {

TEST(Saturating, NanIsZeroAndTheRangeHoldsItsLimits) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // One input is cast to both types, so -2.9 shows the difference: 0 unsigned, since negatives
    // clamp, but -2 signed.
    struct Case {
        const char* name;
        double x;
        std::uint64_t u64;
        std::int32_t i32;
    } cases[] = {
        {"nan", nan, 0, 0},
        {"plus infinity", inf, UINT64_MAX, INT32_MAX},
        {"minus infinity", -inf, 0, INT32_MIN},
        {"truncated toward zero", 2.9, 2, 2},
        {"negative truncated", -2.9, 0, -2},
        {"2^64", 18446744073709551616.0, UINT64_MAX, INT32_MAX},
        {"largest double below 2^64", 18446744073709549568.0, 18446744073709549568u, INT32_MAX},
        {"2^31", 2147483648.0, 2147483648u, INT32_MAX},
        {"-2^31", -2147483648.0, 0, INT32_MIN},
        {"just past -2^31", -2147483649.0, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saturating_cast<std::uint64_t>(c.x), c.u64) << c.name;
        EXPECT_EQ(saturating_cast<std::int32_t>(c.x), c.i32) << c.name;
    }
    // 2^63 is about 9.22e18, so 9.3e18 lies just outside on either side.
    EXPECT_EQ(saturating_cast<std::int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(saturating_cast<std::int64_t>(-9.3e18), INT64_MIN);
}

}  // namespace
}  // namespace qn
