/*
 * Checks when a query reaches the search engine, how a hit gets its label and topic, and how hits
 * are ordered. The first two tests compare search_engine_calls() around search_hits, so they
 * depend on a running count and a cache that outlive a single call. The other two build hits
 * directly with make_search_hit.
 */
#include "search/search_hits.h"

#include <gtest/gtest.h>

#include "data/catalog.h"

namespace desk {
namespace {

TEST(SearchHits, BlankQueriesAskNobody) {
    const std::size_t before = search_engine_calls();
    // The last query is U+3000, the ideographic space, in UTF-8: blank goes beyond ASCII.
    for (const char* q : {"", "   ", "\t\t", "\xE3\x80\x80"}) EXPECT_TRUE(search_hits(q, 60).empty()) << q;
    EXPECT_EQ(search_engine_calls(), before);
}

TEST(SearchHits, TheCacheKeyIsTheQueryWithoutLeadingBlanksAndTheLimit) {
    // The first search must miss, so an earlier search for "brier" with limit 60 in the same
    // process would break the counts below.
    const std::size_t start = search_engine_calls();
    const std::vector<SearchHit> first = search_hits("brier", 60);
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().key, "ml_brier_score");
    EXPECT_EQ(first.front().label, "Brier score");
    EXPECT_EQ(first.front().model_display, "Data Science and Machine Learning");
    EXPECT_EQ(search_engine_calls(), start + 1);
    search_hits("  brier", 60);
    EXPECT_EQ(search_engine_calls(), start + 1) << "leading blanks share the entry";
    search_hits("brier ", 60);
    EXPECT_EQ(search_engine_calls(), start + 2) << "a finished word is another search";
    search_hits("brier ", 6);
    EXPECT_EQ(search_engine_calls(), start + 3) << "another limit misses";
    EXPECT_LE(search_hits("score", 3).size(), 3u);
}

TEST(SearchHits, LabelsFromTheCatalog) {
    struct Case {
        const char* name;
        std::string_view key, engine_name, engine_topic;
        const char *label, *topic;
    } cases[] = {
        {"listed: the catalog decides", "ml_brier_score", "whatever", "some topic", "Brier score", "Classification metrics"},
        {"not listed, with a name", "ml_unlisted", "Unlisted thing", "misc", "Unlisted thing", "misc"},
        {"not listed, no name", "ml_unlisted", "", "misc", "ml_unlisted", "misc"},
    };
    for (const Case& c : cases) {
        // An unlisted key takes the engine's name and topic, and an empty name falls back to the
        // key itself.
        const SearchHit h = make_search_hit(kModelId, c.key, c.engine_name, 0.5f, c.engine_topic);
        EXPECT_EQ(h.label, c.label) << c.name;
        EXPECT_EQ(h.topic, c.topic) << c.name;
        EXPECT_EQ(h.model_id, kModelId) << c.name;
    }
}

TEST(SearchHits, OrderedByScoreThenKey) {
    // "b" goes in before "a" at the same score 1, so keeping insertion order on ties would give
    // "cbaz" and fail.
    std::vector<SearchHit> hits{make_search_hit(kModelId, "b", "", 1, ""), make_search_hit(kModelId, "z", "", 0, ""),
                                make_search_hit(kModelId, "a", "", 1, ""), make_search_hit(kModelId, "c", "", 2, "")};
    sort_search_hits(hits);
    std::string keys;
    for (const SearchHit& h : hits) keys += h.key;
    EXPECT_EQ(keys, "cabz");
}

}  // namespace
}  // namespace desk
