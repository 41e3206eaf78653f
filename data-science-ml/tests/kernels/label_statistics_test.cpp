/*
 * Pins what the label kernels return for small hand-made labellings, from the contingency table
 * through counts and entropies to pair counts, and ends with two checks on probability lists. Most
 * results go through result_text, so value, type and error are compared as one string, and "int
 * 10" would not match a float 10. Case tables print their what or method text on failure. The
 * tests share no state and can run in any order.
 */
#include "dsml/kernels/label_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "dsml/kernels/probability.h"
#include "qn/py/builtins.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;

// Builds a table by hand as a list of row lists, so that the mutual information is tested apart
// from contingency_table.
PyValue Im(std::initializer_list<std::initializer_list<std::int64_t>> rows) {
    qn::ValueVec out;
    for (const auto& row : rows) out.push_back(Il(row));
    return qn::new_list(std::move(out));
}

TEST(ContingencyTable, RowsAndColumnsInAscendingLabelOrder) {
    struct Case {
        const char* what;
        PyValue a, b;
        const char* want;
    } cases[] = {
        {"example", Il({0, 0, 1, 1, 2, 2}), Il({0, 0, 1, 1, 1, 1}), "list [[2, 0], [0, 2], [0, 2]]"},
        // rows 0, 1, 2 and columns -3, 10, not the order of first occurrence
        {"ascending, not first seen", Il({2, 0, 2, 1}), Il({10, -3, 10, -3}), "list [[1, 0], [1, 0], [0, 2]]"},
        {"one label each", Il({4, 4, 4}), Il({7, 7, 7}), "list [[3]]"},
        // a label past the shorter list's end still has its row, of zeros
        {"unequal lengths", Il({0, 1, 5}), Il({3, 3}), "list [[1], [1], [0]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(contingency_table(c.a, c.b)), c.want) << c.what;
}

// In the example every row sums to 2 and the columns sum to 2 and 4, with n = 6. Cell (0, 0) adds
// 2/6 * log(2*6 / (2*2)) = log(3)/3, the two cells in the second column add log(1.5)/3 each, and
// the zero cells add nothing.
TEST(MutualInformationOfTable, NatsOfTheCounts) {
    struct Case {
        const char* what;
        PyValue table;
        std::int64_t n;
        double want;
    } cases[] = {
        {"example", Im({{2, 0}, {0, 2}, {0, 2}}), 6, std::log(3.0) / 3 + 2 * std::log(1.5) / 3},
        {"independent", Im({{1, 1}, {1, 1}}), 4, 0.0},
        {"one row", Im({{1, 1, 1}}), 3, 0.0},
        {"one cell", Im({{3}}), 3, 0.0},
    };
    for (const auto& c : cases) {
        const qn::PyResult r = mutual_information_of_table(c.table, I(c.n));
        ASSERT_TRUE(r.ok()) << c.what;
        EXPECT_DOUBLE_EQ(r.value().float_value(), c.want) << c.what;
    }
    // EXPECT_DOUBLE_EQ above tolerates a few units in the last place; the text pins the exact
    // double.
    EXPECT_EQ(result_text(mutual_information_of_table(Im({{2, 0}, {0, 2}, {0, 2}}), I(6))), "float 0.6365141682948128");
    // no caller passes a table without rows
    EXPECT_EQ(result_text(mutual_information_of_table(L({}), I(0))), "Index");
}

TEST(NatsPerUnit, SizesComputedOnEachCall) {
    // The sizes are 1, ln 2 and ln 10.
    EXPECT_EQ(result_text(nats_per_unit(S("nats"))), "float 1.0");
    EXPECT_EQ(result_text(nats_per_unit(S("bits"))), "float 0.6931471805599453");
    EXPECT_EQ(result_text(nats_per_unit(S("bans"))), "float 2.302585092994046");
    // texts are compared exactly; the engine refuses other choices, a direct call gets the Key error
    EXPECT_EQ(result_text(nats_per_unit(S("Bits"))), "Key(\"'Bits'\")");
}

TEST(LabelCounts, FirstOccurrenceOrder) {
    // Label 3 occurs three times and comes first, hence [3, 1, 1]; ascending label order would
    // give [1, 1, 3].
    EXPECT_EQ(result_text(label_counts(Il({3, 1, 3, 2, 3}))), "list [3, 1, 1]");
    // A single label has probability 1 and log(1) = 0, and the negated sum keeps its sign as -0.0,
    // which the text tells apart from 0.0.
    EXPECT_EQ(result_text(label_entropy(Il({5, 5, 5}))), "float -0.0");
}

TEST(EntropyMean, FourMeansOfTwoEntropies) {
    struct Case {
        const char* method;
        const char* want;
    } cases[] = {
        {"arithmetic", "float 2.5"}, {"geometric", "float 2.0"}, {"min", "float 1.0"}, {"max", "float 4.0"}, {"mean", "Key(\"'mean'\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(entropy_mean(F(1.0), F(4.0), S(c.method))), c.want) << c.method;
}

// Expected values are in the order both, first, second, all. In the example the first labelling
// has three classes of 2, so 3 pairs; the second has classes of 2 and 4, so 1 + 6 = 7; the shared
// cells are 2, 2, 2, so 3; and six samples make 6*5/2 = 15.
TEST(PairCounts, WithinBothFirstSecondAll) {
    struct Case {
        const char* what;
        PyValue a, b;
        std::array<std::int64_t, 4> want;
    } cases[] = {
        {"example", Il({0, 0, 1, 1, 2, 2}), Il({0, 0, 1, 1, 1, 1}), {3, 3, 7, 15}},
        {"second example", Il({0, 0, 0, 1, 1, 1}), Il({0, 0, 1, 1, 2, 2}), {2, 6, 3, 15}},
        {"singletons", Il({0, 1, 2}), Il({3, 4, 5}), {0, 0, 0, 3}},
        {"one cluster", Il({0, 0, 0, 0}), Il({1, 1, 1, 1}), {6, 6, 6, 6}},
    };
    for (const auto& c : cases) {
        const auto r = pair_counts(c.a, c.b);
        ASSERT_TRUE(r.ok()) << c.what;
        EXPECT_EQ(r.value().both.int_value(), c.want[0]) << c.what;
        EXPECT_EQ(r.value().first.int_value(), c.want[1]) << c.what;
        EXPECT_EQ(r.value().second.int_value(), c.want[2]) << c.what;
        EXPECT_EQ(r.value().all.int_value(), c.want[3]) << c.what;
    }
}

TEST(Comb2, PairsAmongM) {
    // The function is a runtime value, so it is called through py_call with an argument array.
    const PyValue comb2 = comb2_function();
    const std::array<PyValue, 1> five{I(5)}, one{I(1)}, zero{I(0)};
    EXPECT_EQ(result_text(qn::py_call(comb2, five)), "int 10");
    EXPECT_EQ(result_text(qn::py_call(comb2, one)), "int 0");
    EXPECT_EQ(result_text(qn::py_call(comb2, zero)), "int 0");
    // beyond 64 bits the count stays exact
    const std::array<PyValue, 1> big{I(std::int64_t(1) << 40)};
    // For m = 2^40 the count is 2^79 - 2^39, too large for a 64-bit integer.
    EXPECT_EQ(result_text(qn::py_call(comb2, big)), "bigint 604462909806764831539200");
}

TEST(ProbabilityTests, SignAndSum) {
    // The flag asks for strictly positive entries: the same list with 0.0 passes without it and
    // fails with it.
    EXPECT_TRUE(all_non_negative(Fl({0.0, 0.5}), false).value());
    EXPECT_FALSE(all_non_negative(Fl({0.0, 0.5}), true).value());
    // The entries sum to 1, so only the sign check can refuse them.
    EXPECT_FALSE(all_non_negative(Fl({1.5, -0.5}), false).value());
    // the 1e-9 bound itself passes
    EXPECT_TRUE(sums_to_one(Fl({0.5, 0.5000000009})).value());
    EXPECT_FALSE(sums_to_one(Fl({0.5, 0.5000000011})).value());
}

}  // namespace
}  // namespace dsml
