#include "kernels/dyadic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qn/base/rational_double.h"
#include "values.h"

namespace dsml {
namespace {

using kernels::Dyadic;

// m 2^e as GMP rationals see it.
mpq_class rational(const mpz_class& m, long e) { return kernels::times_power_of_two(mpq_class(m), e); }

mpz_class power_of_two(unsigned bits) {
    mpz_class p = 1;
    mpz_mul_2exp(p.get_mpz_t(), p.get_mpz_t(), bits);
    return p;
}

// The rounding to a float is the general rational one, at the ties, the sticky bits far below
// the kept ones, the edges of the float range and below the normal floats.
TEST(Dyadic, RoundsToTheNearestFloatOnce) {
    const mpz_class p53 = power_of_two(53);
    const mpz_class p200 = power_of_two(200);
    struct Case {
        const char* what;
        mpz_class m;
        long e;
    } cases[] = {
        {"zero", 0, -5000},
        {"one", 1, 0},
        {"a 53-bit whole number", p53 - 1, 0},
        {"a tie rounds to even, down", p53 + 1, 0},
        {"a tie rounds to even, up", p53 + 3, 0},
        {"just above a tie", 4 * (p53 + 1) + 1, -1},
        {"a tie, negative", -(p53 + 1), 3},
        {"a sticky bit 200 bits below a tie", (p53 + 1) * p200 + 1, -150},
        {"the tie itself, 254 bits long", (p53 + 1) * p200, -150},
        {"a sticky bit below a tie, negative", -((p53 + 1) * p200 + 1), -150},
        {"the largest float", p53 - 1, 971},
        {"rounds up past the largest float", p53 * 2 - 1, 970},
        {"far past the float range", 3, 5000},
        {"the smallest normal float", 1, -1022},
        {"just below the normal floats", p53 - 1, -1075},
        {"the smallest subnormal", 1, -1074},
        {"half the smallest subnormal: a tie to zero", 1, -1075},
        {"just above half the smallest subnormal", p200 + 1, -1275},
        {"a subnormal tie to even, 203 bits long", 5 * p200, -1275},
        {"a sticky bit below a subnormal tie", 5 * p200 + 1, -1275},
        {"far below every float", -7, -3000},
    };
    for (const Case& c : cases) {
        const mpq_class q = rational(c.m, c.e);
        const double want = qn::rational_to_double(q.get_num(), q.get_den());
        const double got = kernels::to_double(Dyadic{c.m, c.e});
        EXPECT_TRUE(std::memcmp(&got, &want, sizeof got) == 0) << c.what << ": " << got << " vs " << want;
    }
}

// Sums, differences, products and comparisons of floats far apart in size, exact as GMP
// rationals, rounded as the rational rounding does.
TEST(Dyadic, ArithmeticOfFloatsIsExact) {
    std::mt19937_64 gen(5);
    const auto random_float = [&] {
        switch (gen() % 4) {
            case 0: return 0.0;
            case 1: return double(std::int64_t(gen() % 2001) - 1000) / 8.0;
            default: {
                // Any finite bit pattern: subnormals, huge and tiny magnitudes, both signs.
                double x;
                do {
                    const std::uint64_t bits = gen();
                    std::memcpy(&x, &bits, sizeof x);
                } while (!std::isfinite(x));
                return x;
            }
        }
    };
    mpz_class scratch;
    for (int i = 0; i < 3000; ++i) {
        const double a = random_float(), b = random_float();
        const Dyadic x = kernels::dyadic_of(a), y = kernels::dyadic_of(b);
        const mpq_class qa(a), qb(b);
        EXPECT_EQ(kernels::to_rational(x), qa) << a;
        Dyadic sum, difference, product;
        kernels::sum_of(sum, x, y, 1, scratch);
        kernels::sum_of(difference, x, y, -1, scratch);
        kernels::product_of(product, x, y);
        EXPECT_EQ(kernels::to_rational(sum), qa + qb) << a << " + " << b;
        EXPECT_EQ(kernels::to_rational(difference), qa - qb) << a << " - " << b;
        EXPECT_EQ(kernels::to_rational(product), qa * qb) << a << " * " << b;
        EXPECT_EQ(kernels::compare(x, y, scratch), cmp(qa, qb) > 0 ? 1 : cmp(qa, qb) < 0 ? -1 : 0) << a << " vs " << b;
        for (const Dyadic* d : {&sum, &difference, &product}) {
            const mpq_class q = kernels::to_rational(*d);
            const double want = qn::rational_to_double(q.get_num(), q.get_den());
            const double got = kernels::to_double(*d);
            EXPECT_TRUE(std::memcmp(&got, &want, sizeof got) == 0) << a << ", " << b;
        }
    }
}

// A dot product plus a constant, exactly as GMP rationals sum it: products and their rounding
// errors of every size from the subnormals to 2^1000, sums that cancel to 0 or to a few units
// far below their terms, negative sums, and products past the split range (summed apart).
TEST(Dyadic, DotProductsAreExact) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* what;
        std::vector<double> a, b;
        double c;
    } cases[] = {
        {"empty, the constant alone", {}, {}, -0.375},
        {"zero", {0.0, 1.5}, {2.0, 0.0}, 0.0},
        {"decimals whose products round", {0.1, 0.2, 0.3}, {0.7, -0.11, 0.013}, 0.01},
        {"cancels to exactly 0", {0.1, 0.1}, {0.3, -0.3}, 0.0},
        {"cancels to the rounding errors", {1.0 / 3.0, -1.0}, {3.0, 1.0}, 0.0},
        {"negative, a chunk's carry borrowed", {-1.0, 0x1p-60}, {1.0, 1.0}, 0x1p-70},
        {"a subnormal constant beside 2^1000", {0x1p500, -0x1p500}, {0x1p500, 0x1p500}, tiny},
        {"the least products the split takes", {0x1p-500, 0x1.fffffffffffffp-470}, {0x1p-469, 0x1.0000000000001p-500}, -tiny},
        {"a product below the split range", {0x1p-600, 1.0}, {0x1p-600, 3.0}, 0.5},
        {"a product past the split range", {0x1p600, 1.0}, {0x1p600, -1.0}, 1.0},
    };
    for (const Case& c : cases) {
        mpq_class want(c.c);
        for (std::size_t i = 0; i < c.a.size(); ++i) want += mpq_class(c.a[i]) * mpq_class(c.b[i]);
        EXPECT_EQ(kernels::to_rational(kernels::exact_dot(c.a, c.b, c.c)), want) << c.what;
    }
    // Long rows of mixed sizes and signs, each against its rational sum.
    std::mt19937_64 gen(17);
    for (int row = 0; row < 200; ++row) {
        std::vector<double> a, b;
        const int spread = row % 4 == 0 ? 900 : 60;
        for (int i = 0; i < 500; ++i) {
            const auto one = [&] {
                const double m = double(std::int64_t(gen() % 2000001) - 1000000) / 1000.0;
                return std::ldexp(m, int(gen() % std::uint64_t(spread)) - spread / 2);
            };
            a.push_back(one());
            b.push_back(one());
        }
        const double c = std::ldexp(double(std::int64_t(gen() % 2001) - 1000), -int(gen() % 1000));
        mpq_class want(c);
        for (std::size_t i = 0; i < a.size(); ++i) want += mpq_class(a[i]) * mpq_class(b[i]);
        const Dyadic got = kernels::exact_dot(a, b, c);
        EXPECT_EQ(kernels::to_rational(got), want) << "row " << row;
    }
}

// Values arrive as floats, whole numbers of any size or Fractions; only binary fractions are
// taken, and negative zero is zero.
TEST(Dyadic, ReadsBinaryValuesOnly) {
    using namespace test;
    struct Case {
        const char* what;
        PyValue v;
        const char* want;  // the exact value, or "none"
    } cases[] = {
        {"a float", F(0.375), "3/8"},
        {"negative zero", F(-0.0), "0"},
        {"an int", I(-12), "-12"},
        {"a big int", qn::int_value(mpz_class("123456789012345678901234567890")), "123456789012345678901234567890"},
        {"a Fraction over a power of two", qn::new_fraction(mpq_class(5, 1024)), "5/1024"},
        {"a Fraction over three", qn::new_fraction(mpq_class(1, 3)), "none"},
        {"an infinity", F(std::numeric_limits<double>::infinity()), "none"},
        {"a text", S("1"), "none"},
    };
    for (const Case& c : cases) {
        const std::optional<Dyadic> d = kernels::dyadic_of(c.v);
        EXPECT_EQ(d ? kernels::to_rational(*d).get_str() : std::string("none"), c.want) << c.what;
    }
}

}  // namespace
}  // namespace dsml
