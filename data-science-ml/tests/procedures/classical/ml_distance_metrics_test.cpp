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

// scipy.spatial.distance, from reference_values.py.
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
        // parallel exactly: the float quotient 0.9999999999999998 would leave a distance of 2.2e-16
        {"equal vectors [1, 1]", [] { return ml_distance_metrics(Fl({1, 1}), Fl({1, 1})); },
         dict_of("'euclidean': 0.0, 'manhattan': 0.0, 'chebyshev': 0.0, 'cosine_similarity': 1.0, 'cosine_distance': 0.0")},
        {"equal vectors [1, 2, 3]", [] { return ml_distance_metrics(Fl({1, 2, 3}), Fl({1, 2, 3})); },
         dict_of("'euclidean': 0.0, 'manhattan': 0.0, 'chebyshev': 0.0, 'cosine_similarity': 1.0, 'cosine_distance': 0.0")},
        // an angle of 1e-8: the cosine rounds to 1.0, and 1 - cos would leave 0.0 for 5e-17
        {"nearly parallel", [] { return ml_distance_metrics(Fl({1, 0}), Fl({1, 1e-8})); },
         dict_of("'euclidean': 1e-08, 'manhattan': 1e-08, 'chebyshev': 1e-08, 'cosine_similarity': 1.0, 'cosine_distance': 5e-17")},
        {"zero vector", [] { return ml_distance_metrics(Fl({0, 0}), Fl({1, 1})); },
         value_error_text("cosine similarity needs two non-zero vectors")},
        // squares that underflow: the answer from the exact values, not a zero vector
        {"squares underflow", [] { return ml_distance_metrics(Fl({1e-200, 0}), Fl({1, 1})); },
         dict_of("'euclidean': 1.41421356237, 'manhattan': 2.0, 'chebyshev': 1.0, 'cosine_similarity': 0.707106781187, 'cosine_distance': 0.292893218813")},
        {"lengths", [] { return ml_distance_metrics(Fl({1, 2}), Fl({1, 2, 3})); },
         value_error_text("x and z must have the same length")},
        {"z not finite", [] { return ml_distance_metrics(Fl({1, 2}), Fl({1, NAN})); },
         value_error_text("every value in z must be a finite number")},
    });
}

// Parallel vectors have a cosine of exactly 1 or -1 (dot^2 = |x|^2 |z|^2 for the floats as
// fractions); values whose squares leave the float range are measured exactly (mpmath, 40 digits).
TEST(DistanceMetrics, ThroughTheEngine) {
    auto request = [](const char* x, const char* z) {
        return std::string(R"({"key":"ml_distance_metrics","inputs":{"x":)") + x + R"(,"z":)" + z + "}}";
    };
    expect_replies({
        {"a multiple", request("[1, 1, 1]", "[4, 4, 4]"),
         R"(SOLVED [["euclidean",5.19615242271,""],["manhattan",9.0,""],["chebyshev",3.0,""],["cosine_similarity",1.0,""],["cosine_distance",0.0,""]])"},
        {"opposite", request("[1, 2]", "[-2, -4]"),
         R"(SOLVED [["euclidean",6.7082039325,""],["manhattan",9.0,""],["chebyshev",6.0,""],["cosine_similarity",-1.0,""],["cosine_distance",2.0,""]])"},
        {"tenths doubled", request("[0.1, 0.2, 0.3]", "[0.2, 0.4, 0.6]"),
         R"(SOLVED [["euclidean",0.374165738677,""],["manhattan",0.6,""],["chebyshev",0.3,""],["cosine_similarity",1.0,""],["cosine_distance",0.0,""]])"},
        {"scaled by 1e300", request("[1e300, 2e300, 3e300]", "[0, 0, 1]"),
         R"(SOLVED [["euclidean",3.74165738677e+300,""],["manhattan",6e+300,""],["chebyshev",3e+300,""],["cosine_similarity",0.801783725737,""],["cosine_distance",0.198216274263,""]])"},
        {"worked example scaled by 1e-300", request("[1e-300, 2e-300, 3e-300]", "[4e-300, 6e-300, 3e-300]"),
         R"(SOLVED [["euclidean",5e-300,""],["manhattan",7e-300,""],["chebyshev",4e-300,""],["cosine_similarity",0.855482388536,""],["cosine_distance",0.144517611464,""]])"},
        // Nearly orthogonal vectors of far-apart scales: the cosine, about -1.13e-312 (exact
        // fractions, mpmath), is below the normal floats and shown as 0 beside the distances; it
        // once refused the request as x out of range. Exactly orthogonal ones have the cosine 0.
        {"a cosine below the floats", request("[9.483445e-200, -2.6e307]", "[5.57e300, 6.290e-12]"),
         R"(SOLVED [["euclidean",2.6e+307,""],["manhattan",2.600000557e+307,""],["chebyshev",2.6e+307,""],["cosine_similarity",0.0,""],["cosine_distance",1.0,""]])"},
        {"orthogonal at far-apart scales", request("[1e-200, 1e300]", "[1e300, -1e-200]"),
         R"(SOLVED [["euclidean",1.41421356237e+300,""],["manhattan",2e+300,""],["chebyshev",1e+300,""],["cosine_similarity",0.0,""],["cosine_distance",1.0,""]])"},
        {"a zero vector", request("[0, 0]", "[1e300, 1]"),
         "INVALID_INPUT Distances and cosine similarity between two vectors: cosine similarity needs two non-zero vectors."},
    });
}

}  // namespace
}  // namespace dsml
