/*
 * Compares the printed picture of ml_mean_average_precision's result dict, or of its error, with
 * expected text, so values, key order and message wording are all pinned. Hand-worked rows and
 * refusals run through expect_cases, and the reference rows come from a table shared with the
 * reciprocal-rank tests. The size limits belong to the engine, so that test sends JSON text
 * through compute_request_text and covers both matrix procedures of the two files.
 */
#include "procedures/ranking.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/ranking/relevance_references.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

// Takes aps as the joined items without brackets, for example "0.833333333333, 0.45". Keys and
// spacing must match the dict's picture exactly, because the comparison is on strings.
std::string map_of(const char* aps, const char* mean) {
    return dict_of(std::string("'average_precision': [") + aps + "], 'map': " + mean);
}

// An item's precision counts where the item is relevant. Row one has ones at ranks 1 and 3, giving
// (1/1 + 2/3)/2 = 5/6; row two at ranks 2 and 5, giving (1/2 + 2/5)/2 = 9/20; their mean is
// 77/120.
TEST(MeanAveragePrecision, AveragesPrecisionAtEachRelevantRank) {
    expect_cases({
        {"worked example: 5/6, 9/20 and 77/120",
         [] { return ml_mean_average_precision(Fm({{1, 0, 1, 0, 0}, {0, 1, 0, 0, 1}})); },
         map_of("0.833333333333, 0.45", "0.641666666667")},
        {"one query: 4/9", [] { return ml_mean_average_precision(Fm({{0, 0, 1, 1, 0, 1}})); },
         map_of("0.444444444444", "0.444444444444")},
        {"a row of ones", [] { return ml_mean_average_precision(Fm({{1, 1, 1}})); }, map_of("1.0", "1.0")},
        {"1.0 and -0.0", [] { return ml_mean_average_precision(Fm({{-0.0, 1.0}})); }, map_of("0.5", "0.5")},
    });
}

// Rows are judged one at a time, and the cases pin that order: an all-zero first row is reported
// even though a 2 follows in the next row, while the same 2 is reported once the first row has a
// relevant item.
TEST(MeanAveragePrecision, RefusesAQueryWithoutARelevantItem) {
    const std::string none = value_error_text("a query has no relevant item (its average precision is undefined)");
    expect_cases({
        {"second row empty", [] { return ml_mean_average_precision(Fm({{1, 0, 1}, {0, 0, 0}})); }, none},
        {"checked before the next row's relevance",
         [] { return ml_mean_average_precision(Fm({{0, 0, 0}, {1, 0, 2}})); }, none},
        {"a later row's relevance after an earlier row passed",
         [] { return ml_mean_average_precision(Fm({{1, 0, 0}, {1, 0, 2}})); },
         value_error_text("every relevance in each row of R must be 0 or 1")},
        {"a half", [] { return ml_mean_average_precision(Fm({{0.5, 1}})); },
         value_error_text("every grade in each row of R must be a whole number")},
        {"rows of unequal length", [] { return ml_mean_average_precision(L({Fl({1, 0}), Fl({0, 1, 1})})); },
         value_error_text("R must be rectangular")},
        {"an infinite entry", [] { return ml_mean_average_precision(Fm({{1, INFINITY}})); },
         value_error_text("every entry of R must be a finite number")},
    });
}

// Exact sums over long rows carry denominators up to lcm(1..columns): the engine bounds R
// at 500 by 500 before any work, and answers at the bound.
TEST(MeanAveragePrecision, RelevanceMatrixIsBoundedAt500By500) {
    // Puts a 1 where (i + j) % 3 is 0, so a row of three or more columns has a relevant item. With
    // two columns, row 1 is [0,0], which average precision refuses; the 501 x 2 case therefore
    // also shows that the row limit is reported first.
    auto request = [](const char* key, int rows, int cols) {
        std::string R = "[";
        for (int i = 0; i < rows; ++i) {
            R += i ? ",[" : "[";
            for (int j = 0; j < cols; ++j) R += std::string(j ? "," : "") + ((i + j) % 3 == 0 ? "1" : "0");
            R += "]";
        }
        return std::string(R"({"key":")") + key + R"(","inputs":{"R":)" + R + "]}}";
    };
    struct Case {
        const char* key;
        int rows, cols;
        std::string reply_start;
    } cases[] = {
        {"ml_mean_average_precision", 500, 500, R"({"outcome":"SOLVED")"},
        {"ml_mean_average_precision", 501, 2, R"({"outcome":"INVALID_INPUT","message":"R: allows at most 500 rows, got 501.")"},
        {"ml_mean_average_precision", 2, 501, R"({"outcome":"INVALID_INPUT","message":"R: allows at most 500 columns, got 501.")"},
        {"ml_mean_reciprocal_rank", 500, 500, R"({"outcome":"SOLVED")"},
        {"ml_mean_reciprocal_rank", 501, 2, R"({"outcome":"INVALID_INPUT","message":"R: allows at most 500 rows, got 501.")"},
        {"ml_mean_reciprocal_rank", 2, 501, R"({"outcome":"INVALID_INPUT","message":"R: allows at most 500 columns, got 501.")"},
    };
    for (const Case& c : cases) {
        const std::string reply = qn::compute_request_text(model_accessor(), request(c.key, c.rows, c.cols));
        // Compares the opening of the reply alone, so the long value lists of a 500-row answer
        // need not be spelled out.
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.key << " " << c.rows << " x " << c.cols;
    }
}

TEST(MeanAveragePrecision, MatchesExactReference) {
    for (const RelevanceReference& r : relevance_references())
        EXPECT_EQ(result_text(ml_mean_average_precision(r.R)), map_of(r.aps, r.map)) << r.aps;
}

}  // namespace
}  // namespace dsml
