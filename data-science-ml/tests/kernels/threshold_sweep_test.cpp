/*
 * Checks the sweep that takes samples by falling score, merges equal scores into one threshold and
 * records how many labels 1 and 0 have been met so far. Both tests compare result text, so list
 * order, the sign of a zero and the kind of error matter.
 */
#include "dsml/kernels/threshold_sweep.h"

#include <gtest/gtest.h>

#include "qn/py/budget.h"
#include "kernels/kernel_results.h"

namespace dsml {
namespace {

using namespace test;

// In the first case 0.9 brings one label 1, giving (1, 0); the two 0.8s bring one of each
// together, giving (2, 1); 0.1 brings a 0, giving (2, 2).
TEST(ThresholdSweep, DistinctScoresDescendingWithCumulativeCounts) {
    auto labels = [](std::initializer_list<std::int64_t> xs) {
        qn::ValueVec items;
        for (std::int64_t x : xs) items.push_back(I(x));
        return qn::new_list(std::move(items));
    };
    struct Case {
        PyValue scores, y;
        const char* want;
    } cases[] = {
        {Fl({0.9, 0.8, 0.8, 0.1}), labels({1, 0, 1, 0}), "tuple ([0.9, 0.8, 0.1], [1, 2, 2], [0, 1, 2])"},
        {Fl({0.1, 0.4, 0.35, 0.8}), labels({0, 0, 1, 1}), "tuple ([0.8, 0.4, 0.35, 0.1], [1, 1, 2, 2], [0, 1, 1, 2])"},
        {Fl({0.5, 0.5, 0.5}), labels({1, 0, 1}), "tuple ([0.5], [2], [1])"},
        {Fl({0.2, 0.7, 0.4}), labels({0, 0, 0}), "tuple ([0.7, 0.4, 0.2], [0, 0, 0], [1, 2, 3])"},
        {Fl({0.2, 0.7, 0.4}), labels({1, 1, 1}), "tuple ([0.7, 0.4, 0.2], [1, 2, 3], [0, 0, 0])"},
        {Fl({-1.0, 2.0}), labels({1, 0}), "tuple ([2.0, -1.0], [0, 1], [1, 1])"},
        // 0.0 and -0.0 are one group, recorded with the earlier of the two
        {Fl({0.0, -0.0}), labels({1, 0}), "tuple ([0.0], [1], [1])"},
        {Fl({-0.0, 0.0}), labels({1, 0}), "tuple ([-0.0], [1], [1])"},
        // ties keep input order, so the group's threshold is its first item
        {Fl({0.3, 0.6, 0.3, 0.6}), labels({0, 1, 1, 0}), "tuple ([0.6, 0.3], [1, 2], [1, 2])"},
        {L({}), L({}), "tuple ([], [], [])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_text(threshold_sweep(c.y, c.scores)), c.want) << repr(c.scores) << repr(c.y);
}

TEST(ThresholdSweep, WorkLimit) {
    const PyValue y = L({I(1), I(0), I(1)});
    const PyValue s = Fl({0.1, 0.2, 0.3});
    // The limit is a total on the running step counter, hence the current count plus 4.
    qn::set_step_limit(qn::step_count() + 4);
    const std::string got = result_text(threshold_sweep(y, s));
    // Cleared before the check, because the limit is process state and would otherwise cut short
    // later tests.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    EXPECT_EQ(got, "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace dsml
