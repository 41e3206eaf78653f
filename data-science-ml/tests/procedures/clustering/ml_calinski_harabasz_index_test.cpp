/*
 * Checks ml_calinski_harabasz_index, which scores a clustering by its dispersion between clusters
 * against its dispersion within them. The first test runs over the shared kPointScoreRows table
 * and demands bit-equal results. The other two pair a direct call with its expected text, first
 * for answered inputs and then mostly for refused ones. The tests share no mutable state and can
 * run in any order.
 */
#include "procedures/clustering.h"

#include "procedures/clustering/point_score_rows.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Exact sums: the tidied values are the exact ratios rounded to 12 digits, equal to the last bit.
TEST(CalinskiHarabaszIndex, AgreesWithTheExactReference) {
    for (const PointScoreRow& row : kPointScoreRows) {
        const qn::PyResult result = ml_calinski_harabasz_index(points_of(row.X), labels_of(row.labels));
        // A fatal assertion ends the whole test at the first row that fails, so value() below is
        // read only from a successful result.
        ASSERT_TRUE(result.ok()) << row.what << ": " << result_text(result);
        // The order has to match the row's calinski_harabasz array, which is indexed by the same
        // k: the index first, then the between and within dispersions.
        const char* names[] = {"calinski_harabasz", "between", "within"};
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(qn::dict_get(result.value(), qn::new_str(names[k]))->float_value(), row.calinski_harabasz[k])
                << row.what << ": " << names[k];
    }
}

TEST(CalinskiHarabaszIndex, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_calinski_harabasz_index(Fm({{1, 1}, {1.5, 2}, {3, 4}, {5, 7}, {3.5, 5}, {4.5, 5}}), Fl({0, 0, 1, 1, 1, 1})); },
         dict_of("'calinski_harabasz': 14.6455026455, 'between': 28.8333333333, 'within': 7.875")},
        {"a singleton cluster", [] { return ml_calinski_harabasz_index(Fm({{0}, {1}, {5}, {6}, {11}}), Fl({0, 0, 1, 1, 2})); },
         dict_of("'calinski_harabasz': 76.2, 'between': 76.2, 'within': 1.0")},
        // the floats' binary values, not the decimals: exactly 81/17
        {"binary fractions", [] { return ml_calinski_harabasz_index(Fm({{0.1}, {0.2}, {0.4}, {0.8}}), Fl({0, 0, 1, 1})); },
         dict_of("'calinski_harabasz': 4.76470588235, 'between': 0.2025, 'within': 0.085")},
        // both centroids on the grand mean: no error, 0.0
        {"no between-cluster dispersion", [] { return ml_calinski_harabasz_index(Fm({{0}, {2}, {1}, {1}}), Fl({0, 0, 1, 1})); },
         dict_of("'calinski_harabasz': 0.0, 'between': 0.0, 'within': 2.0")},
        {"renamed clusters", [] { return ml_calinski_harabasz_index(Fm({{0}, {1}, {5}, {6}, {11}}), Fl({7, 7, 3, 3, -1})); },
         dict_of("'calinski_harabasz': 76.2, 'between': 76.2, 'within': 1.0")},
        // squares of the points near 1e300 each: the dispersions still have floats
        {"the example near 1e150",
         [] { return ml_calinski_harabasz_index(Fm({{1e150, 1e150}, {1.5e150, 2e150}, {3e150, 4e150}, {5e150, 7e150}, {3.5e150, 5e150}, {4.5e150, 5e150}}), Fl({0, 0, 1, 1, 1, 1})); },
         dict_of("'calinski_harabasz': 14.6455026455, 'between': 2.88333333333e+301, 'within': 7.875e+300")},
    });
}

// The formula sets the bounds on the cluster count: one cluster makes k - 1 zero, and as many
// clusters as points makes n - k zero. Coinciding members pass the count check but leave a
// within-cluster dispersion of 0 to divide by. The last case has both faults, one cluster and no
// dispersion, so its message shows which check runs first.
TEST(CalinskiHarabaszIndex, Refusals) {
    expect_cases({
        {"coinciding members", [] { return ml_calinski_harabasz_index(Fm({{0}, {0}, {5}, {5}}), Fl({0, 0, 1, 1})); },
         value_error_text("the within-cluster dispersion is 0")},
        {"as many clusters as points", [] { return ml_calinski_harabasz_index(Fm({{0}, {1}, {5}}), Fl({0, 1, 2})); },
         value_error_text("the Calinski-Harabasz index needs between 2 and n - 1 clusters")},
        {"one cluster", [] { return ml_calinski_harabasz_index(Fm({{0}, {1}, {5}}), Fl({1, 1, 1})); },
         value_error_text("the Calinski-Harabasz index needs between 2 and n - 1 clusters")},
        // dispersions near 1e400 and 1e-400 have no float; the index alone would
        {"the example near 1e200",
         [] { return ml_calinski_harabasz_index(Fm({{1e200, 1e200}, {1.5e200, 2e200}, {3e200, 4e200}, {5e200, 7e200}, {3.5e200, 5e200}, {4.5e200, 5e200}}), Fl({0, 0, 1, 1, 1, 1})); },
         value_error_text("X is outside the range this computation handles")},
        {"the example near 1e-200",
         [] { return ml_calinski_harabasz_index(Fm({{1e-200, 1e-200}, {1.5e-200, 2e-200}, {3e-200, 4e-200}, {5e-200, 7e-200}, {3.5e-200, 5e-200}, {4.5e-200, 5e-200}}), Fl({0, 0, 1, 1, 1, 1})); },
         "dict {'calinski_harabasz': 14.6455026455, 'between': 5e-324, 'within': 5e-324}"},
        // the count is judged before the dispersion
        {"one cluster of coinciding points", [] { return ml_calinski_harabasz_index(Fm({{2}, {2}}), Fl({1, 1})); },
         value_error_text("the Calinski-Harabasz index needs between 2 and n - 1 clusters")},
    });
}

}  // namespace
}  // namespace dsml
