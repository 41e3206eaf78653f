// Sums of rational multiples of logarithms are decided to 12 digits from their exact terms,
// where a float form, or logarithms of rounded arguments, would lose the digits of a small sum.
#include "kernels/log_sum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace dsml::kernels {
namespace {

// References: mpmath at 60 digits.
TEST(LogSum, DecidesTheDigitsOfExactSums) {
    const mpq_class tiny(mpz_class(1), mpz_class(1) << 100), gap(mpz_class(1), mpz_class(1) << 40);
    const mpq_class above = mpq_class(1, 2) + gap, below = mpq_class(1, 2) - gap;
    LogSum counts;
    add_count_entropy(counts, std::vector<std::int64_t>{1, 2, 3});
    LogSum dyadic;
    add_count_entropy(dyadic, std::vector<std::int64_t>{1, 1, 2, 0});
    struct Case {
        const char* name;
        LogSum sum;
        std::optional<unsigned long> base;
        const char* shown;
    } cases[] = {
        // ln(1 + 2^-100) from the logarithm of the rounded argument would be 0.
        {"an argument just above 1", {{1, 1 + tiny}}, std::nullopt, "7.88860905221e-31"},
        // Two terms of about 0.35 whose sum is second order in their gap.
        {"a divergence near equal shares", {{above, above * 2}, {below, below * 2}}, std::nullopt, "1.65436122511e-24"},
        {"the entropy of whole counts", counts, std::nullopt, "1.01140426471"},
        // 1.5 bits exactly: the enclosure narrows onto one decimal, a zero count adds nothing.
        {"an entropy that is rational in bits", dyadic, 2, "1.5"},
        {"ln 6 in bits", {{1, 6}}, 2, "2.58496250072"},
    };
    for (const Case& c : cases) {
        const double got = decided_twelve_digits([&](mpfr_prec_t prec) { return in_unit(enclose(c.sum, prec), c.base); });
        EXPECT_EQ(got, std::strtod(c.shown, nullptr)) << c.name;
    }
}

}  // namespace
}  // namespace dsml::kernels
