#include "procedures/classical.h"

#include <cmath>

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;

struct Reference {
    const char* name;
    Rows X, C;
    std::vector<int> labels;
    Rows centroids;
    double inertia;
};

// KMeans(init=C, n_init=1, algorithm="lloyd", max_iter=100, tol=0) on tie-free cases, from
// reference_values.py; its count of iterations is its own and not compared.
const Reference kReference[] = {
    {"structured example", {{1.0, 1.0}, {1.5, 2.0}, {3.0, 4.0}, {5.0, 7.0}, {3.5, 5.0}, {4.5, 5.0}, {3.5, 4.5}}, {{1.0, 1.0}, {5.0, 6.0}}, {0, 0, 1, 1, 1, 1, 1}, {{1.25, 1.5}, {3.9, 5.1}}, 8.525},
    {"three clusters in a line", {{0.0}, {1.0}, {5.0}, {6.0}, {11.0}, {12.0}}, {{0.0}, {1.0}, {12.0}}, {0, 0, 1, 1, 2, 2}, {{0.5}, {5.5}, {11.5}}, 1.5},
    {"random 0", {{-3.52}, {4.74}, {4.29}, {-2.07}, {-2.6}, {-0.96}, {-0.69}, {1.83}, {2.38}, {-0.49}, {4.93}, {4.82}, {2.22}, {4.72}}, {{-0.69}, {4.72}}, {0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1}, {{-1.7216666666666665}, {3.74125}}, 19.94177083333333},
    {"random 1", {{-4.69, -3.52}, {0.16, 3.88}, {-1.35, 0.68}, {0.47, 3.73}, {0.17, -0.63}, {-1.28, 3.93}, {4.78, -3.11}, {-3.74, -2.85}, {3.72, 4.55}, {-3.86, -1.93}, {1.64, 0.76}, {-4.7, -0.57}, {-3.42, 4.27}}, {{4.78, -3.11}, {-1.35, 0.68}, {-4.7, -0.57}}, {2, 1, 1, 1, 1, 1, 0, 2, 1, 2, 1, 2, 1}, {{4.78, -3.11}, {0.01375000000000004, 2.6462499999999998}, {-4.2475000000000005, -2.2175}}, 66.424325},
    {"random 2", {{-2.89, -0.11}, {1.8, -0.47}, {-3.39, 0.74}, {3.28, -0.46}, {-2.3, -0.99}, {-2.84, -0.52}, {3.83, 0.09}, {-3.11, -4.67}, {4.97, -1.5}, {3.39, 0.24}, {-0.21, -3.18}, {-3.89, 2.79}, {-1.75, -0.31}, {0.85, -0.81}}, {{1.8, -0.47}, {-3.89, 2.79}, {4.97, -1.5}}, {1, 2, 1, 2, 1, 1, 2, 0, 2, 2, 0, 1, 1, 2}, {{-1.66, -3.9250000000000003}, {-2.843333333333333, 0.2666666666666667}, {3.02, -0.485}}, 30.319266666666664},
    {"random 3", {{-3.58}, {-1.57}, {2.78}, {-2.29}, {2.87}, {-0.89}, {-3.82}, {4.32}, {-1.56}, {-3.67}, {3.3}, {-4.93}}, {{-2.29}, {-3.67}, {2.78}}, {1, 0, 2, 0, 2, 0, 1, 2, 0, 1, 2, 1}, {{-1.5775000000000001}, {-3.9999999999999996}, {3.3174999999999994}}, 3.6577500000000005},
    {"random 4", {{-3.09, 4.0}, {-2.23, 0.77}, {-2.52, -0.94}, {-1.53, -0.6}, {-4.65, -0.73}, {-0.08, -0.76}}, {{-3.09, 4.0}, {-2.52, -0.94}, {-0.08, -0.76}, {-1.53, -0.6}}, {0, 3, 1, 3, 1, 2}, {{-3.09, 4.0}, {-3.585, -0.8350000000000001}, {-0.08000000000000007, -0.7599999999999999}, {-1.88, 0.08500000000000002}}, 3.473950000000001},
    {"random 5", {{-0.63, -4.36}, {-1.06, -1.42}, {-3.8, 2.02}, {2.12, 0.57}, {-4.79, 3.43}, {3.39, 2.7}, {0.73, 4.49}, {-1.5, 0.51}, {3.12, 0.64}, {4.11, -1.1}, {2.39, -1.72}, {4.91, -0.43}, {-3.47, 0.65}}, {{-4.79, 3.43}, {4.11, -1.1}}, {1, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0}, {{-2.5660000000000003, 2.22}, {2.2937499999999997, -0.64}}, 93.32250750000003},
};

TEST(Kmeans, AgreesWithReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_kmeans(matrix_of(c.X), matrix_of(c.C));
        expect_ints(output(r, "labels"), c.labels, c.name);
        expect_close(output(r, "centroids"), c.centroids, c.name);
        expect_close(output(r, "inertia"), c.inertia, c.name);
    }
}

TEST(Kmeans, IterationsAndRefusals) {
    expect_cases({
        // the first assignment already fails, before any update
        {"equidistant point", [] { return ml_kmeans(Fm({{0}, {2}, {4}}), Fm({{1}, {3}})); },
         value_error_text("a point is exactly equidistant from two centroids (the assignment is ambiguous)")},
        {"every point on centroid 0", [] { return ml_kmeans(Fm({{0}, {1}, {2}}), Fm({{0}, {10}})); },
         value_error_text("a cluster became empty (no point is nearest to one of the centroids)")},
        // the lowest empty cluster is named first: clusters 1 and 2 both lose every point
        {"two clusters empty", [] { return ml_kmeans(Fm({{0}, {1}, {2}}), Fm({{1}, {50}, {60}})); },
         value_error_text("a cluster became empty (no point is nearest to one of the centroids)")},
        // the repeat is found after one update: the centroids are the means of the labels
        {"stops after one update", [] { return ml_kmeans(Fm({{0}, {1}}), Fm({{0}, {1}})); },
         dict_of("'centroids': [[0.0], [1.0]], 'labels': [0, 1], 'inertia': 0.0")},
        // an equidistance that appears only after an update
        {"tie in a later assignment", [] { return ml_kmeans(Fm({{0}, {2}, {3}, {7}}), Fm({{0}, {3}})); },
         value_error_text("a point is exactly equidistant from two centroids (the assignment is ambiguous)")},
        {"one centroid", [] { return ml_kmeans(Fm({{0}, {1}}), Fm({{0}})); },
         value_error_text("need at least 2 centroids and no more centroids than points")},
        // the inertia scales as the points' squares: near 1e300 it is shown, near 1e400 or
        // 1e-400 it has no float
        {"points near 1e150", [] { return ml_kmeans(Fm({{0}, {1e150}, {5e150}, {6e150}}), Fm({{0}, {6e150}})); },
         dict_of("'centroids': [[5e+149], [5.5e+150]], 'labels': [0, 0, 1, 1], 'inertia': 1e+300")},
        {"points near 1e200", [] { return ml_kmeans(Fm({{0}, {1e200}, {5e200}, {6e200}}), Fm({{0}, {6e200}})); },
         value_error_text("X is outside the range this computation handles")},
        {"points near 1e-200", [] { return ml_kmeans(Fm({{0}, {1e-200}, {5e-200}, {6e-200}}), Fm({{0}, {6e-200}})); },
         "dict {'centroids': [[5e-201], [5.5e-200]], 'labels': [0, 0, 1, 1], 'inertia': 5e-324}"},
    });
}

// Points i + 0.25 sin i to two decimals along a line, the first 10 as centroids: the clusters
// creep from one end, 97 iterations for 300 points and 103 for 400 (beyond the engine's row
// limit, so only a direct call reaches it).
PyValue creeping_points(int n) {
    Rows X;
    for (int i = 0; i < n; ++i) X.push_back({std::round((i + 0.25 * std::sin(i)) * 100) / 100});
    return matrix_of(X);
}

TEST(Kmeans, IterationLimit) {
    const auto first_ten = [](const PyValue& X) { return qn::new_list(qn::ValueVec(X.list().items.begin(), X.list().items.begin() + 10)); };
    const PyValue late = creeping_points(300);
    EXPECT_EQ(result_text(output(ml_kmeans(late, first_ten(late)), "labels")).substr(0, 4), "list");
    const PyValue never = creeping_points(400);
    EXPECT_EQ(result_text(ml_kmeans(never, first_ten(never))), value_error_text("k-means did not converge in 100 iterations"));
}

}  // namespace
}  // namespace dsml
