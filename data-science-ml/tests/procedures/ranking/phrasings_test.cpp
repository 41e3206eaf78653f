/*
 * Lists questions in plain English about the ranking metrics, each with the procedure, outcome,
 * output, inputs and value expected for it, and hands the table to expect_phrasings.
 */
#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// The named output matters as much as the procedure: the precision and recall questions share one
// procedure and differ in the output they ask for. Values follow from the inputs beside them: for
// rel = [1, 0, 1, 1] with k = 3 and n_relevant = 4, recall is 2/4 = 0.5, and for R = [[0, 1], [1,
// 0]] the mean reciprocal rank is (1/2 + 1)/2 = 0.75.
const PhrasingCase kRankingPhrasings[] = {
    {"What is the precision at k = 2 when rel = [0, 0, 1, 0] and n_relevant = 2?", "ml_precision_recall_at_k",
     "SOLVED", "precision_at_k", R"({"rel":[0,0,1,0],"n_relevant":2,"k":2})", 0.0},
    {"What is the recall at k = 3 for rel = [1, 0, 1, 1] with n_relevant = 4?", "ml_precision_recall_at_k", "SOLVED",
     "recall_at_k", R"({"rel":[1,0,1,1],"n_relevant":4,"k":3})", 0.5},
    {"Precision at k: rel = [1, 1, 0], n_relevant = 3, k = 2", "ml_precision_recall_at_k", "SOLVED", "precision_at_k",
     R"({"rel":[1,1,0],"n_relevant":3,"k":2})", 1.0},
    {"Compute the NDCG with k = 3, gain = exponential and rel = [3, 2, 3, 0, 1, 2]", "ml_ndcg_at_k", "SOLVED", "ndcg",
     R"({"rel":[3,2,3,0,1,2],"k":3,"gain":"exponential"})", 0.959453514593},
    {"NDCG at k: rel = [1, 0], k = 2, gain = linear", "ml_ndcg_at_k", "SOLVED", "ndcg",
     R"({"rel":[1,0],"k":2,"gain":"linear"})", 1.0},
    {"What is the mean reciprocal rank with R = [[0, 0, 0, 1], [0, 0, 0, 0]]?", "ml_mean_reciprocal_rank", "SOLVED",
     "mrr", R"({"R":[[0,0,0,1],[0,0,0,0]]})", 0.125},
    {"Mean reciprocal rank: R = [[0, 1], [1, 0]]", "ml_mean_reciprocal_rank", "SOLVED", "mrr",
     R"({"R":[[0,1],[1,0]]})", 0.75},
    // "mean average precision" names the per-query list "AP of each query"; "MAP" is the mean.
    {"What is the MAP with R = [[0, 0, 1, 1, 0, 1]]?", "ml_mean_average_precision", "SOLVED", "map",
     R"({"R":[[0,0,1,1,0,1]]})", 4.0 / 9},
    // The whole name asks for the mean, not the per-query list that "average precision" names.
    {"Mean average precision: R = [[0, 1], [1, 1]]", "ml_mean_average_precision", "SOLVED", "map",
     R"({"R":[[0,1],[1,1]]})", 0.75},
};

TEST(Phrasings, RankingMetrics) { expect_phrasings(kRankingPhrasings); }

}  // namespace
}  // namespace dsml
