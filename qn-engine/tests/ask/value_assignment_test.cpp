#include "qn/ask/value_assignment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qn {
namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
using Index = std::vector<std::size_t>;

TEST(ValueAssignment, AMarginAcceptsOnlyClearWinners) {
    struct Case {
        ScoreTable table;
        float margin;
        Pairs pairs;
        Index rows, columns;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{{3, 1}, {1, 3}}, 1.25f, {{0, 0}, {1, 1}}, {}, {}},
        {{{3, 2.8f}}, 1.25f, {}, {0}, {0, 1}},
        {{{3}, {2.6f}}, 1.25f, {}, {0, 1}, {0}},
        {{{2, 2}}, 1.25f, {}, {0}, {0, 1}},
        {{{2, 2}}, 1.0f, {{0, 0}}, {}, {1}},
        {{{0, 0}, {0, -1}}, 1.0f, {}, {0, 1}, {0, 1}},
        // An accepted column is still a rival of later rows.
        {{{3, 0}, {2, 1.5f}}, 1.25f, {{0, 0}}, {1}, {1}},
        {{{nan, 2}, {1, nan}}, 1.5f, {{0, 1}, {1, 0}}, {}, {}},
        {{}, 1.5f, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const MarginAssignment a = assign_by_margin(c.table, c.margin);
        EXPECT_EQ(a.pairs, c.pairs);
        EXPECT_EQ(a.rows, c.rows);
        EXPECT_EQ(a.columns, c.columns);
    }
}

TEST(ValueAssignment, NearbyTermsAreBoundedByTheClause) {
    struct Case {
        const char* text;
        std::size_t at, span;
        std::vector<std::pair<std::string, float>> terms;
    };
    const Case cases[] = {
        // "of" gives no term but counts as one of the two nearest words.
        {"the learning rate of 0.01 epochs", 4, 0, {{"rate", 1.0f}, {"learning", 0.8f}, {"epoch", 1.5f}}},
        {"momentum and 0.9", 2, 0, {}},
        {"0.5. Bins", 0, 0, {}},
        {"0.5 (bins", 0, 0, {{"bin", 1.5f}}},
        {"time-lag 3", 1, 0, {{"time", 1.0f}, {"lag", 1.0f}}},
        // Two words of the noun after a number name it; a stop word ends that noun.
        {"x 5 km long far away now", 1, 1, {{"x", 1.0f}, {"long", 1.5f}, {"far", 1.5f}, {"away", 0.5f}}},
        {"40 false positives", 0, 0, {{"false", 1.5f}, {"positive", 1.5f}}},
        {"40 of false positives", 0, 0, {{"false", 0.5f}, {"positive", 0.5f}}},
        {"a b c d e f g 1", 7, 0, {{"g", 1.0f}, {"f", 1.0f}, {"e", 0.8f}, {"d", 0.8f}, {"c", 0.8f}, {"b", 0.8f}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, float>> got;
        for (const TermWeight& t : nearby_terms(tokenize_question(c.text), c.at, c.span)) got.emplace_back(t.term, t.weight);
        EXPECT_EQ(got, c.terms) << c.text;
    }
}

// A word a value binding already read names nothing around another number: the "lr" of
// "lr = 0.1" is no noun of the 0.5 before it, while the word before 0.5 still is.
TEST(ValueAssignment, NearbyWordsLeaveOutWordsAValueBindingRead) {
    const std::vector<QuestionToken> tokens = tokenize_question("momentum 0.5 lr = 0.1");
    WordClaims claims(tokens.size());
    claims.claim_range(2, 4, Claim::InputValue, "lr");
    std::vector<std::string> got;
    for (const TermWeight& t : nearby_terms(tokens, 1, 0, &claims)) got.push_back(t.term);
    EXPECT_EQ(got, std::vector<std::string>{"momentum"});
    EXPECT_EQ(nearby_terms(tokens, 1, 0).size(), 2u);
}

TEST(ValueAssignment, ContextScoreCountsEachTermOnce) {
    const std::vector<TermWeight> nearby = {{"rate", 1.0f}, {"rate", 1.5f}, {"learning", 0.8f}, {"epoch", 0.5f}};
    const TermSet input = {"rate", "learning"};
    EXPECT_FLOAT_EQ(context_score(nearby, input, {}), 1.8f);
    EXPECT_FLOAT_EQ(context_score(nearby, input, {{"rate", 2.0f}, {"learning", 0.1f}}), 2.4f);
    EXPECT_FLOAT_EQ(context_score(nearby, input, {{"rate", std::nanf("")}}), 1.3f);
    EXPECT_EQ(context_score({}, input, {}), 0.0f);
    EXPECT_EQ(context_score(nearby, {}, {}), 0.0f);
}

}  // namespace
}  // namespace qn
