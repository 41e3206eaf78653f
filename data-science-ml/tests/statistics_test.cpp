/*
 * Pins the entropy, squared-distance, range and pair helpers to exact results. Rows compare the
 * printed type and value rather than a number, so a last-digit change, an int in place of a float,
 * or 0.0 in place of -0.0 fails, although == on the floats would accept the last two.
 */
#include "dsml/statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "values.h"

namespace dsml {
namespace {

using namespace test;

// Counts are divided by their total, so 1 and -1, which sum to 0, end in ZeroDivision. A zero
// count adds no term.
TEST(Statistics, EntropyOfCounts) {
    struct Case {
        PyValue counts;
        const char* want;
    } cases[] = {
        {L({I(2), I(2)}), "float 0.6931471805599453"},
        {L({I(1), I(1), I(1), I(1)}), "float 1.3862943611198906"},
        // 1/3 and 2/3 as correctly rounded floats, summed exactly
        {L({I(1), I(2)}), "float 0.6365141682948128"},
        {T({I(3), I(1), I(0), I(4)}), "float 0.9743147528693494"},
        {L({F(1.0), F(1.0)}), "float 0.6931471805599453"},
        // no term left: the negated float zero
        {L({I(5)}), "float -0.0"},
        {L({I(0), I(3), I(0)}), "float -0.0"},
        {L({}), "float -0.0"},
        // errors of the runtime pass through
        {L({I(1), S("a")}), "Type(\"unsupported operand for +\")"},
        {L({I(1), I(-1)}), "ZeroDivision"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(entropy_of_counts(c.counts)), c.want) << qn::repr(c.counts);
}

// Entries are used as given, without rescaling: negatives, zeros and NaN drop out, so -0.5, 0.5,
// 0.5 still gives ln 2.
TEST(Statistics, EntropyOfProbabilities) {
    struct Case {
        PyValue probabilities;
        const char* want;
    } cases[] = {
        {Fl({0.5, 0.5, 0.0}), "float 0.6931471805599453"},
        {Fl({0.0, 1.0}), "float -0.0"},
        {Fl({-0.5, 0.5, 0.5}), "float 0.6931471805599453"},
        {Fl({0.2, 0.3, 0.5}), "float 1.0296530140645737"},
        {Fl({std::nan(""), 0.5, 0.5}), "float 0.6931471805599453"},
        {L({frac(1, 2), frac(1, 2)}), "float 0.6931471805599453"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_text(entropy_of_probabilities(c.probabilities)), c.want) << qn::repr(c.probabilities);
    // Only the error kind is pinned here, not its message.
    EXPECT_EQ(entropy_of_probabilities(L({S("p")})).error().kind, qn::ErrorKind::Type);
}

// Pairing stops at the shorter input: 1, 2, 3 against 1, 2 gives 0.0, not an error.
TEST(Statistics, SquaredDistance) {
    struct Case {
        PyValue a, b;
        const char* want;
    } cases[] = {
        {Fl({0.0, 0.0}), Fl({3.0, 4.0}), "float 25.0"},
        {Fl({1.0, 2.0, 3.0}), Fl({1.0, 2.0}), "float 0.0"},
        {L({}), L({}), "float 0.0"},
        {Fl({0.1, 0.2}), Fl({0.4, 0.7}), "float 0.33999999999999997"},
        {L({I(1), I(2)}), T({I(4), I(6)}), "float 25.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(squared_distance(c.a, c.b)), c.want) << qn::repr(c.a);
}

// The stop is excluded, and a zero step gives an empty list. From INT64_MAX - 1 a step of 5 would
// pass the int64 range, so the list must end after one entry.
TEST(Statistics, RangeListAndPairs) {
    struct Case {
        std::int64_t start, stop, step;
        const char* want;
    } cases[] = {
        {0, 3, 1, "[0, 1, 2]"}, {2, 2, 1, "[]"}, {3, 0, 1, "[]"},   {3, 0, -1, "[3, 2, 1]"},
        {0, 5, 2, "[0, 2, 4]"}, {0, 5, 0, "[]"}, {INT64_MAX - 1, INT64_MAX, 5, "[9223372036854775806]"},
    };
    for (const auto& c : cases) EXPECT_EQ(qn::repr(range_list(c.start, c.stop, c.step)), c.want);

    // Keys keep the order they were pushed in, 'b' before 'a', not sorted order.
    qn::PairVec pairs;
    push_value_pair(pairs, S("b"), I(1));
    push_value_pair(pairs, S("a"), I(2));
    EXPECT_EQ(qn::repr(qn::new_dict(std::move(pairs))), "{'b': 1, 'a': 2}");
}

}  // namespace
}  // namespace dsml
