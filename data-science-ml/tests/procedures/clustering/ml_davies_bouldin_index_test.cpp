/*
 * Checks ml_davies_bouldin_index, which averages over the clusters each one's worst ratio of
 * summed scatters to centroid distance. Direct calls cover the reference table, small worked
 * inputs and refusals. A last test sends JSON requests instead, to see the reply a user would get
 * for coordinates of extreme or mixed magnitude. Much of the data is chosen so that plain double
 * arithmetic would lose digits, overflow or underflow.
 */
#include "procedures/clustering.h"

#include <array>

#include "procedures/clustering/point_score_rows.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(DaviesBouldinIndex, AgreesWithTheReference) {
    // One-element arrays, because expect_outputs_near takes names and wanted values as parallel
    // sequences, even for a single output.
    const std::array<const char*, 1> names{"davies_bouldin"};
    for (const PointScoreRow& row : kPointScoreRows) {
        const std::array<double, 1> want{row.davies_bouldin};
        expect_outputs_near(ml_davies_bouldin_index(points_of(row.X), labels_of(row.labels)), names, want, row.what);
    }
}

// A cluster's scatter is its members' mean distance to the centroid. In the singleton case the
// scatters are 0.5, 0.5 and 0 and the centroids 0.5, 5.5 and 11. The worst ratios are 1/5, 1/5 and
// 0.5/5.5, whose mean is 0.163636. Renaming the labels must leave that unchanged. In the 1e6 case
// the decimals would give 0.2 / 1.1 = 0.181818181818; the expected value differs from the tenth
// digit on because it belongs to the doubles actually stored.
TEST(DaviesBouldinIndex, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_davies_bouldin_index(Fm({{1, 1}, {1.5, 2}, {3, 4}, {5, 7}, {3.5, 5}, {4.5, 5}}), Fl({0, 0, 1, 1, 1, 1})); },
         dict_of("'davies_bouldin': 0.37473357715")},
        // the singleton's scatter is 0.0
        {"a singleton cluster", [] { return ml_davies_bouldin_index(Fm({{0}, {1}, {5}, {6}, {11}}), Fl({0, 0, 1, 1, 2})); },
         dict_of("'davies_bouldin': 0.163636363636")},
        {"renamed clusters", [] { return ml_davies_bouldin_index(Fm({{0}, {1}, {5}, {6}, {11}}), Fl({7, 7, 3, 3, 1})); },
         dict_of("'davies_bouldin': 0.163636363636")},
        {"no scatter", [] { return ml_davies_bouldin_index(Fm({{1, 1}, {1, 1}, {4, 5}, {4, 5}}), Fl({0, 0, 1, 1})); },
         dict_of("'davies_bouldin': 0.0")},
        // far from the origin next to their spread: rounded centroids keep few digits of the
        // distances (mpmath, davies_bouldin_reference_values.py)
        {"offset by 1e6", [] { return ml_davies_bouldin_index(Fm({{1000000.1}, {1000000.3}, {1000001.2}, {1000001.4}}), Fl({0, 0, 1, 1})); },
         dict_of("'davies_bouldin': 0.181818181886")},
        {"offset by 1e8 in two dimensions",
         [] {
             // Doubles near 1e8 lie about 1.5e-8 apart, so the small offsets are already rounded
             // in the input. Without the offset the worst ratios are about 0.26837, 0.26837 and
             // 0.20672, with mean 0.24782.
             return ml_davies_bouldin_index(Fm({{1e8, 1e8 + 0.1}, {1e8 + 0.3, 1e8}, {1e8 + 1.1, 1e8 + 0.9}, {1e8 + 1.4, 1e8 + 1.3}, {1e8 + 0.2, 1e8 + 1.7}}),
                                            Fl({0, 0, 1, 1, 2}));
         },
         dict_of("'davies_bouldin': 0.247824208657")},
    });
}

// In the first case both clusters hold 0 and 1, so both centroids are 0.5 and the ratio would
// divide by zero. Two points in two clusters fail because n - 1 is 1, below the minimum of 2.
TEST(DaviesBouldinIndex, Refusals) {
    expect_cases({
        {"equal centroids", [] { return ml_davies_bouldin_index(Fm({{0}, {0}, {1}, {1}}), Fl({0, 1, 0, 1})); },
         value_error_text("two clusters have the same centroid")},
        {"one cluster", [] { return ml_davies_bouldin_index(Fm({{0}, {1}, {5}}), Fl({2, 2, 2})); },
         value_error_text("the Davies-Bouldin index needs between 2 and n - 1 clusters")},
        {"two points, two clusters", [] { return ml_davies_bouldin_index(Fm({{0}, {1}}), Fl({0, 1})); },
         value_error_text("the Davies-Bouldin index needs between 2 and n - 1 clusters")},
        // the count is judged before the centroids are compared
        {"all distinct, equal points", [] { return ml_davies_bouldin_index(Fm({{3}, {3}, {3}}), Fl({0, 1, 2})); },
         value_error_text("the Davies-Bouldin index needs between 2 and n - 1 clusters")},
    });
}

// Points scaled by 1e300 or 1e-300 have the worked example's index: their centroids differ;
// points mixing scales that no one scaling holds have theirs.
TEST(DaviesBouldinIndex, ScaledPointsThroughTheEngine) {
    // Only X varies; the labels stay those of the worked example. X is spliced in as a raw JSON
    // array, so the argument must be valid JSON by itself.
    auto request = [](const std::string& X) {
        return R"({"key":"ml_davies_bouldin_index","inputs":{"X":)" + X + R"(,"labels":[0, 0, 1, 1, 1, 1]}})";
    };
    // The index is a ratio of lengths, so a common scale cancels and both scaled cases must print
    // the worked example's digits. In the mixed case the second cluster's scatter is sqrt(2), the
    // first's is negligible, and the centroids are 1e300 apart, which gives 1.414e-300.
    expect_replies({
        {"scaled by 1e300", request("[[1e300, 1e300], [1.5e300, 2e300], [3e300, 4e300], [5e300, 7e300], [3.5e300, 5e300], [4.5e300, 5e300]]"), R"(SOLVED [["davies_bouldin",0.37473357715,""]])"},
        {"scaled by 1e-300", request("[[1e-300, 1e-300], [1.5e-300, 2e-300], [3e-300, 4e-300], [5e-300, 7e-300], [3.5e-300, 5e-300], [4.5e-300, 5e-300]]"), R"(SOLVED [["davies_bouldin",0.37473357715,""]])"},
        // Beyond any one scaling: each ratio still has its float (mpmath references).
        {"1e-300 beside 1e300", request("[[1e300, 1e-300], [1e300, 2e-300], [0, 0], [1, 1], [2, 2], [3, 3]]"),
         R"(SOLVED [["davies_bouldin",1.41421356237e-300,""]])"},
    });
    auto labelled = [](const std::string& X, const std::string& labels) {
        return R"({"key":"ml_davies_bouldin_index","inputs":{"X":)" + X + R"(,"labels":)" + labels + "}}";
    };
    // Tiny and huge distances meet in one input here, so scaling by the largest would wipe out the
    // smallest. In the five-point case the near clusters have scatters of 5e-301 and centroids
    // 3e-300 apart, a ratio of 1/3 each, while the far singleton adds practically nothing: (1/3 +
    // 1/3) / 3 = 0.2222. In the last case two centroids are both exactly 1e-300, and the far point
    // must not hide that.
    expect_replies({
        {"1e-150 beside 1", labelled("[[0], [1], [1e-150], [2]]", "[0, 1, 0, 1]"), R"(SOLVED [["davies_bouldin",0.333333333333,""]])"},
        {"1e-300 beside 1e300", labelled("[[0], [1e-300], [3e-300], [4e-300], [1e300]]", "[0, 0, 1, 1, 2]"),
         R"(SOLVED [["davies_bouldin",0.222222222222,""]])"},
        {"1e-150 beside 1e150", labelled("[[1e-150, 0], [0, 1e-300], [2e-150, 1e-300], [5e-150, 3e-150], [1e150, 0], [1e150, 1e-150]]", "[0, 0, 1, 1, 2, 2]"),
         R"(SOLVED [["davies_bouldin",0.521017820356,""]])"},
        // a scatter of 5e-301 over a distance of 1e300: the index itself below the floats
        {"the index below the floats", labelled("[[0], [1e-300], [1e300]]", "[0, 0, 1]"),
         "INVALID_INPUT Davies-Bouldin index: with these inputs, davies_bouldin comes out at about 1e-601, smaller than the "
         "smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"same centroid", labelled("[[0], [2e-300], [1e-300], [1e-300], [1e300]]", "[0, 0, 1, 1, 2]"),
         "INVALID_INPUT Davies-Bouldin index: two clusters have the same centroid."},
    });
}

}  // namespace
}  // namespace dsml
