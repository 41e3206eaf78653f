/*
 * Checks ml_hierarchical_clustering, which starts with each point as its own cluster, keeps
 * merging the closest two, and reports the distance of every merge. Reference heights cover the
 * four linkages: single, complete, average and ward. Direct calls then fix how ties are treated
 * and how many points are allowed, using helpers that build a line of points and the text of its
 * heights. The last test sends JSON requests through the engine, with coordinates whose squares
 * would leave the float range.
 */
#include "procedures/classical.h"

#include <string>

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;

// One point set under one linkage. The same points appear once per linkage because the heights
// differ: in the structured example the pairs formed at 1 and 1.5 then join at 4 (single, the
// closest points), 4.272 (complete, the farthest), 4.107 (average) or 5.668 (ward).
struct Reference {
    const char* name;
    Rows X;
    // Passed on as the method argument. For ward, the height is the distance between centroids
    // times sqrt(2ab / (a + b)) for clusters of a and b points: centroids (0, 0.5) and (4, 0.75)
    // with two points each give sqrt(16.0625 * 2) = 5.668.
    const char* method;
    // One height per merge in merge order, so n points need n - 1 entries: five points give four.
    // The list must not be empty, since the test reads its last entry.
    std::vector<double> heights;
};

// scipy.cluster.hierarchy.linkage on tie-free points, from reference_values.py.
const Reference kReference[] = {
    {"structured example", {{0.0, 0.0}, {0.0, 1.0}, {4.0, 0.0}, {4.0, 1.5}, {10.0, 10.0}}, "single", {1.0, 1.5, 4.0, 10.404326023342406}},
    {"structured example", {{0.0, 0.0}, {0.0, 1.0}, {4.0, 0.0}, {4.0, 1.5}, {10.0, 10.0}}, "complete", {1.0, 1.5, 4.272001872658765, 14.142135623730951}},
    {"structured example", {{0.0, 0.0}, {0.0, 1.0}, {4.0, 0.0}, {4.0, 1.5}, {10.0, 10.0}}, "average", {1.0, 1.5, 4.1065590931064255, 12.415497370959418}},
    {"structured example", {{0.0, 0.0}, {0.0, 1.0}, {4.0, 0.0}, {4.0, 1.5}, {10.0, 10.0}}, "ward", {1.0, 1.5, 5.667892024377317, 15.589259122870466}},
    {"two points", {{0.0, 0.0}, {3.0, 4.0}}, "single", {5.0}},
    {"two points", {{0.0, 0.0}, {3.0, 4.0}}, "complete", {5.0}},
    {"two points", {{0.0, 0.0}, {3.0, 4.0}}, "average", {5.0}},
    {"two points", {{0.0, 0.0}, {3.0, 4.0}}, "ward", {5.0}},
    {"near tie apart", {{0.0}, {1.0}, {2.00001}}, "single", {1.0, 1.00001}},
    {"near tie apart", {{0.0}, {1.0}, {2.00001}}, "complete", {1.0, 2.00001}},
    {"near tie apart", {{0.0}, {1.0}, {2.00001}}, "average", {1.0, 1.50001}},
    {"near tie apart", {{0.0}, {1.0}, {2.00001}}, "ward", {1.0, 1.732062354574261}},
    {"random 0", {{-4.37, 2.4, -0.25}, {-4.28, 0.26, -3.98}, {-4.12, 1.65, 1.77}, {-0.62, 4.45, -0.2}, {3.15, -2.25, -4.36}, {-0.44, 3.77, 2.37}}, "single", {2.1691933984778764, 2.6645262243033003, 4.274049601958311, 4.301232381539039, 7.8517131888524805}},
    {"random 0", {{-4.37, 2.4, -0.25}, {-4.28, 0.26, -3.98}, {-4.12, 1.65, 1.77}, {-0.62, 4.45, -0.2}, {3.15, -2.25, -4.36}, {-0.44, 3.77, 2.37}}, "complete", {2.1691933984778764, 2.6645262243033003, 4.917946726022965, 7.8517131888524805, 10.278122396624784}},
    {"random 0", {{-4.37, 2.4, -0.25}, {-4.28, 0.26, -3.98}, {-4.12, 1.65, 1.77}, {-0.62, 4.45, -0.2}, {3.15, -2.25, -4.36}, {-0.44, 3.77, 2.37}}, "average", {2.1691933984778764, 2.6645262243033003, 4.594288501542099, 6.2885317159104535, 9.267645363804368}},
    {"random 0", {{-4.37, 2.4, -0.25}, {-4.28, 0.26, -3.98}, {-4.12, 1.65, 1.77}, {-0.62, 4.45, -0.2}, {3.15, -2.25, -4.36}, {-0.44, 3.77, 2.37}}, "ward", {2.1691933984778764, 2.6645262243033003, 5.840553626726379, 7.693703486184878, 11.263939216218573}},
    {"random 1", {{4.64}, {-4.49}, {4.32}, {-1.63}}, "single", {0.3199999999999994, 2.8600000000000003, 5.95}},
    {"random 1", {{4.64}, {-4.49}, {4.32}, {-1.63}}, "complete", {0.3199999999999994, 2.8600000000000003, 9.129999999999999}},
    {"random 1", {{4.64}, {-4.49}, {4.32}, {-1.63}}, "average", {0.3199999999999994, 2.8600000000000003, 7.539999999999999}},
    {"random 1", {{4.64}, {-4.49}, {4.32}, {-1.63}}, "ward", {0.3199999999999994, 2.8600000000000003, 10.663170260293136}},
    {"random 2", {{1.67, -4.37}, {2.01, -0.25}, {0.98, -3.5}}, "single", {1.110405331399305, 3.4093107807883984}},
    {"random 2", {{1.67, -4.37}, {2.01, -0.25}, {0.98, -3.5}}, "complete", {1.110405331399305, 4.1340053217188775}},
    {"random 2", {{1.67, -4.37}, {2.01, -0.25}, {0.98, -3.5}}, "average", {1.110405331399305, 3.771658051253638}},
    {"random 2", {{1.67, -4.37}, {2.01, -0.25}, {0.98, -3.5}}, "ward", {1.110405331399305, 4.327963339339494}},
    {"random 3", {{-0.07, -3.01, -1.54}, {3.32, 3.19, 4.89}, {2.32, 2.84, -4.01}, {-0.5, 4.37, 2.07}, {2.78, 0.87, 2.92}}, "single", {3.091100127786222, 4.871437159607009, 6.562659521870687, 6.784946573113158}},
    {"random 3", {{-0.07, -3.01, -1.54}, {3.32, 3.19, 4.89}, {2.32, 2.84, -4.01}, {-0.5, 4.37, 2.07}, {2.78, 0.87, 2.92}}, "complete", {3.091100127786222, 4.892565789031354, 6.784946573113158, 9.553899727336475}},
    {"random 3", {{-0.07, -3.01, -1.54}, {3.32, 3.19, 4.89}, {2.32, 2.84, -4.01}, {-0.5, 4.37, 2.07}, {2.78, 0.87, 2.92}}, "average", {3.091100127786222, 4.882001474319182, 6.784946573113158, 7.900012845538605}},
    {"random 3", {{-0.07, -3.01, -1.54}, {3.32, 3.19, 4.89}, {2.32, 2.84, -4.01}, {-0.5, 4.37, 2.07}, {2.78, 0.87, 2.92}}, "ward", {3.091100127786222, 5.347313967466906, 6.784946573113158, 10.479209575790213}},
    {"random 4", {{-0.67}, {-1.32}, {2.22}, {-1.33}, {-1.58}}, "single", {0.010000000000000009, 0.25, 0.65, 2.89}},
    {"random 4", {{-0.67}, {-1.32}, {2.22}, {-1.33}, {-1.58}}, "complete", {0.010000000000000009, 0.26, 0.91, 3.8000000000000003}},
    {"random 4", {{-0.67}, {-1.32}, {2.22}, {-1.33}, {-1.58}}, "average", {0.010000000000000009, 0.255, 0.7400000000000001, 3.4450000000000003}},
    {"random 4", {{-0.67}, {-1.32}, {2.22}, {-1.33}, {-1.58}}, "ward", {0.010000000000000009, 0.2944486372867091, 0.9063112048297759, 4.357618615712028}},
};

// The heights are compared in order, so a merge made too early or too late fails even if the final
// height is right.
TEST(HierarchicalClustering, AgreesWithReference) {
    for (const Reference& c : kReference) {
        // The point set's name alone would be ambiguous, as it is repeated for each linkage.
        const std::string name = std::string(c.name) + " " + c.method;
        const qn::PyResult r = ml_hierarchical_clustering(matrix_of(c.X), S(c.method));
        expect_close(output(r, "heights"), c.heights, name);
        // The table has no field of its own for final_height; it must equal the last merge height.
        expect_close(output(r, "final_height"), c.heights.back(), name);
    }
}

// Puts point i at i squared, so neighbours lie 1, 3, 5, ... apart and no two gaps are equal.
// Single linkage therefore has one possible merge order, and its heights are the gaps themselves.
Rows points_on_a_line(int n) {
    Rows X;
    for (int i = 0; i < n; ++i) X.push_back({double(i) * double(i)});
    return X;
}

// "[1.0, 3.0, ...]", n odd numbers.
std::string odd_heights(int n) {
    // Must match the printed form of a float list, so each whole number gets a ".0" and the
    // separator is left out before the first. For n = 39 the last entry is 2 * 38 + 1 = 77.
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + std::to_string(2 * i + 1) + ".0";
    return out + "]";
}

// Ties are refused for complete, average and ward, where the choice between equal pairs can change
// later heights, while single linkage goes on. The size cases stand on both sides of the upper
// limit, 40 and 41 points, and just under the lower one.
TEST(HierarchicalClustering, TiesAndLimits) {
    const std::string tied = value_error_text("two merges are tied at the same distance (the order is ambiguous)");
    // All three neighbouring gaps are 1. Under complete linkage, joining 0 with 1 first can lead
    // to heights 1, 1, 3, while joining 1 with 2 first leads to 1, 2, 3, so no single answer
    // exists.
    const PyValue evenly = Fm({{0}, {1}, {2}, {3}});
    // The gaps differ by about 1e-13, which counts as a tie. The reference table's "near tie
    // apart" points differ by 1e-5 and must still be solved, so the two together bracket the
    // tolerance.
    const PyValue near_tie = Fm({{0}, {1}, {2.0000000000001}});
    // Every distance is 0, so a tolerance purely relative to the smallest distance would be 0 as
    // well.
    const PyValue identical = Fm({{5, 5}, {5, 5}, {5, 5}});
    // The 40 and 41 point cases use the same spacing, so only the count can cause the refusal. The
    // lambdas capture the local values by reference, which holds because the list is used within
    // this statement.
    expect_cases({
        // single linkage takes the lowest pair first and reports the same heights either way
        {"even spacing, single", [&] { return ml_hierarchical_clustering(evenly, S("single")); },
         dict_of("'heights': [1.0, 1.0, 1.0], 'final_height': 1.0")},
        {"even spacing, complete", [&] { return ml_hierarchical_clustering(evenly, S("complete")); }, tied},
        {"even spacing, average", [&] { return ml_hierarchical_clustering(evenly, S("average")); }, tied},
        {"even spacing, ward", [&] { return ml_hierarchical_clustering(evenly, S("ward")); }, tied},
        {"near tie, single", [&] { return ml_hierarchical_clustering(near_tie, S("single")); },
         dict_of("'heights': [1.0, 1.0], 'final_height': 1.0")},
        {"near tie, complete", [&] { return ml_hierarchical_clustering(near_tie, S("complete")); }, tied},
        {"near tie, ward", [&] { return ml_hierarchical_clustering(near_tie, S("ward")); }, tied},
        // the floor keeps the threshold above 0 when the smallest distance is 0
        {"identical points, average", [&] { return ml_hierarchical_clustering(identical, S("average")); }, tied},
        {"identical points, single", [&] { return ml_hierarchical_clustering(identical, S("single")); },
         dict_of("'heights': [0.0, 0.0], 'final_height': 0.0")},
        // consecutive gaps 1, 3, ..., 77: single linkage merges them in that order
        {"40 points", [] { return ml_hierarchical_clustering(matrix_of(points_on_a_line(40)), S("single")); },
         dict_of("'heights': " + odd_heights(39) + ", 'final_height': 77.0")},
        {"41 points", [] { return ml_hierarchical_clustering(matrix_of(points_on_a_line(41)), S("single")); },
         value_error_text("at most 40 points")},
        {"one point", [] { return ml_hierarchical_clustering(Fm({{1, 2}}), S("single")); },
         value_error_text("X needs at least 2 rows")},
    });
}

// Points scaled by 1e300 or 1e-300 merge as the worked example does, at scaled heights (the
// float distances overflowed, or underflowed to four heights of 0.0).
TEST(HierarchicalClustering, ScaledPointsThroughTheEngine) {
    // X is inserted as raw JSON text, so exponents such as 1e-170 reach the engine exactly as
    // written here. The method is quoted, and is single unless a case names another.
    auto request = [](const std::string& X, const std::string& method = "single") {
        return R"({"key":"ml_hierarchical_clustering","inputs":{"X":)" + X + R"(,"method":")" + method + R"("}})";
    };
    // Beyond any one scaling (heights 1e-200 and 4, squares past the floats' exponents): the
    // merges of every linkage, mpmath references.
    const std::string tiny_beside_four = "[[0, 0], [0, 1e-200], [4, 0], [4, 1e-170]]";
    // The two tiny neighbours merge first, then 1e300 joins them, then 3e300. The last height
    // depends on the linkage: 2e300 to the closest point, 3e300 to the farthest, and (3 + 3 + 2) /
    // 3 = 2.667 times 1e300 on average.
    const std::string apart = "[[0], [1e-300], [1e300], [3e300]]";
    // In the set with 1e-200 beside 4, both pairs must keep their own tiny heights and not
    // collapse to 0. Ward then joins two pairs whose centroids are 4 apart, giving 4 * sqrt(2) =
    // 5.657. A gap of 1e-300 is still solved, but one between adjacent floats near 2.2e-308 is
    // refused, naming X.
    expect_replies({
        {"1e-200 beside 4, single", request(tiny_beside_four), R"(SOLVED [["heights",[1e-200,1e-170,4.0],""],["final_height",4.0,""]])"},
        {"1e-200 beside 4, complete", request(tiny_beside_four, "complete"),
         R"(SOLVED [["heights",[1e-200,1e-170,4.0],""],["final_height",4.0,""]])"},
        {"1e-200 beside 4, average", request(tiny_beside_four, "average"),
         R"(SOLVED [["heights",[1e-200,1e-170,4.0],""],["final_height",4.0,""]])"},
        {"1e-200 beside 4, ward", request(tiny_beside_four, "ward"),
         R"(SOLVED [["heights",[1e-200,1e-170,5.65685424949],""],["final_height",5.65685424949,""]])"},
        {"1e-300 beside 1e300, single", request(apart), R"(SOLVED [["heights",[1e-300,1e+300,2e+300],""],["final_height",2e+300,""]])"},
        {"1e-300 beside 1e300, complete", request(apart, "complete"),
         R"(SOLVED [["heights",[1e-300,1e+300,3e+300],""],["final_height",3e+300,""]])"},
        {"1e-300 beside 1e300, average", request(apart, "average"),
         R"(SOLVED [["heights",[1e-300,1e+300,2.66666666667e+300],""],["final_height",2.66666666667e+300,""]])"},
        {"1e-300 beside 1e300, ward", request(apart, "ward"),
         R"(SOLVED [["heights",[1e-300,1.15470053838e+300,3.26598632371e+300],""],["final_height",3.26598632371e+300,""]])"},
        // the smallest normal float and its neighbour: a height below the normal floats
        {"a height below the floats", request("[[1e300], [0], [2.2250738585072014e-308], [2.225073858507202e-308]]"),
         "INVALID_INPUT Agglomerative hierarchical clustering merge heights: X is outside the range this computation handles."},
        {"scaled by 1e300", request("[[0, 0], [0, 1e300], [4e300, 0], [4e300, 1.5e300], [10e300, 10e300]]"),
         R"(SOLVED [["heights",[1e+300,1.5e+300,4e+300,1.04043260233e+301],""],["final_height",1.04043260233e+301,""]])"},
        {"scaled by 1e-300", request("[[0, 0], [0, 1e-300], [4e-300, 0], [4e-300, 1.5e-300], [10e-300, 10e-300]]"),
         R"(SOLVED [["heights",[1e-300,1.5e-300,4e-300,1.04043260233e-299],""],["final_height",1.04043260233e-299,""]])"},
    });
}

}  // namespace
}  // namespace dsml
