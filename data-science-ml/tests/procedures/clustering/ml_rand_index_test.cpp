/*
 * Checks ml_rand_index, which returns the Rand, adjusted Rand and Fowlkes-Mallows indices from
 * counts of point pairs that two labellings put together or apart. Reference rows, worked cases
 * and refusals each call it directly. The refusals also settle which message wins when more than
 * one index is undefined.
 */
#include "procedures/clustering.h"

#include <array>

#include "procedures/clustering/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(RandIndex, AgreesWithTheReference) {
    for (const RandRow& row : kRandRows) {
        const qn::PyResult r = ml_rand_index(labels_of(row.labels_true), labels_of(row.labels_pred));
        ASSERT_TRUE(r.ok()) << row.what << ": " << result_text(r);
        // exact indices: the tidied value is the rational's 12-digit rounding
        EXPECT_EQ(qn::dict_get(r.value(), S("rand_index"))->float_value(), row.rand_index) << row.what;
        EXPECT_EQ(qn::dict_get(r.value(), S("adjusted_rand_index"))->float_value(), row.adjusted_rand_index)
            << row.what;
        // This index contains a square root and so is generally irrational, unlike the two ratios
        // above; it is compared through near_table_value instead of by equality.
        EXPECT_PRED2(near_table_value, qn::dict_get(r.value(), S("fowlkes_mallows"))->float_value(), row.fowlkes_mallows)
            << row.what;
    }
}

// The six example points form 15 pairs: 3 lie together in the first labelling, 7 in the second and
// 3 in both. The Rand index is (15 + 2*3 - 3 - 7) / 15 = 11/15. The adjusted index uses the
// expected 3*7/15 = 1.4, giving (3 - 1.4) / (5 - 1.4) = 4/9. Fowlkes-Mallows is 3 / sqrt(3*7) =
// 0.654654.
TEST(RandIndex, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_rand_index(Fl({0, 0, 1, 1, 2, 2}), Fl({0, 0, 1, 1, 1, 1})); },
         dict_of("'rand_index': 0.733333333333, 'adjusted_rand_index': 0.444444444444, "
                 "'fowlkes_mallows': 0.654653670708")},
        {"renamed and swapped", [] { return ml_rand_index(Fl({3, 3, 3, 3, 1, 1}), Fl({5, 5, 7, 7, 9, 9})); },
         dict_of("'rand_index': 0.733333333333, 'adjusted_rand_index': 0.444444444444, "
                 "'fowlkes_mallows': 0.654653670708")},
        {"identical", [] { return ml_rand_index(Fl({0, 0, 1, 1}), Fl({0, 0, 1, 1})); },
         dict_of("'rand_index': 1.0, 'adjusted_rand_index': 1.0, 'fowlkes_mallows': 1.0")},
    });
}

// Two trivial labellings make the adjusted index 0/0, as their expected and maximum pair counts
// coincide. Singletons against pairs leave that index defined, but one labelling has no pair
// inside a cluster, so Fowlkes-Mallows would divide by zero. The "one label" case also has unequal
// lengths, which shows that the minimum size is checked first.
TEST(RandIndex, Refusals) {
    const std::string trivial = value_error_text("the adjusted Rand index is undefined (both labellings trivial)");
    const std::string no_pair =
        value_error_text("the Fowlkes-Mallows index needs at least one pair inside a cluster in each labelling");
    expect_cases({
        {"one cluster each", [] { return ml_rand_index(Fl({0, 0, 0}), Fl({4, 4, 4})); }, trivial},
        // both singletons: the trivial message comes before the pair message
        {"singletons each", [] { return ml_rand_index(Fl({0, 1, 2}), Fl({3, 4, 5})); }, trivial},
        {"singletons against pairs", [] { return ml_rand_index(Fl({0, 1, 2, 3}), Fl({0, 0, 1, 1})); }, no_pair},
        {"two samples", [] { return ml_rand_index(Fl({0, 0}), Fl({0, 1})); }, no_pair},
        {"one label", [] { return ml_rand_index(Fl({0}), Fl({0, 1})); },
         value_error_text("labels_true needs at least 2 labels")},
        {"lengths", [] { return ml_rand_index(Fl({0, 0, 1}), Fl({0, 1, 1, 0})); },
         value_error_text("labels_true and labels_pred must have the same length")},
        {"a fractional label", [] { return ml_rand_index(Fl({0, 0, 1}), Fl({0, 1.5, 1})); },
         value_error_text("every label in labels_pred must be a whole number")},
    });
}

}  // namespace
}  // namespace dsml
