/*
 * Checks ml_mean_reciprocal_rank by comparing the picture of its result dict or error with
 * expected text. Small worked rows and refusals go through expect_cases, and the shared relevance
 * table supplies the exact reference rows. The 500 by 500 limit of this procedure is tested beside
 * that of mean average precision.
 */
#include "procedures/ranking.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/ranking/relevance_references.h"

namespace dsml {
namespace {

using namespace test;

// Expects ranks as comma-separated text without brackets, in query order.
std::string mrr(const char* ranks, const char* mean) {
    return dict_of(std::string("'reciprocal_ranks': [") + ranks + "], 'mrr': " + mean);
}

// The first ones stand at ranks 3, 2 and 1, so the mean is (1/3 + 1/2 + 1)/3 = 11/18. A query
// without a one adds 0 but still counts in the divisor: (1/4 + 0)/2 = 0.125.
TEST(MeanReciprocalRank, CountsTheFirstRelevantItemOfEachQuery) {
    expect_cases({
        {"worked example: 11/18", [] { return ml_mean_reciprocal_rank(Fm({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}})); },
         mrr("0.333333333333, 0.5, 1.0", "0.611111111111")},
        {"a query without a relevant item counts 0",
         [] { return ml_mean_reciprocal_rank(Fm({{0, 0, 0, 1}, {0, 0, 0, 0}})); }, mrr("0.25, 0.0", "0.125")},
        {"only the first of several", [] { return ml_mean_reciprocal_rank(Fm({{0, 1, 1}})); }, mrr("0.5", "0.5")},
        {"where mean average precision refuses", [] { return ml_mean_reciprocal_rank(Fm({{0, 0, 0}, {1, 0, 1}})); },
         mrr("0.0, 1.0", "0.5")},
        {"1.0 and -0.0", [] { return ml_mean_reciprocal_rank(Fm({{-0.0, 1.0}})); }, mrr("0.5", "0.5")},
    });
}

// A 2 in row one is reported before the 0.5 in row two, so each row is judged in full before the
// next. An empty matrix and a matrix with one empty row give different messages, about rows and
// about columns.
TEST(MeanReciprocalRank, RefusesRowsThatAreNoRelevance) {
    expect_cases({
        {"a half", [] { return ml_mean_reciprocal_rank(Fm({{1, 0}, {0.5, 1}})); },
         value_error_text("every grade in each row of R must be a whole number")},
        {"a grade 2", [] { return ml_mean_reciprocal_rank(Fm({{1, 2}})); },
         value_error_text("every relevance in each row of R must be 0 or 1")},
        {"the earlier row's error first", [] { return ml_mean_reciprocal_rank(Fm({{2, 0}, {0.5, 1}})); },
         value_error_text("every relevance in each row of R must be 0 or 1")},
        {"rows of unequal length", [] { return ml_mean_reciprocal_rank(L({Fl({1, 0}), Fl({0, 1, 1})})); },
         value_error_text("R must be rectangular")},
        {"no rows", [] { return ml_mean_reciprocal_rank(L({})); }, value_error_text("R needs at least 1 row")},
        {"an empty row", [] { return ml_mean_reciprocal_rank(L({L({})})); },
         value_error_text("R needs at least 1 column")},
    });
}

TEST(MeanReciprocalRank, MatchesExactReference) {
    for (const RelevanceReference& r : relevance_references())
        EXPECT_EQ(result_text(ml_mean_reciprocal_rank(r.R)), mrr(r.ranks, r.mrr)) << r.ranks;
}

}  // namespace
}  // namespace dsml
