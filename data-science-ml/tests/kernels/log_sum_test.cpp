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

// ln of an argument far below 1 from log1p(argument - 1) needed about log2(1 / argument) bits
// before argument - 1 stopped rounding to -1 (mpmath).
TEST(LogSum, DecidesTinyArgumentsAtTheFirstPrecision) {
    const std::optional<double> got = twelve_digits(enclose({{1, mpq_class(1e-300)}}, 128));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, -690.775527898);
}

// The float first try: its digits where its bound decides them, nothing where its terms cancel,
// a float leaves the normal range or a 12-digit midpoint is within reach (mpmath references).
TEST(LogSum, FloatSumsDecideOnlyWhatTheirBoundHolds) {
    const double ln2 = 0.6931471805599453;
    struct Term {
        double c, a, excess;
    };
    struct Case {
        const char* name;
        std::vector<Term> terms;
        double total;
        std::optional<unsigned long> base;
        std::optional<double> want;
    } cases[] = {
        {"a tiny argument", {{1e-300, 1e-300, 0.0}}, 1.0, std::nullopt, -6.90775527898e-298},
        // 1 + 1e-20 and 3/4 from their excesses over 1, in bits.
        {"arguments near 1", {{1.0, 1.0, 1e-20}, {2.0, 0.75, -0.25}}, 1.0, 2UL, -0.830074998558},
        {"a total off 1", {{0.5, 4.0, 3.0}}, 0.5000000009, std::nullopt, 1.38629435862},
        {"terms that cancel", {{1.0, 3.0, 2.0}, {1.0, 1.0 / 3.0, -2.0 / 3.0}}, 1.0, std::nullopt, std::nullopt},
        {"a subnormal argument", {{1.0, 1e-310, 0.0}}, 1.0, std::nullopt, std::nullopt},
        {"a subnormal excess", {{1.0, 1.0, 1e-310}}, 1.0, std::nullopt, std::nullopt},
        // ln 2 over a total that puts the value within 2e-16 of 1.0000000000050.
        {"a midpoint within reach", {{1.0, 2.0, 1.0}}, ln2 / 1.000000000005, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        FloatLogSum sum;
        for (const Term& t : c.terms) sum.add(t.c, t.a, [&] { return normal_or_nan(t.excess); });
        EXPECT_EQ(sum.decided(c.total, c.base), c.want) << c.name;
    }
}

}  // namespace
}  // namespace dsml::kernels
