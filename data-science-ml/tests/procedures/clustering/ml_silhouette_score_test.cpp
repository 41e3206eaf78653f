#include "procedures/clustering.h"

#include <string>
#include <variant>

#include "procedures/clustering/point_score_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

TEST(SilhouetteScore, AgreesWithTheReference) {
    for (const PointScoreRow& row : kPointScoreRows) {
        const qn::PyResult result = ml_silhouette_score(points_of(row.X), labels_of(row.labels));
        ASSERT_TRUE(result.ok()) << row.what << ": " << result_text(result);
        const PyValue mean = *qn::dict_get(result.value(), qn::new_str("silhouette"));
        EXPECT_PRED2(near_table_value, mean.float_value(), row.silhouette) << row.what;
        const PyValue samples = *qn::dict_get(result.value(), qn::new_str("samples"));
        ASSERT_EQ(samples.list().items.size(), row.samples.size()) << row.what;
        for (std::size_t i = 0; i < row.samples.size(); ++i)
            EXPECT_PRED2(near_table_value, samples.list().items[i].float_value(), row.samples[i]) << row.what << " " << i;
    }
}

TEST(SilhouetteScore, WorkedCases) {
    expect_cases({
        {"two separated pairs", [] { return ml_silhouette_score(Fm({{0}, {0}, {3}, {4}}), Fl({0, 0, 1, 1})); },
         dict_of("'silhouette': 0.854166666667, 'samples': [1.0, 1.0, 0.666666666667, 0.75]")},
        // renaming the clusters moves nothing, in point order
        {"renamed clusters", [] { return ml_silhouette_score(Fm({{0}, {0}, {3}, {4}}), Fl({7, 7, -2, -2})); },
         dict_of("'silhouette': 0.854166666667, 'samples': [1.0, 1.0, 0.666666666667, 0.75]")},
        // the singleton's 0.0 is averaged in
        {"a singleton", [] { return ml_silhouette_score(Fm({{0}, {1}, {5}, {6}, {11}}), Fl({0, 0, 1, 1, 2})); },
         dict_of("'silhouette': 0.634747474747, 'samples': [0.818181818182, 0.777777777778, 0.777777777778, 0.8, 0.0]")},
        // the middle point's a = 0.3 - 0.1 and b = 0.5 - 0.3 differ by one rounding: exactly 0.0
        {"a equals b up to rounding", [] { return ml_silhouette_score(Fm({{0.1}, {0.3}, {0.5}}), Fl({0, 0, 1})); },
         dict_of("'silhouette': 0.166666666667, 'samples': [0.5, 0.0, 0.0]")},
        // The first point's b is 1 + 4e-10 against a = 1: its rounded distances kept 7 digits of
        // b - a (mpmath reference).
        {"b nearly a", [] { return ml_silhouette_score(Fm({{0, 0}, {1, 0}, {0.6, 0.800000001}, {0.8, 0.6}}), Fl({0, 0, 1, 1})); },
         dict_of("'silhouette': 0.279578029206, 'samples': [4.00000010822e-10, -0.236558638036, 0.701395002909, 0.653475751552]")},
    });
}

TEST(SilhouetteScore, Refusals) {
    expect_cases({
        {"as many clusters as points", [] { return ml_silhouette_score(Fm({{0}, {1}, {5}}), Fl({0, 1, 2})); },
         value_error_text("the silhouette needs between 2 and n - 1 clusters")},
        {"one cluster", [] { return ml_silhouette_score(Fm({{0}, {1}, {5}}), Fl({4, 4, 4})); },
         value_error_text("the silhouette needs between 2 and n - 1 clusters")},
        // input faults come before the cluster count
        {"a label per row", [] { return ml_silhouette_score(Fm({{0}, {1}, {5}}), Fl({4, 4})); },
         value_error_text("labels needs one label per row of X")},
        // a = b = 0 for the first point: the runtime's division by zero, no answer of its own
        {"a and b both zero", [] { return ml_silhouette_score(Fm({{0}, {0}, {0}, {0}, {5}}), Fl({0, 0, 1, 1, 2})); },
         "ZeroDivision"},
    });
}

// The frame turns the division by zero into a message for the user.
TEST(SilhouetteScore, CoincidingPointsThroughTheEngine) {
    const std::string reply = qn::compute_request_text(
        model_accessor(), R"({"key":"ml_silhouette_score","inputs":{"X":"[[0], [0], [0], [0], [5]]","labels":"[0, 0, 1, 1, 2]"}})");
    const std::string want =
        R"({"outcome":"INVALID_INPUT","message":"Silhouette score: a division by zero occurs for these inputs.")";
    EXPECT_EQ(reply.substr(0, want.size()), want);
}

// X is bounded at 500 rows of 50 columns: the full distance matrix is n^2 d work.
TEST(SilhouetteScore, SizeLimits) {
    auto labels = [](std::size_t n) {
        std::string v = "[";
        for (std::size_t i = 0; i < n; ++i) v += (i ? "," : "") + std::to_string(i % 7);
        return v + "]";
    };
    const struct {
        const char* what;
        std::string X, labels, reply_start;
    } cases[] = {
        {"500 rows", points_text(500, 1), labels(500), R"({"outcome":"SOLVED",)"},
        {"501 rows", points_text(501, 1), labels(500), R"({"outcome":"INVALID_INPUT","message":"X: allows at most 500 rows, got 501.")"},
        {"50 columns", points_text(8, 50), labels(8), R"({"outcome":"SOLVED",)"},
        {"51 columns", points_text(8, 51), labels(8), R"({"outcome":"INVALID_INPUT","message":"X: allows at most 50 columns, got 51.")"},
    };
    for (const auto& c : cases) {
        const std::string reply = qn::compute_request_text(
            model_accessor(), R"({"key":"ml_silhouette_score","inputs":{"X":)" + c.X + R"(,"labels":)" + c.labels + "}}");
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.what;
    }
}

// Points scaled by 1e300 or 1e-300 have the worked example's silhouettes, not an overflow or
// a division by zero.
TEST(SilhouetteScore, ScaledPointsThroughTheEngine) {
    const std::string solved =
        R"(SOLVED [["silhouette",0.6138149056,""],["samples",[0.785495870518,0.728161920035,0.287385025256,0.591063503361,0.630078239981,0.660704874448],""]])";
    auto request = [](const std::string& X) {
        return R"({"key":"ml_silhouette_score","inputs":{"X":)" + X + R"(,"labels":[0, 0, 1, 1, 1, 1]}})";
    };
    expect_replies({
        {"scaled by 1e300", request("[[1e300, 1e300], [1.5e300, 2e300], [3e300, 4e300], [5e300, 7e300], [3.5e300, 5e300], [4.5e300, 5e300]]"), solved},
        {"scaled by 1e-300", request("[[1e-300, 1e-300], [1.5e-300, 2e-300], [3e-300, 4e-300], [5e-300, 7e-300], [3.5e-300, 5e-300], [4.5e-300, 5e-300]]"), solved},
        // beyond any one scaling each sample is still a ratio with its float (mpmath references)
        {"beyond any scaling", request("[[1e300, 1e-300], [1e300, 2e-300], [0, 0], [1, 1], [2, 2], [3, 3]]"),
         R"(SOLVED [["silhouette",1.0,""],["samples",[1.0,1.0,1.0,1.0,1.0,1.0],""]])"},
    });
    auto labelled = [](const std::string& X, const std::string& labels) {
        return R"({"key":"ml_silhouette_score","inputs":{"X":)" + X + R"(,"labels":)" + labels + "}}";
    };
    expect_replies({
        // the second point's -5e-151 is shown as 0.0, as any sample below 1e-12
        {"1e-150 beside 1", labelled("[[0], [1], [1e-150], [2]]", "[0, 1, 0, 1]"),
         R"(SOLVED [["silhouette",0.625,""],["samples",[1.0,0.0,1.0,0.5],""]])"},
        {"1e-300 beside 1e300", labelled("[[0], [1e-300], [3e-300], [4e-300], [1e300]]", "[0, 0, 1, 1, 2]"),
         R"(SOLVED [["silhouette",0.525714285714,""],["samples",[0.714285714286,0.6,0.6,0.714285714286,0.0],""]])"},
        {"1e-150 beside 1e150", labelled("[[1e-150, 0], [0, 1e-300], [2e-150, 1e-300], [5e-150, 3e-150], [1e150, 0], [1e150, 1e-150]]", "[0, 0, 1, 1, 2, 2]"),
         R"(SOLVED [["silhouette",0.496899050782,""],["samples",[0.666666666667,0.74460320701,-0.646446609407,0.21657104042,1.0,1.0],""]])"},
        // a = b = 0 at the first point, at any scales
        {"coinciding points", labelled("[[1e-300], [1e-300], [1e-300], [1e-300], [1e300]]", "[0, 0, 1, 1, 2]"),
         "INVALID_INPUT Silhouette score: a division by zero occurs for these inputs."},
    });
}

}  // namespace
}  // namespace dsml
