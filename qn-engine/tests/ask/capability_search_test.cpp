/*
 * Drives the capability search from a single query word up to the finished result records. A word
 * is expanded into weighted vocabulary terms, index entries holding those terms are scored, and
 * the best come back as JSON with a score and a snippet. One shared index serves the general
 * cases, while the snippet-length and tie tests build small packs of their own. A trailing blank
 * matters throughout: without it the last word counts as still being typed.
 */
#include "qn/ask/capability_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask/search_fixture.h"

namespace qn {
namespace {

using testing::input;
using testing::procedure;
using testing::search_fixture_pack;

// Built on the first call and kept for the whole run; the tests only read it, so none can disturb
// another.
const SearchIndex& fixture_index() {
    static const SearchIndex index = build_search_index(search_fixture_pack());
    return index;
}

std::vector<std::string> keys(const std::vector<Json>& results) {
    std::vector<std::string> out;
    for (const Json& r : results) out.emplace_back(*r["key"].as_string());
    return out;
}

// Looks among the ten best results only. A missing key records a failure and yields NAN, which
// equals nothing, so a comparison using it fails too.
double score_of(std::string_view query, std::string_view key) {
    for (const Json& r : search_capabilities(fixture_index(), query, 10))
        if (r["key"].as_string() == key) return *r["score"].as_double();
    ADD_FAILURE() << key << " not found for " << query;
    return NAN;
}

// Joins the expansions in the order returned, as in "ka:1.00 kappa:0.85", so one string comparison
// covers terms, weights and order. Two decimals hide the rounding error of the float weights.
std::string expansions_text(const QueryTerm& q) {
    std::string out;
    for (const TermExpansion& e : q) {
        char weight[16];
        std::snprintf(weight, sizeof weight, "%.2f", e.weight);
        out += (out.empty() ? "" : " ") + e.term + ":" + weight;
    }
    return out;
}

TEST(ExpandTerm, ExactPrefixAndNearMissByLength) {
    const std::vector<std::string> vocabulary = {
        "accuracy", "accurate", "k", "ka", "kappa", "mean", "meat", "median", "precision", "recall", "recap", "zeta",
    };
    struct Case {
        const char* term;
        bool typing;
        const char* expected;
    };
    // An exact word weighs 1.00, a longer word that the term begins 0.85 while typed and 0.70
    // otherwise, a word one edit away 0.65 and two edits away 0.50. The better weight counts:
    // "recall" is one edit from "recal" but gets 0.70 as a longer word. From "accuracz",
    // "accuracy" takes one change and "accurate" two.
    const Case cases[] = {
        {"k", true, "k:1.00"},                    // one character: only itself
        {"ka", false, "ka:1.00"},                 // two: longer words only while typed
        {"ka", true, "ka:1.00 kappa:0.85"},
        {"kap", false, "kappa:0.70"},             // three: longer words always
        {"kap", true, "kappa:0.85"},
        {"acc", false, "accuracy:0.70 accurate:0.70"},
        {"mean", false, "mean:1.00 meat:0.65"},   // four to six: one edit ("median" is two)
        {"recal", false, "recall:0.70 recap:0.65"},
        {"accuracz", false, "accuracy:0.65 accurate:0.50"},  // seven or more: two edits
        {"precisoin", false, "precision:0.50"},  // a transposition costs two
        {"zeta", false, "zeta:1.00"},
        {"zetas", false, "zeta:0.65"},
        {"qqq", true, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expansions_text(expand_term(vocabulary, c.term, c.typing)), c.expected) << c.term;
}

TEST(ExpandTerm, KeepsTheFortyBestAndComparesFortyCharacters) {
    std::vector<std::string> vocabulary;
    for (char a = 'a'; a <= 'e'; ++a)
        for (char b = 'a'; b <= 'j'; ++b) vocabulary.push_back(std::string("zz") + a + b);
    // All 50 words, "zzaa" to "zzej", are longer words of equal weight, so alphabetical order
    // decides which survive. Ten words share each third letter, which makes "zzdj" the fortieth.
    QueryTerm q = expand_term(vocabulary, "zz", true);
    ASSERT_EQ(q.size(), 40u);
    EXPECT_EQ(q.front().term, "zzaa");
    EXPECT_EQ(q.back().term, "zzdj");

    // Words whose first 40 characters agree are at distance 0, a near miss of weight 0.65.
    const std::string forty(40, 'x');
    QueryTerm far = expand_term(std::vector<std::string>{forty + "b"}, forty + "a", false);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_FLOAT_EQ(far[0].weight, 0.65f);
}

TEST(SearchCapabilities, RanksTheCapabilityTheQueryNames) {
    struct Case {
        const char* query;
        std::vector<std::string> first;  // the leading keys, in order
    };
    const Case cases[] = {
        {"kappa", {"ml_cohen_kappa"}},
        {"cohen's kappa", {"ml_cohen_kappa"}},
        {"accuracy", {"ml_balanced_accuracy", "ml_top_k_accuracy"}},  // the shorter name is closer
        {"top k accuracy", {"ml_top_k_accuracy", "ml_balanced_accuracy"}},
        {"brie", {"ml_brier_score"}},               // typed: the word it begins
        {"precison", {"ml_average_precision"}},     // a near miss
        {"probabilities", {"ml_brier_score"}},      // a plural
        {"optimizer", {"ml_adam_step"}},            // a keyword
        {"t-test", {"stat_t_test"}},
        {"inter-rater agreement", {"ml_cohen_kappa"}},
        {"recall", {"ml_balanced_accuracy", "ml_average_precision"}},
        {"the", {"ml_adam_step"}},                  // typed: "theta"
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = keys(search_capabilities(fixture_index(), c.query, 10));
        // Only the leading keys are compared. Taking the smaller size keeps resize from padding a
        // short result with empty strings; such a result differs in length and fails.
        got.resize(std::min(got.size(), c.first.size()));
        EXPECT_EQ(got, c.first) << c.query;
    }
}

TEST(SearchCapabilities, QueriesWithoutSearchWordsFindNothing) {
    // The blank makes "the " and "ka " finished words, so they cannot reach "theta" and "kappa" as
    // the same words do while typed.
    const char* queries[] = {"", "   ", "3.5 + [1, 2]", "the of and ", "the ", "ka ", "qq", "?!"};
    for (const char* q : queries) EXPECT_TRUE(search_capabilities(fixture_index(), q, 10).empty()) << q;
    EXPECT_EQ(keys(search_capabilities(fixture_index(), "ka", 10)), std::vector<std::string>{"ml_cohen_kappa"});
    EXPECT_TRUE(search_capabilities(fixture_index(), "kappa", 0).empty());
}

TEST(SearchCapabilities, OnlyTwelveWordsAreRead) {
    // Ends in a blank, so the word appended next is the twelfth and the one after it the
    // thirteenth. The qq words match nothing but still use up the limit.
    const std::string eleven = "qq qq qq qq qq qq qq qq qq qq qq ";
    EXPECT_EQ(search_capabilities(fixture_index(), eleven + "kappa", 10).size(), 1u);
    EXPECT_TRUE(search_capabilities(fixture_index(), eleven + "qq kappa", 10).empty());
    // In 15 words typed on, the twelfth is the one still being typed.
    EXPECT_EQ(search_capabilities(fixture_index(), eleven + "ka qq qq qq", 10).size(), 1u);
    EXPECT_TRUE(search_capabilities(fixture_index(), eleven + "ka qq qq qq ", 10).empty());
}

// The two step queries hold the same words in another order, so their difference isolates the
// bonus for spelling the key. Each score is rounded to thousandths and may be off by 0.0005, so
// the difference may be off by 0.001, which the tolerance of 0.0015 covers.
TEST(SearchCapabilities, ResultRecordAndBonuses) {
    std::vector<Json> r = search_capabilities(fixture_index(), "Top-k accuracy", 1);
    ASSERT_EQ(r.size(), 1u);
    // 22.652 for the terms, 2.926 for naming the name's terms, 2.25 for closeness, 3 for
    // containing the query.
    EXPECT_EQ(r[0].to_string(),
              R"({"key":"ml_top_k_accuracy","name":"Top-k accuracy","kind":"procedure",)"
              R"("topic":"classification metrics","score":30.828,"snippet":"a hit when the rank of the true class is below k"})");

    // The query spelling the key adds 10, with or without a trailing blank.
    EXPECT_NEAR(score_of("ml adam step", "ml_adam_step") - score_of("ml step adam", "ml_adam_step"), 10.0, 0.0015);
    EXPECT_EQ(score_of("ml adam step ", "ml_adam_step"), score_of("ml adam step", "ml_adam_step"));

    for (const char* q : {"accuracy", "score", "ml", "sample mean"})
        for (const Json& result : search_capabilities(fixture_index(), q, 10)) {
            const double thousandths = *result["score"].as_double() * 1000;
            EXPECT_NEAR(thousandths, std::round(thousandths), 1e-6) << q;
        }
}

TEST(SearchCapabilities, SnippetIsTheFirstPhraseWithAMatchedTerm) {
    EXPECT_EQ(search_capabilities(fixture_index(), "kappa", 1)[0]["snippet"].as_string(),
              "Cohen's kappa of ratings [0, 1, 1] and [0, 1, 0]");
    // No phrase holds "agreement": the method stands in.
    EXPECT_EQ(search_capabilities(fixture_index(), "agreement", 1)[0]["snippet"].as_string(),
              "kappa = (p_o - p_e) / (1 - p_e)");

    ModelPack pack;
    const std::string exact = "gamma " + std::string(154, 'x');  // 160 characters
    const std::string longer = "delta \u00E9" + std::string(154, 'y');  // 161, one of them two bytes
    pack.procedures = {procedure("p_exact", "Exact", "", {}, {}, "m", {exact}),
                       procedure("p_long", "Long", "", {}, {}, "m", {longer})};
    SearchIndex index = build_search_index(pack);
    EXPECT_EQ(search_capabilities(index, "gamma", 1)[0]["snippet"].as_string(), exact);
    // The limit counts characters, not bytes: all but the final y stay, 160 characters in 161
    // bytes, and the ellipsis comes on top. A cut at 160 bytes would lose one more y.
    EXPECT_EQ(search_capabilities(index, "delta", 1)[0]["snippet"].as_string(),
              longer.substr(0, longer.size() - 1) + "\u2026");
}

TEST(SearchCapabilities, EqualScoresRankByKey) {
    ModelPack pack;
    // Entered in reverse key order, so merely keeping the input order would not pass.
    pack.procedures = {procedure("twin_b", "Twin metric", "", {}, {}, "m"),
                       procedure("twin_a", "Twin metric", "", {}, {}, "m"),
                       procedure("twin", "Twin metric", "", {}, {}, "m")};
    SearchIndex index = build_search_index(pack);
    std::vector<Json> r = search_capabilities(index, "metric", 3);
    EXPECT_EQ(keys(r), (std::vector<std::string>{"twin", "twin_a", "twin_b"}));
    EXPECT_EQ(r[0]["score"], r[2]["score"]);
}

TEST(ScoreCapabilities, NothingToScore) {
    EXPECT_TRUE(score_capabilities(fixture_index(), {}).empty());
    std::vector<QueryTerm> query = {{{"kappa", 1.0f}}};
    EXPECT_TRUE(score_capabilities(SearchIndex{}, query).empty());
    // Every entry holding a term is scored; a term outside the index weighs nothing.
    std::vector<ScoredEntry> ranked = score_capabilities(fixture_index(), query);
    ASSERT_EQ(ranked.size(), 1u);
    // A ScoredEntry names its capability by position, so it has meaning only together with the
    // index that was scored.
    EXPECT_EQ(fixture_index().entries[ranked[0].entry].key, "ml_cohen_kappa");
    EXPECT_TRUE(score_capabilities(fixture_index(), std::vector<QueryTerm>{{{"nowhere", 1.0f}}}).empty());
}

}  // namespace
}  // namespace qn
