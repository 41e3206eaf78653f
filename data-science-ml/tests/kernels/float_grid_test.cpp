/*
 * Turns lists of doubles into integers on one shared power-of-two scale and checks that the
 * values, row distances, column sums and quotients taken from them are exact. The grid tests build
 * each list twice, once free to use machine words and once held in GMP integers, and expect the
 * same rational from both. Integer results come back through scaled with the grid's shift and are
 * compared with mpq_class sums without tolerance. The quotient test needs no grid and compares one
 * final rounding.
 */
#include "kernels/classical/float_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernels/exact_reference.h"
#include "qn/base/rational_double.h"

namespace dsml {
namespace {

using kernels::FloatGrid;
using kernels::float_grid;
using test::RandomDecimals;

// v 2^e exactly.
mpq_class scaled(const mpz_class& v, long e) {
    // GMP's 2exp calls take an unsigned bit count, so a negative e has to go to the division with
    // its sign dropped: scaled(3, -1) is 3/2.
    mpq_class q(v);
    if (e >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(e));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(-e));
    return q;
}

// The same values on the grid that words allow and on the one kept in GMP integers.
std::vector<FloatGrid> both_grids(const std::vector<double>& values) {
    // The order matters to callers: index 0 may use words, index 1 must not.
    return {float_grid(values), float_grid(values, false)};
}

TEST(FloatGrid, EveryValueExactOnEitherPath) {
    const struct {
        const char* what;
        std::vector<double> values;
        // Whether the first grid should fit in words. Beside 2^-62, 1.0 is 2^62 units, a 63-bit
        // integer that fits; beside 2^-63 it is 2^63 units, one bit too many.
        bool words;
    } cases[] = {
        // 10 reaches 2^4 and 0.01 has its lowest bit at 2^-59: 63 bits, the widest a word holds
        {"two decimals", {0.01, -9.99, 10.0, 3.25, -0.07}, true},
        {"zeros only", {0.0, -0.0, 0.0}, true},
        {"negative zero beside others", {-0.0, 1.5, -2.0}, true},
        {"63 bits", {1.0, std::ldexp(1.0, -62), -std::ldexp(1.0, -62)}, true},
        {"64 bits", {1.0, std::ldexp(1.0, -63)}, false},
        {"full mantissas a word apart", {std::ldexp(0x1fffffffffffffp0, 10), 1.0}, true},
        {"subnormals", {5e-324, -1e-320, 2.5e-320}, true},
        {"a zero among large powers of two", {0.0, std::ldexp(1.0, 900), -std::ldexp(3.0, 899)}, true},
        {"huge and tiny", {1e308, 5e-324, -1e-300, -1.7976931348623157e308}, false},
    };
    for (const auto& c : cases) {
        const std::vector<FloatGrid> grids = both_grids(c.values);
        EXPECT_EQ(grids[0].in_words(), c.words) << c.what;
        EXPECT_FALSE(grids[1].in_words()) << c.what;
        // Both grids must give back the input exactly. A rational has no signed zero, so -0.0 is
        // expected as plain 0.
        for (const FloatGrid& g : grids)
            for (std::size_t i = 0; i < c.values.size(); ++i)
                EXPECT_EQ(scaled(kernels::grid_value(g, i), g.shift), mpq_class(c.values[i])) << c.what << " [" << i << "]";
    }
}

// Random rows of a few kinds of values: decimals, whole numbers with equal rows (exact ties),
// signed zeros, and magnitudes from subnormal to near the float limit.
std::vector<double> random_values(RandomDecimals& r, int kind, std::size_t count) {
    static const double extremes[] = {1e300, -3e299, 1e-300, 5e-324, -2.5e-320, 0.0, -0.0, 1.0, 1.7976931348623157e308};
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) {
        switch (kind) {
            case 0: out.push_back(r.next()); break;
            case 1: out.push_back(double(r.next_int(2))); break;
            // next_int(1) gives -1, 0 or 1, so about a third of these values are -0.0 and the
            // others are decimals in [-1, 1].
            case 2: out.push_back(r.next_int(1) == 0 ? -0.0 : r.next(1)); break;
            // next_int(4) + 4 runs from 0 to 8, the nine indices of extremes; a change in the
            // table's length needs a new span and offset here.
            default: out.push_back(extremes[std::size_t(r.next_int(4) + 4)]); break;
        }
    }
    return out;
}

TEST(FloatGrid, RowDistancesAgreeWithGmp) {
    RandomDecimals r(11);
    for (int round = 0; round < 48; ++round) {
        const std::size_t n = 3 + std::size_t(round % 5), d = 1 + std::size_t(round % 4);
        const bool squares = round % 2 == 0;
        // Row n, the extra one, is the point the distances are measured from. The kind changes
        // every second round while squares alternates, so each kind is tried with squared and with
        // absolute differences.
        const std::vector<double> values = random_values(r, round / 2 % 4, (n + 1) * d);
        for (const FloatGrid& g : both_grids(values)) {
            const std::vector<mpz_class> got = kernels::row_distances(g, n, d, squares);
            ASSERT_EQ(got.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                mpq_class want = 0;
                for (std::size_t j = 0; j < d; ++j) {
                    const mpq_class diff = mpq_class(values[i * d + j]) - mpq_class(values[n * d + j]);
                    // The two branches are different GMP expression types, so one is made an
                    // mpq_class to give the conditional a common type.
                    want += squares ? diff * diff : mpq_class(abs(diff));
                }
                // A product of two grid integers carries the scale twice, hence the doubled shift
                // for squares; absolute differences carry it once.
                EXPECT_EQ(scaled(got[i], squares ? 2 * g.shift : g.shift), want)
                    << "round " << round << (g.in_words() ? " in words" : " in GMP") << ", row " << i;
            }
        }
    }
}

TEST(FloatGrid, ColumnSumsAgreeWithGmp) {
    RandomDecimals r(5);
    for (int round = 0; round < 32; ++round) {
        const std::size_t n = 2 + std::size_t(round % 6), d = 1 + std::size_t(round % 3);
        const std::vector<double> values = random_values(r, round % 4, n * d);
        // Each row is kept with a chance of about two in three. The list may come out empty, and
        // then both sums are expected to be 0.
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < n; ++i)
            if (r.next_int(1) >= 0) rows.push_back(i);
        for (const FloatGrid& g : both_grids(values)) {
            const std::vector<kernels::ColumnSums> got = kernels::column_sums(g, d, rows);
            ASSERT_EQ(got.size(), d);
            for (std::size_t j = 0; j < d; ++j) {
                mpq_class sum = 0, squares = 0;
                for (std::size_t i : rows) {
                    sum += mpq_class(values[i * d + j]);
                    squares += mpq_class(values[i * d + j]) * mpq_class(values[i * d + j]);
                }
                const std::string where = "round " + std::to_string(round) + (g.in_words() ? " in words" : " in GMP");
                EXPECT_EQ(scaled(got[j].values, g.shift), sum) << where;
                EXPECT_EQ(scaled(got[j].squares, 2 * g.shift), squares) << where;
            }
        }
    }
}

// a / n 2^e through words where it can, through GMP where not: always the rounding of the exact value.
TEST(FloatGrid, QuotientRoundedOnce) {
    const mpz_class big = mpz_class(1) << 200;
    // 2^53 + 1 lies midway between two doubles and goes to the even 2^53. 3/5 of 2^-1070 is 9.6
    // units of the least subnormal 2^-1074, so it rounds to 10 units, while a third of 2^-1075 is
    // a sixth of a unit and rounds to zero.
    const struct {
        const char* what;
        mpz_class a;
        std::uint64_t n;
        long e;
    } cases[] = {
        {"zero", 0, 7, -100},
        {"a third", 1, 3, 0},
        {"in words, scaled down", mpz_class("123456789012345678901234567"), 49, -150},
        {"a tie to even", 9007199254740993_mpz, 1, 0},
        {"subnormal result", 3, 5, -1070},
        {"below the least subnormal", 1, 3, -1075},
        {"past the float range", 1, 1, 1024},
        {"above 2^127", big + 1, 3, -60},
        {"126 bits", (mpz_class(1) << 126) - 1, 250000, -400},
    };
    for (const auto& c : cases) {
        const double got = kernels::grid_quotient(c.a, c.n, c.e);
        const mpq_class exact = scaled(c.a, c.e) / mpq_class(mpz_class(c.n));
        const double want = qn::rational_to_double(exact.get_num(), exact.get_den());
        // 0.0 == -0.0 holds, so the sign needs its own check beside the equality.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << c.what;
        EXPECT_EQ(got, want) << c.what;
    }
}

}  // namespace
}  // namespace dsml
