#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dsml/kernels/label_statistics.h"
#include "qn/py/budget.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;
using Labels = std::vector<std::int64_t>;

PyValue ints(const Labels& xs) {
    qn::ValueVec out;
    for (std::int64_t x : xs) out.push_back(I(x));
    return qn::new_list(std::move(out));
}

// The same labels as floats, with 0 and 1 as bools: equal by value, so the same labelling,
// but not plain ints, so every measure takes the runtime's own operations.
PyValue mixed(const Labels& xs) {
    qn::ValueVec out;
    for (std::int64_t x : xs) out.push_back(x == 0 || x == 1 ? B(x == 1) : F(double(x)));
    return qn::new_list(std::move(out));
}

// A fixed spread of labels: many cells, some empty, counts of several sizes.
Labels spread(int n, int classes, std::uint64_t seed) {
    Labels out;
    for (int i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        out.push_back(std::int64_t(seed >> 33) % classes - 3);
    }
    return out;
}

struct Outcome {
    std::string text;
    std::uint64_t steps;
};

std::string text_of(const qn::Result<TableMargins>& r) {
    return r.ok() ? qn::test::result_text(T({r.value().rows, r.value().columns})) : qn::py_error_debug(r.error());
}
std::string text_of(const qn::Result<PairCounts>& r) {
    return r.ok() ? qn::test::result_text(T({r.value().both, r.value().first, r.value().second, r.value().all}))
                  : qn::py_error_debug(r.error());
}
std::string text_of(const qn::PyResult& r) { return result_text(r); }
std::string text_of(const qn::Result<std::int64_t>& r) {
    return r.ok() ? std::to_string(r.value()) : qn::py_error_debug(r.error());
}
std::string text_of(const qn::Status& r) { return r.ok() ? "ok" : qn::py_error_debug(r.error()); }

// Every measure in the order a procedure takes them, each with the steps it charged.
std::vector<Outcome> measures(const PyValue& a, const PyValue& b, bool counted) {
    LabelTable t(a, b);
    EXPECT_EQ(t.counted(), counted);
    const std::vector<std::function<std::string()>> steps{
        [&] { return text_of(t.tabulate()); },
        [&] { return text_of(t.mutual_information()); },
        [&] { return text_of(t.margins()); },
        [&] { return text_of(t.pair_counts()); },
        [&] { return text_of(t.first_entropy()); },
        [&] { return text_of(t.second_entropy()); },
        [&] { return text_of(t.first_classes()); },
        [&] { return text_of(t.branch_entropy()); },
        [&] { return text_of(t.second_gini()); },
        [&] { return text_of(t.branch_gini()); },
    };
    std::vector<Outcome> out;
    for (const auto& measure : steps) {
        const std::uint64_t start = qn::step_count();
        std::string text = measure();
        out.push_back({std::move(text), qn::step_count() - start});
    }
    return out;
}

TEST(LabelTable, CountedMeasuresMatchTheRuntimeOperations) {
    struct Case {
        const char* what;
        Labels a, b;
    } cases[] = {
        {"example", {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1, 1, 1}},
        // rows and columns ascending, counts in order of first occurrence
        {"ascending, not first seen", {2, 0, 2, 1}, {10, -3, 10, -3}},
        {"one label each", {4, 4, 4}, {7, 7, 7}},
        {"one sample", {9}, {-9}},
        {"singletons against pairs", {0, 1, 2, 3}, {5, 5, 6, 6}},
        {"independent", {0, 0, 1, 1}, {0, 1, 0, 1}},
        // labels far apart, up to the whole-number limit of the checks
        {"huge labels", {-(std::int64_t(1) << 52), 4503599627370495, 0, 4503599627370495}, {3, 3, -2, 1}},
        {"many cells", spread(300, 13, 7), spread(300, 9, 11)},
        {"a few large counts", spread(400, 3, 5), spread(400, 2, 17)},
    };
    for (const auto& c : cases) {
        const std::vector<Outcome> fast = measures(ints(c.a), ints(c.b), true);
        const std::vector<Outcome> general = measures(mixed(c.a), mixed(c.b), false);
        ASSERT_EQ(fast.size(), general.size());
        for (std::size_t k = 0; k < fast.size(); ++k) {
            EXPECT_EQ(fast[k].text, general[k].text) << c.what << ", measure " << k;
            EXPECT_EQ(fast[k].steps, general[k].steps) << c.what << ", measure " << k;
        }
        // either labelling alone off the plain ints takes the runtime's path
        EXPECT_FALSE(LabelTable(ints(c.a), mixed(c.b)).counted()) << c.what;
        EXPECT_FALSE(LabelTable(mixed(c.a), ints(c.b)).counted()) << c.what;
    }
}

TEST(LabelTable, PinnedValues) {
    // The worked example's figures, so that both paths agreeing cannot hide a shared fault.
    const std::vector<Outcome> r = measures(ints({0, 0, 1, 1, 2, 2}), ints({0, 0, 1, 1, 1, 1}), true);
    EXPECT_EQ(r[1].text, "float 0.6365141682948128");
    EXPECT_EQ(r[2].text, "tuple ([2, 2, 2], [2, 4])");
    EXPECT_EQ(r[3].text, "tuple (3, 3, 7, 15)");
    EXPECT_EQ(r[8].text, "Fraction Fraction(4, 9)");
    // rows {0, 0} {1, 1} {1, 1}: every branch pure, each entropy -0.0 and so their weighted sum
    EXPECT_EQ(r[9].text, "Fraction Fraction(0, 1)");
    EXPECT_EQ(r[7].text, "float -0.0");
}

TEST(LabelTable, UnequalOrEmptyListsTakeTheRuntimePath) {
    struct Case {
        const char* what;
        PyValue a, b;
        const char* table;
    } cases[] = {
        {"unequal lengths", Il({0, 1, 5}), Il({3, 3}), "list [[1], [1], [0]]"},
        {"empty", Il({}), Il({}), "list []"},
        {"a tuple", T({I(1), I(2)}), Il({1, 2}), "list [[1, 0], [0, 1]]"},
    };
    for (const auto& c : cases) {
        LabelTable t(c.a, c.b);
        EXPECT_FALSE(t.counted()) << c.what;
        EXPECT_EQ(text_of(t.tabulate()), "ok") << c.what;
        EXPECT_EQ(result_text(contingency_table(c.a, c.b)), c.table) << c.what;
    }
}

// A budget that runs out inside a measure stops both paths at the same step.
TEST(LabelTable, StepLimitInsideAMeasure) {
    const Labels a = spread(120, 6, 3), b = spread(120, 5, 8);
    for (const bool counted : {true, false}) {
        LabelTable t(counted ? ints(a) : mixed(a), counted ? ints(b) : mixed(b));
        ASSERT_TRUE(t.tabulate().ok());
        const std::uint64_t start = qn::step_count();
        qn::set_step_limit(start + 50);
        const std::string text = text_of(t.mutual_information());
        const std::uint64_t taken = qn::step_count() - start;
        qn::clear_step_limit();
        qn::clear_step_limit_hit();
        EXPECT_EQ(text, "Unsupported(\"work limit\")") << counted;
        EXPECT_EQ(taken, 51u) << counted;
    }
}

}  // namespace
}  // namespace dsml
