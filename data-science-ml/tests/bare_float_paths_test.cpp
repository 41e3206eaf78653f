// Paths that the worked examples and their short-decimal variants do not take: other metrics,
// linkages, weightings and criteria, points near the ends of the float range, and means below the normal
// floats. Each must hand the result writer exact values or floats with a bound or a proof.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsml/model.h"
#include "dsml/tidy.h"
#include "qn/engine/compute.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

// Runs each capability in the table through qn::compute with a watcher installed, and passes a
// case only when the outcome is SOLVED and the watcher's list stays empty. The list is filled
// during the computation, so the order is fixed: install the watcher, compute, remove it, then
// check.
TEST(BareFloatPaths, OtherBranchesOfTheGeometricCapabilitiesHandNone) {
    struct Case {
        const char* key;
        // A JSON object whose values are themselves strings, numbers and lists included, as in
        // "k": "3". Magnitudes are picked so that plain double arithmetic breaks down: in the
        // kernel case the rows differ by 2e160, whose square 4e320 exceeds the largest double,
        // about 1.8e308, yet times gamma 1e-320 it is about 4. At the other end, 1e-320 squared
        // underflows to zero, which would make unequal distances tie.
        const char* inputs;
    } cases[] = {
        {"ml_knn_classify", R"({"X": "[[0.1, 1.2], [2.3, 0.4], [3.1, 3.3], [0.5, 0.25]]", "y": "[0, 1, 1, 0]", "x": "[1.1, 1.3]", "k": "3", "metric": "manhattan"})"},
        {"ml_knn_classify", R"({"X": "[[1e-320], [2e-320], [5e-320]]", "y": "[0, 1, 1]", "x": "[0.0]", "k": "1", "metric": "euclidean"})"},
        {"ml_knn_regress", R"({"X": "[[0.1, 1.2], [2.3, 0.4], [3.1, 3.3], [0.5, 0.25]]", "y": "[0.5, 1.25, 1.7, 0.3]", "x": "[1.1, 1.3]", "k": "3", "metric": "manhattan", "weights": "distance"})"},
        {"ml_knn_regress", R"({"X": "[[0.1, 1.2], [2.3, 0.4], [3.1, 3.3], [0.5, 0.25]]", "y": "[0.5, -1.25, 1.7, 0.3]", "x": "[1.1, 1.3]", "k": "3", "metric": "euclidean", "weights": "distance"})"},
        {"ml_knn_regress", R"({"X": "[[1e-320], [2e-320], [5e-320]]", "y": "[0.5, -1.25, 1.7]", "x": "[0.0]", "k": "2", "metric": "euclidean", "weights": "distance"})"},
        {"ml_hierarchical_clustering", R"({"X": "[[0.1, 1.2], [2.3, 0.4], [3.1, 3.3], [0.5, 0.25], [7.1, 2.2]]", "method": "complete"})"},
        {"ml_hierarchical_clustering", R"({"X": "[[0.1, 1.2], [2.3, 0.4], [3.1, 3.3], [0.5, 0.25], [7.1, 2.2]]", "method": "average"})"},
        {"ml_hierarchical_clustering", R"({"X": "[[0.1, 1.2], [2.3, 0.4], [3.1, 3.3], [0.5, 0.25], [7.1, 2.2]]", "method": "ward"})"},
        {"ml_hierarchical_clustering", R"({"X": "[[1e300, 1.2e300], [2.3e300, 0.4e300], [3.1e300, 3.3e300], [0.5e300, 0.25e300]]", "method": "average"})"},
        // Squared distances past the floats, gamma times them ordinary.
        {"ml_rbf_kernel_matrix", R"({"X": "[[1e160, 0], [-1e160, 1]]", "gamma": "1e-320"})"},
        {"ml_distance_metrics", R"({"x": "[1e300, 2e300]", "z": "[3e300, -1e300]"})"},
        {"ml_distance_metrics", R"({"x": "[3, 4]", "z": "[4, 3]"})"},
        {"ml_silhouette_score", R"({"X": "[[1e300, 1.2e300], [2.3e300, 0.4e300], [3.1e300, 3.3e300], [0.5e300, 0.25e300]]", "labels": "[0, 0, 1, 1]"})"},
        {"ml_davies_bouldin_index", R"({"X": "[[1, 1], [1, 1.000000000001], [5, 5], [5, 5.000000000001]]", "labels": "[0, 0, 1, 1]"})"},
        {"ml_linear_svm_decision", R"({"w": "[1e300, 2e300]", "b": "0.5", "X": "[[1e-300, 2e-300], [3e-320, 4e-320]]"})"},
        // Means below the normal floats beside normal ones.
        {"ml_kmeans_step", R"({"X": "[[1e-310, 0], [3e-310, 0], [5, 5], [6, 6]]", "C": "[[0, 0], [5, 5]]"})"},
        {"ml_kmeans", R"({"X": "[[1e-310, 0], [3e-310, 0], [5, 5], [6, 6]]", "C": "[[0, 0], [5, 5]]"})"},
        {"ml_decision_stump_classification", R"({"X": "[[1], [2], [3], [4], [5]]", "y": "[0, 0, 1, 1, 0]", "criterion": "entropy"})"},
        {"ml_decision_stump_regression", R"({"X": "[[1], [2], [3], [4]]", "y": "[1e-310, 2e-310, 5, 7]"})"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a value reported by one case is not charged to the next.
        std::vector<std::string> bare;
        watch_bare_floats(&bare);
        const qn::EngineResult result = qn::compute(model_accessor(), c.key, test::input_pairs(qn::parse_json(c.inputs).value()));
        // The watcher holds a pointer to this iteration's vector, so it must be cleared before the
        // vector goes out of scope.
        watch_bare_floats(nullptr);
        // Checked as well as the list, since a computation that stopped early could leave the list
        // empty and seem to pass.
        EXPECT_EQ(result.outcome, "SOLVED") << c.key << " " << c.inputs << ": " << result.message;
        // Only the first reported value is printed; a failing case may have more.
        EXPECT_TRUE(bare.empty()) << c.key << " " << c.inputs << ": " << (bare.empty() ? "" : bare.front()) << " is bare";
    }
}

}  // namespace
}  // namespace dsml
