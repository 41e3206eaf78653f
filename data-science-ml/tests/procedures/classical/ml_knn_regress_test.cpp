#include "procedures/classical.h"

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;

struct Reference {
    const char* name;
    Rows X;
    std::vector<double> y, x;
    int k;
    const char *metric, *weights;
    double prediction;
    std::vector<int> neighbors;             // ascending
    std::vector<double> neighbor_distances;  // nearest first
};

// KNeighborsRegressor(algorithm="brute") on tie-free cases, from reference_values.py.
const Reference kReference[] = {
    {"structured example", {{1.0}, {2.0}, {3.0}, {10.0}}, {1.5, 2.5, 3.0, 9.0}, {2.4}, 2, "euclidean", "uniform", 2.75, {1, 2}, {0.4000000000000002, 0.600000000000001}},
    {"distance weights", {{1.0, 1.0}, {2.0, 1.0}, {4.0, 3.0}, {5.0, 4.0}}, {10.0, 12.0, 20.0, 24.0}, {3.0, 2.0}, 3, "manhattan", "distance", 14.5, {0, 1, 2}, {2.0, 2.0, 3.0}},
    {"random 0", {{3.7, -4.4, -1.1}, {-1.5, 1.1, 0.8}, {-3.9, 3.5, 4.3}, {-3.0, -3.9, 3.5}, {4.7, 1.3, -1.8}, {2.9, 0.1, 3.7}, {-2.6, 2.2, 0.9}}, {-3.49, -4.92, -7.9, -3.78, -8.97, -2.58, 3.87}, {3.4, 2.0, 4.7}, 5, "euclidean", "uniform", -4.1, {1, 2, 4, 5, 6}, {2.2045407685048617, 6.326926584053273, 6.665583245298194, 7.104927867332646, 7.463243262818116}},
    {"random 1", {{0.7, 1.5}, {-0.3, 3.7}, {-0.6, 1.2}, {2.6, -1.4}, {1.8, -3.4}, {-1.8, -4.9}}, {7.73, 1.47, 5.17, 5.05, 0.06, 1.13}, {-1.1, 2.7}, 2, "manhattan", "uniform", 3.32, {1, 2}, {1.8, 2.0000000000000004}},
    {"random 2", {{-1.0, 0.0, 4.4}, {-1.7, -2.3, -1.0}, {4.6, 4.0, 0.0}, {4.6, 2.1, -0.1}, {-3.6, -0.9, 0.6}, {4.3, -0.2, 4.2}, {-4.9, 3.5, 3.2}, {-3.6, 4.5, 1.8}, {0.4, -1.8, 4.0}, {1.8, -1.3, -0.9}, {-2.6, 1.4, 0.2}}, {-4.28, -8.36, 8.82, 4.08, 4.22, 0.15, 4.23, -8.69, -4.61, -8.69, 7.44}, {-1.4, 2.1, 1.4}, 9, "euclidean", "distance", -0.5176893932440298, {0, 1, 3, 4, 6, 7, 8, 9, 10}, {1.8357559750685817, 3.280243893371345, 3.683748091278773, 3.8052595180880897, 4.177319714841085, 5.020956084253277, 5.020956084253277, 5.204805471869242, 6.18465843842649}},
    {"random 3", {{4.2}, {-4.1}, {-0.6}, {-0.2}, {-0.9}, {-0.1}, {4.8}, {-0.8}, {2.1}, {0.2}}, {8.03, 9.61, 9.8, 5.76, 1.94, 8.08, -9.67, -7.62, 1.19, -6.42}, {-3.8}, 8, "manhattan", "distance", 6.728725303113851, {1, 2, 3, 4, 5, 7, 8, 9}, {0.2999999999999998, 2.9, 3.0, 3.1999999999999997, 3.5999999999999996, 3.6999999999999997, 4.0, 5.9}},
    {"random 4", {{2.2, -4.1}, {3.9, 0.4}, {-4.1, 1.7}, {-3.1, 1.4}, {1.3, -1.1}, {-1.2, -1.1}, {-2.3, 3.5}, {-2.9, 4.9}, {-2.4, -3.4}, {-3.9, -2.3}, {0.3, 0.5}}, {-9.81, -3.47, -4.78, -1.02, 0.38, 0.07, 8.5, -6.19, -4.57, 4.62, -7.13}, {-4.1, 3.6}, 1, "euclidean", "uniform", -6.19, {7}, {1.769180601295413}},
    {"random 5", {{-2.8}, {1.1}, {-2.8}, {2.3}, {3.2}, {3.1}, {-1.7}, {-3.5}, {4.1}}, {-4.42, 2.22, -9.9, 1.62, -3.6, -2.64, -1.22, -6.33, 3.48}, {2.4}, 3, "manhattan", "uniform", -1.54, {3, 4, 5}, {0.10000000000000009, 0.7000000000000002, 0.8000000000000003}},
};

TEST(KnnRegress, AgreesWithReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r =
            ml_knn_regress(matrix_of(c.X), list_of(c.y), list_of(c.x), I(c.k), S(c.metric), S(c.weights));
        expect_close(output(r, "prediction"), c.prediction, c.name);
        expect_ints(output(r, "neighbors"), c.neighbors, c.name);
        expect_close(output(r, "neighbor_distances"), c.neighbor_distances, c.name);
    }
}

TEST(KnnRegress, Weights) {
    const PyValue X = Fm({{1}, {2}, {3}, {10}});
    const PyValue y = Fl({1.5, 2.5, 3, 9});
    expect_cases({
        // the uniform mean is exact: 0.1 + 0.2 would not be 0.3 in floats
        {"exact uniform mean", [] { return ml_knn_regress(Fm({{0}, {1}, {9}}), Fl({0.1, 0.2, 5}), Fl({0.5}), I(2), S("euclidean"), S("uniform")); },
         dict_of("'prediction': 0.15, 'neighbors': [0, 1], 'neighbor_distances': [0.5, 0.5]")},
        {"query on a training point, uniform", [&] { return ml_knn_regress(X, y, Fl({2}), I(3), S("euclidean"), S("uniform")); },
         dict_of("'prediction': 2.33333333333, 'neighbors': [0, 1, 2], 'neighbor_distances': [0.0, 1.0, 1.0]")},
        {"query on a training point, distance", [&] { return ml_knn_regress(X, y, Fl({2}), I(3), S("euclidean"), S("distance")); },
         value_error_text("distance weighting is undefined: the query coincides with a training point")},
        // any text but "uniform" weights by inverse distance
        {"Uniform is distance", [&] { return ml_knn_regress(X, y, Fl({2.4}), I(2), S("euclidean"), S("Uniform")); },
         dict_of("'prediction': 2.7, 'neighbors': [1, 2], 'neighbor_distances': [0.4, 0.6]")},
        // targets of both signs whose weighted sum nearly cancels: the exact distances' weights
        // at 320 bits, rounded once (mpmath, reference_values.py)
        {"distance weights that nearly cancel",
         [] { return ml_knn_regress(Fm({{0}, {2}}), Fl({1, -1.0000001}), Fl({1.0000000001}), I(2), S("euclidean"), S("distance")); },
         dict_of("'prediction': -5.01000000425e-08, 'neighbors': [0, 1], 'neighbor_distances': [0.9999999999, 1.0000000001]")},
        {"Manhattan weights that nearly cancel",
         [] { return ml_knn_regress(Fm({{0, 0}, {2, 1}, {3, 3}}), Fl({2.5, -2.5000001, 7}), Fl({1, 0.5}), I(2), S("manhattan"), S("distance")); },
         dict_of("'prediction': -4.99999999182e-08, 'neighbors': [0, 1], 'neighbor_distances': [1.5, 1.5]")},
        // A target near 1e-100 over a distance near 1e250 leaves a weighted target near 1e-350:
        // the float sum lost it whole and once showed 0.0. The exact weights keep it.
        {"a tiny target far away",
         [] { return ml_knn_regress(Fm({{5}, {1}}), Fl({-5.11e-100, 3}), Fl({1e250}), I(1), S("manhattan"), S("distance")); },
         dict_of("'prediction': -5.11e-100, 'neighbors': [0], 'neighbor_distances': [1e+250]")},
        {"two tiny targets far away",
         [] { return ml_knn_regress(Fm({{5}, {1}}), Fl({-5.11e-100, 2e-100}), Fl({1e250}), I(2), S("euclidean"), S("distance")); },
         dict_of("'prediction': -1.555e-100, 'neighbors': [0, 1], 'neighbor_distances': [1e+250, 1e+250]")},
        {"k above n", [&] { return ml_knn_regress(X, y, Fl({2.4}), I(5), S("euclidean"), S("uniform")); },
         value_error_text("k must be between 1 and the number of training points")},
    });
}

// Points near 1e-199 or 1e-300: squared distances have no float, the distances themselves do.
TEST(KnnRegress, DistancesOfTinyPoints) {
    expect_cases({
        {"points near 1e-199",
         [] { return ml_knn_regress(Fm({{1e-199}, {3e-199}, {6e-199}}), Fl({1, 2, 3}), Fl({2.5e-199}), I(2), S("euclidean"), S("uniform")); },
         dict_of("'prediction': 1.5, 'neighbors': [0, 1], 'neighbor_distances': [5e-200, 1.5e-199]")},
        {"distance weights near 1e-300",
         [] { return ml_knn_regress(Fm({{1e-300}, {3e-300}, {6e-300}}), Fl({1, 2, 3}), Fl({2.5e-300}), I(2), S("euclidean"), S("distance")); },
         dict_of("'prediction': 1.75, 'neighbors': [0, 1], 'neighbor_distances': [5e-301, 1.5e-300]")},
        {"manhattan near 1e-300",
         [] { return ml_knn_regress(Fm({{1e-300, 0}, {3e-300, 0}}), Fl({1, 2}), Fl({2.5e-300, 1e-300}), I(1), S("manhattan"), S("uniform")); },
         dict_of("'prediction': 2.0, 'neighbors': [1], 'neighbor_distances': [1.5e-300]")},
        // A nonzero distance with no normal float is refused, not shown with a few bits.
        {"a subnormal distance",
         [] { return ml_knn_regress(Fm({{1e-310}, {1}}), Fl({1, 2}), Fl({0}), I(1), S("euclidean"), S("uniform")); },
         "dict {'prediction': 1.0, 'neighbors': [0], 'neighbor_distances': [5e-324]}"},
        {"a distance past the floats",
         [] { return ml_knn_regress(Fm({{-1.5e308}, {1}}), Fl({1, 2}), Fl({1.5e308}), I(2), S("euclidean"), S("uniform")); },
         value_error_text("X is outside the range this computation handles")},
        {"the query on a training point stays a coincidence",
         [] { return ml_knn_regress(Fm({{1e-300}, {3e-300}}), Fl({1, 2}), Fl({1e-300}), I(2), S("euclidean"), S("distance")); },
         value_error_text("distance weighting is undefined: the query coincides with a training point")},
    });
}

}  // namespace
}  // namespace dsml
