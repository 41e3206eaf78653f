// Float to integer conversions that never leave the target's range: a plain cast of NaN or of
// a value beyond the range is undefined behaviour.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace qn {

// NaN gives 0; a value beyond the range gives the range's limit; otherwise truncation toward zero.
template <std::integral T>
constexpr T saturating_cast(double x) {
    using L = std::numeric_limits<T>;
    if (std::isnan(x)) return 0;
    // The limits as doubles: min is a power of two (exact), max + 1 is one (exact as well).
    constexpr double lo = static_cast<double>(L::min());
    constexpr double hi_excl = static_cast<double>(L::max() / 2 + 1) * 2.0;
    if (x <= lo) return L::min();
    if (x >= hi_excl) return L::max();
    return static_cast<T>(x);
}

}  // namespace qn
