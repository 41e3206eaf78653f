#include "procedures/classical.h"

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;

struct Reference {
    const char* name;
    std::vector<double> x, z;
    std::vector<double> values;  // euclidean, manhattan, chebyshev, cosine similarity, cosine distance
};

// scipy.spatial.distance, from reference_tables.py.
const Reference kReference[] = {
    {"structured example", {1.0, 2.0, 3.0}, {4.0, 6.0, 3.0}, {5.0, 7.0, 4.0, 0.8554823885364438, 0.14451761146355624}},
    {"template", {1.0, 0.0}, {1.0, 1.0}, {1.0, 1.0, 1.0, 0.7071067811865475, 0.29289321881345254}},
    {"opposite", {2.0}, {-3.0}, {5.0, 5.0, 5.0, -1.0, 2.0}},
    {"random 0", {-5.986, 7.873, -1.982, -1.854, -8.23, -0.888}, {-1.985, 0.26, 7.591, -8.789, 2.926, -6.926}, {19.35500204081622, 45.316, 11.156, -0.014937626574488272, 1.0149376265744883}},
    {"random 1", {2.666, 4.765}, {5.031, -8.243}, {13.221243852225099, 15.373, 13.008, -0.4905376506187453, 1.4905376506187453}},
    {"random 2", {-6.788, 2.987, 3.06, -5.619}, {-9.836, 9.474, 5.755, 1.706}, {10.596703402473809, 19.555, 7.324999999999999, 0.7055492703202411, 0.29445072967975894}},
    {"random 3", {2.106}, {0.016}, {2.09, 2.09, 2.09, 1.0, 0.0}},
};

TEST(DistanceMetrics, AgreesWithReference) {
    const char* keys[] = {"euclidean", "manhattan", "chebyshev", "cosine_similarity", "cosine_distance"};
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_distance_metrics(list_of(c.x), list_of(c.z));
        for (std::size_t i = 0; i < 5; ++i) {
            // a cosine distance of 0 up to rounding has no relative scale
            if (std::fabs(c.values[i]) < 1e-12) continue;
            expect_close(output(r, keys[i]), c.values[i], std::string(c.name) + " " + keys[i]);
        }
    }
}

TEST(DistanceMetrics, EdgeCases) {
    expect_cases({
        // the distance comes from the unrounded similarity 0.9999999999999998
        {"equal vectors [1, 1]", [] { return ml_distance_metrics(Fl({1, 1}), Fl({1, 1})); },
         dict_of("'euclidean': 0.0, 'manhattan': 0.0, 'chebyshev': 0.0, 'cosine_similarity': 1.0, 'cosine_distance': 2.22044604925e-16")},
        {"equal vectors [1, 2, 3]", [] { return ml_distance_metrics(Fl({1, 2, 3}), Fl({1, 2, 3})); },
         dict_of("'euclidean': 0.0, 'manhattan': 0.0, 'chebyshev': 0.0, 'cosine_similarity': 1.0, 'cosine_distance': 0.0")},
        {"zero vector", [] { return ml_distance_metrics(Fl({0, 0}), Fl({1, 1})); },
         value_error_text("cosine similarity needs two non-zero vectors")},
        {"squares underflow", [] { return ml_distance_metrics(Fl({1e-200, 0}), Fl({1, 1})); },
         value_error_text("cosine similarity needs two non-zero vectors")},
        {"lengths", [] { return ml_distance_metrics(Fl({1, 2}), Fl({1, 2, 3})); },
         value_error_text("x and z must have the same length")},
        {"z not finite", [] { return ml_distance_metrics(Fl({1, 2}), Fl({1, NAN})); },
         value_error_text("every value in z must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml
