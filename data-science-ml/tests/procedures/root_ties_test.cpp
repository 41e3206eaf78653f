// Outputs that are exactly +-sqrt(r), r a rational of the float inputs, shown to 12 digits from
// r itself (and the sums of sizes beside them, from their exact values). Each input puts the root within about 1e-25 of a midpoint between two 12-digit
// decimals, on the side away from the float nearest that midpoint: a root taken in floats first
// shows the other last digit (given after "not"). References by exact decimal arithmetic, from
// root_ties_reference_values.py.
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "procedures/classical.h"
#include "procedures/linear.h"
#include "procedures/loss.h"
#include "procedures/neural_layers.h"
#include "procedures/preprocessing.h"
#include "procedures/procedure_cases.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

// Small second entries that put |[1, v]|, |[2, v]|, 1 / |[1, v]| and 2 / |[2, v]| beside a midpoint.
constexpr double kOne = 3.162277660172332e-06;     // |[1, v]| = 1.0, not 1.00000000001
constexpr double kTwo = 4.472135955002374e-06;     // |[2, v]| = 2.0, not 2.00000000001
constexpr double kCosine = 4.358898943571731e-06;  // 1 / |[1, v]| = 0.99999999999, not 0.999999999991
constexpr double kMargin = 8.717797887143462e-06;  // 2 / |[2, v]| = 0.99999999999, not 0.999999999991
// |[1e300, v]| = 1.00000000001e300, not 1e300 (the squares leave the floats: the exact path).
constexpr double kBig = 3.1622610566657033e+294;
// The exact sum kSumA + kSumB lies above the midpoint 1.000000001365, its nearest float below it:
// 1.00000000137, not 1.00000000136.
constexpr double kSumA = 1.000000001365, kSumB = 1.1019503849638568e-16;
// The scaled column [0, 1, q, e], entry 2: (q - mean) / std = 1.3, not 1.30000000001.
constexpr double kColumnQ = 1.4041902429158055, kColumnE = 3.191974361298633e-16;
// Ward's last merge of [0, 0, 0], [1, kOne, 0], [10, 0, w]: 10.9696551147, not 10.9696551146.
constexpr double kWard = 2.77970948745884e-05;

// The output's numbers, a matrix row by row.
std::vector<double> entries(const PyValue& result, const char* output) {
    std::vector<double> out;
    const std::function<void(const PyValue&)> add = [&](const PyValue& v) {
        if (v.is(qn::Kind::List))
            for (const PyValue& x : v.list().items) add(x);
        else
            out.push_back(v.float_value());
    };
    if (const std::optional<PyValue> v = qn::dict_get(result, qn::new_str(output))) add(*v);
    return out;
}

PyValue ward_points() { return Fm({{0, 0, 0}, {1, kOne, 0}, {10, 0, kWard}}); }
PyValue scaled_column() { return Fm({{0}, {1}, {kColumnQ}, {kColumnE}}); }

TEST(RootTies, ShownFromTheExactSquare) {
    struct Case {
        const char* name;
        std::function<qn::PyResult()> run;
        const char* output;
        std::size_t entry;
        double want;
    };
    const Case cases[] = {
        {"euclidean", [] { return ml_distance_metrics(Fl({2, kOne}), Fl({1, 0})); }, "euclidean", 0, 1.0},
        {"euclidean, the exact path", [] { return ml_distance_metrics(Fl({2 * 1e300, kBig}), Fl({1e300, 0})); }, "euclidean", 0,
         1.00000000001e300},
        {"cosine similarity", [] { return ml_distance_metrics(Fl({1, kCosine}), Fl({1, 0})); }, "cosine_similarity", 0,
         0.99999999999},
        {"cosine similarity, negative", [] { return ml_distance_metrics(Fl({-1, kCosine}), Fl({1, 0})); },
         "cosine_similarity", 0, -0.99999999999},
        // Both entries times 2^1000, which leaves the cosine as it was.
        {"cosine similarity, the exact path",
         [] { return ml_distance_metrics(Fl({std::ldexp(1, 1000), std::ldexp(kCosine, 1000)}), Fl({1, 0})); },
         "cosine_similarity", 0, 0.99999999999},
        // The sums and largest sizes of gaps are rationals, rounded once the same way.
        {"manhattan", [] { return ml_distance_metrics(Fl({kSumA, 1}), Fl({-kSumB, 1})); }, "manhattan", 0, 1.00000000137},
        {"chebyshev", [] { return ml_distance_metrics(Fl({kSumA, 1}), Fl({-kSumB, 1})); }, "chebyshev", 0, 1.00000000137},
        {"kNN classify, euclidean",
         [] { return ml_knn_classify(Fm({{1, kOne}, {5, 5}}), Fl({0, 1}), Fl({0, 0}), I(1), S("euclidean")); },
         "neighbor_distances", 0, 1.0},
        {"kNN regress, euclidean",
         [] {
             return ml_knn_regress(Fm({{5, 5}, {1, kOne}}), Fl({0, 1}), Fl({0, 0}), I(1), S("euclidean"), S("uniform"));
         },
         "neighbor_distances", 0, 1.0},
        {"kNN classify, manhattan",
         [] { return ml_knn_classify(Fm({{kSumA, kSumB}, {5, 5}}), Fl({0, 1}), Fl({0, 0}), I(1), S("manhattan")); },
         "neighbor_distances", 0, 1.00000000137},
        {"triplet d_ap", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1, kOne}), Fl({2, kTwo}), F(1)); }, "d_ap", 0, 1.0},
        {"triplet d_an", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1, kOne}), Fl({2, kTwo}), F(1)); }, "d_an", 0, 2.0},
        {"SVM margin width", [] { return ml_linear_svm_decision(Fl({2, kMargin}), F(0), Fm({{1, 0}})); }, "margin_width",
         0, 0.99999999999},
        {"SVM distance", [] { return ml_linear_svm_decision(Fl({2, kMargin}), F(0), Fm({{-1, 0}})); }, "distances", 0,
         0.99999999999},
        {"single linkage", [] { return ml_hierarchical_clustering(ward_points(), S("single")); }, "heights", 0, 1.0},
        {"complete linkage", [] { return ml_hierarchical_clustering(ward_points(), S("complete")); }, "heights", 0, 1.0},
        {"Ward, first merge", [] { return ml_hierarchical_clustering(ward_points(), S("ward")); }, "heights", 0, 1.0},
        {"Ward, merged clusters", [] { return ml_hierarchical_clustering(ward_points(), S("ward")); }, "heights", 1,
         10.9696551147},
        {"standard scaler", [] { return ml_standard_scaler(scaled_column()); }, "scaled", 2, 1.3},
        {"batch norm with beta 0", [] { return ml_batch_norm_forward(scaled_column(), Fl({1}), Fl({0}), F(0)); },
         "output", 2, 1.3},
        {"batch norm with beta 0, gamma negative",
         [] { return ml_batch_norm_forward(scaled_column(), Fl({-1}), Fl({0}), F(0)); }, "output", 2, -1.3},
    };
    for (const Case& c : cases) {
        const qn::PyResult r = c.run();
        EXPECT_TRUE(r.ok()) << c.name << ": " << result_text(r);
        const std::vector<double> got = r.ok() ? entries(r.value(), c.output) : std::vector<double>{};
        if (c.entry >= got.size()) {
            ADD_FAILURE() << c.name << ": no entry " << c.entry << " of " << c.output;
            continue;
        }
        EXPECT_EQ(got[c.entry], c.want) << c.name;
    }
}

}  // namespace
}  // namespace dsml
