#include "procedures/classical.h"

#include <gmpxx.h>

#include <cmath>
#include <string>

#include "dsml/model.h"
#include "dsml/tidy.h"
#include "procedures/classical/classical_cases.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

struct Reference {
    const char* name;
    Rows X, C;
    std::vector<int> labels;
    Rows new_centroids;
    const char *numerator, *denominator;  // the exact inertia to the given centroids
};

// One assignment and update in fractions, from reference_values.py.
const Reference kReference[] = {
    {"structured example", {{1.0, 1.0}, {1.5, 2.0}, {3.0, 4.0}, {5.0, 7.0}, {3.5, 5.0}, {4.5, 5.0}, {3.5, 4.5}}, {{1.0, 1.0}, {5.0, 6.0}}, {0, 0, 1, 1, 1, 1, 1}, {{1.25, 1.5}, {3.9, 5.1}}, "77", "4"},
    {"three clusters in a line", {{0.0}, {1.0}, {5.0}, {6.0}, {11.0}, {12.0}}, {{0.0}, {1.0}, {12.0}}, {0, 1, 1, 1, 2, 2}, {{0.0}, {4.0}, {11.5}}, "42", "1"},
    {"random 0", {{-0.17, -0.9}, {-0.34, -2.21}, {-4.77, -0.71}, {3.08, 3.66}, {2.74, -0.27}, {4.63, -0.18}, {0.48, 1.84}, {2.76, 3.16}, {-4.71, -2.33}, {-3.39, -3.68}, {1.86, 4.9}, {-4.99, 2.32}}, {{3.08, 3.66}, {-4.77, -0.71}}, {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1}, {{2.591666666666667, 2.185}, {-3.0616666666666665, -1.2516666666666667}}, "145141572160838662636240925088473377", "1298074214633706907132624082305024"},
    {"random 1", {{3.92}, {-2.73}, {1.81}, {2.15}, {-3.01}, {-2.7}, {-4.49}, {-1.95}, {-4.8}, {-4.82}, {4.07}, {4.82}, {-0.63}, {4.42}, {-4.1}}, {{-1.95}, {1.81}, {-0.63}, {-2.7}}, {1, 3, 1, 1, 3, 3, 3, 0, 3, 3, 1, 1, 2, 1, 3}, {{-1.95}, {3.5316666666666667}, {-0.63}, {-3.807142857142857}}, "201368833147454689302492525088477", "5070602400912917605986812821504"},
    {"random 2", {{-2.58}, {4.92}, {2.44}, {-0.34}, {0.58}, {4.71}, {-1.47}, {-1.69}, {3.18}, {1.08}, {-4.86}, {-0.95}}, {{0.58}, {-0.95}}, {1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1}, {{2.8183333333333334}, {-1.9816666666666667}}, "21255056612676708311729800520743637", "324518553658426726783156020576256"},
    {"random 3", {{0.37, 3.01, -3.08}, {3.74, -2.11, -2.92}, {-2.2, -4.28, -2.49}, {-0.25, 2.78, 0.53}, {0.89, 3.48, -3.96}, {-4.41, -0.52, -2.48}, {0.37, -4.75, -4.93}, {4.35, -3.82, -3.15}, {-1.6, -2.42, 4.13}, {-3.4, -1.88, 1.0}, {4.04, 4.84, 2.86}, {-2.87, 4.47, 2.49}}, {{-1.6, -2.42, 4.13}, {-2.87, 4.47, 2.49}, {4.04, 4.84, 2.86}}, {1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 2, 1}, {{0.20999999999999994, -3.21, -1.3933333333333333}, {-1.254, 2.6439999999999997, -1.3}, {4.04, 4.84, 2.86}}, "39506077425992723394338701354404487", "81129638414606681695789005144064"},
    {"random 4", {{4.11, -4.0}, {-4.58, -0.92}, {-1.59, 3.07}, {4.1, -0.88}, {1.81, 2.27}, {3.58, 0.32}, {4.08, 3.05}, {-1.43, -0.63}, {-1.69, 0.17}, {-0.68, 3.18}, {4.28, -2.0}, {1.43, -4.98}}, {{-4.58, -0.92}, {1.43, -4.98}}, {1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1}, {{-1.36, 1.19}, {3.5966666666666667, -1.415}}, "364415773297143982549087375139248293", "1298074214633706907132624082305024"},
    {"random 5", {{3.54, 4.47, 0.2}, {4.06, 4.48, -3.17}, {0.75, -1.84, -3.74}, {1.36, -3.06, -2.14}, {4.25, 1.37, 0.26}, {-3.01, 2.35, 1.74}, {3.41, -1.46, 2.4}, {0.15, -3.95, -0.9}, {-3.59, -0.25, 1.79}, {0.88, 1.66, 4.76}, {0.16, 4.14, -3.03}, {-1.38, 4.66, -2.07}, {2.52, 4.93, -0.55}, {3.27, 2.74, -1.41}, {-2.56, -0.89, 1.96}}, {{0.15, -3.95, -0.9}, {-3.01, 2.35, 1.74}, {0.16, 4.14, -3.03}}, {2, 2, 0, 0, 2, 1, 0, 0, 1, 1, 2, 2, 2, 2, 1}, {{1.4175, -2.5775, -1.0950000000000002}, {-2.07, 0.7175, 2.5625}, {2.3457142857142856, 3.827142857142857, -1.3957142857142857}}, "246200414185295180914756145135297013", "1298074214633706907132624082305024"},
};

TEST(KmeansStep, AgreesWithExactReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_kmeans_step(matrix_of(c.X), matrix_of(c.C));
        expect_ints(output(r, "labels"), c.labels, c.name);
        expect_close(output(r, "new_centroids"), c.new_centroids, c.name);
        const mpq_class exact(mpz_class(c.numerator), mpz_class(c.denominator));
        EXPECT_EQ(result_text(output(r, "inertia")), result_text(tidy_value(qn::new_fraction(exact)))) << c.name;
    }
}

TEST(KmeansStep, Refusals) {
    expect_cases({
        {"equidistant point", [] { return ml_kmeans_step(Fm({{0}, {2}, {4}}), Fm({{1}, {3}})); },
         value_error_text("a point is exactly equidistant from two centroids (the assignment is ambiguous)")},
        // 0.2 lies nearer to the float 0.3 than to the float 0.1 by its binary value
        {"no tie on binary values", [] { return ml_kmeans_step(Fm({{0.2}, {0}}), Fm({{0.1}, {0.3}})); },
         dict_of("'labels': [1, 0], 'new_centroids': [[0.0], [0.2]], 'inertia': 0.02")},
        {"every point on centroid 0", [] { return ml_kmeans_step(Fm({{0}, {1}, {2}}), Fm({{0}, {10}})); },
         value_error_text("a cluster became empty (no point is nearest to one of the centroids)")},
        {"exact zero inertia", [] { return ml_kmeans_step(Fm({{0}, {1}}), Fm({{0}, {1}})); },
         dict_of("'labels': [0, 1], 'new_centroids': [[0.0], [1.0]], 'inertia': 0.0")},
        // the inertia, near 1e400, has no float
        {"points near 1e200", [] { return ml_kmeans_step(Fm({{0}, {1e200}, {5e200}, {6e200}}), Fm({{0}, {6e200}})); },
         value_error_text("X is outside the range this computation handles")},
        // the mean of 0 and 1e-308 lies below the normal floats: marked as the least subnormal,
        // which the reply shows as 0 beside the normal centroid
        {"a centroid below the normal floats", [] { return ml_kmeans_step(Fm({{0}, {1e-308}, {1.5}, {2}}), Fm({{0}, {2}})); },
         "dict {'labels': [0, 0, 1, 1], 'new_centroids': [[5e-324], [1.75]], 'inertia': 0.25}"},
        {"one centroid", [] { return ml_kmeans_step(Fm({{0}, {1}}), Fm({{0}})); },
         value_error_text("need at least 2 centroids and no more centroids than points")},
        {"more centroids than points", [] { return ml_kmeans_step(Fm({{0}, {1}}), Fm({{0}, {1}, {2}})); },
         value_error_text("need at least 2 centroids and no more centroids than points")},
        {"three coordinates against two", [] { return ml_kmeans_step(Fm({{0, 0}, {1, 1}}), Fm({{0, 0, 0}, {1, 1, 1}})); },
         value_error_text("centroids and points must have the same number of coordinates")},
        // X is checked before C
        {"ragged X and empty C", [] { return ml_kmeans_step(L({Fl({0}), Fl({1, 2})}), L({})); },
         value_error_text("X must be rectangular")},
        {"C not finite", [] { return ml_kmeans_step(Fm({{0}, {1}}), Fm({{0}, {INFINITY}})); },
         value_error_text("every entry of C must be a finite number")},
    });
}

// Through the engine: 200 points of 10 coordinates and 10 centroids are the limits, each refused
// one above.
TEST(KmeansStep, SizeLimits) {
    // Distinct irrational-looking points along a curve: no equidistance, and 10 of them as centroids.
    const auto points = [](std::size_t n, std::size_t d, std::size_t every) {
        std::string rows = "[";
        for (std::size_t i = 0; i < n; ++i) {
            rows += i ? ",[" : "[";
            for (std::size_t t = 0; t < d; ++t) rows += (t ? "," : "") + std::to_string(std::sqrt(double(i * every * (t + 1) + 1)));
            rows += "]";
        }
        return rows + "]";
    };
    const auto reply = [](const char* id, const std::string& X, const std::string& C) {
        const std::string r = qn::compute_request_text(
            model_accessor(), R"({"key":")" + std::string(id) + R"(","inputs":{"X":)" + X + R"(,"C":)" + C + "}}");
        return r.substr(0, r.find(R"(,"value")"));
    };
    const std::string solved = R"({"outcome":"SOLVED","message":"")";
    EXPECT_EQ(reply("ml_kmeans_step", points(200, 10, 1), points(10, 10, 20)), solved);
    for (const char* id : {"ml_kmeans_step", "ml_kmeans"}) {
        EXPECT_EQ(reply(id, points(201, 10, 1), points(10, 10, 20)),
                  R"({"outcome":"INVALID_INPUT","message":"X: allows at most 200 rows, got 201.")") << id;
        EXPECT_EQ(reply(id, points(200, 11, 1), points(10, 11, 20)),
                  R"({"outcome":"INVALID_INPUT","message":"X: allows at most 10 columns, got 11.")") << id;
        EXPECT_EQ(reply(id, points(200, 10, 1), points(11, 10, 18)),
                  R"({"outcome":"INVALID_INPUT","message":"C: allows at most 10 rows, got 11.")") << id;
    }
}

}  // namespace
}  // namespace dsml
