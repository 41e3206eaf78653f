/*
 * Checks three operations on readings: ranking a list in place, judging whether one reading is
 * clean, and dropping those whose key is not a formula's. The readings are built by hand, so no
 * question text is parsed here.
 */
#include "qn/ask/capability_reading.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

CapabilityReading reading(std::string key, float score) {
    CapabilityReading r;
    r.key = std::move(key);
    r.score = score;
    return r;
}

TEST(CapabilityReading, RankByScoreThenKeyKeepingTies) {
    struct Case {
        std::vector<CapabilityReading> in;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{reading("ml_b", 2.5f), reading("ml_a", 2.5f)}, {"ml_a", "ml_b"}},
        {{reading("beta", 3.0f), reading("zeta", 5.0f), reading("alpha", 3.0f)}, {"zeta", "alpha", "beta"}},
        {{reading("abc", 1.0f), reading("ab", 1.0f)}, {"ab", "abc"}},
        {{}, {}},
    };
    // Taken by value, because rank_readings reorders its argument and the table is const.
    for (Case c : cases) {
        rank_readings(c.in);
        EXPECT_EQ(reading_keys(c.in), c.want);
    }
    // Equal score and key: the first stays first.
    std::vector<CapabilityReading> same = {reading("k", 1.0f), reading("k", 1.0f)};
    // Marks the first of two otherwise identical readings, so that a swap by an unstable sort
    // would show.
    same[0].unread = 7;
    rank_readings(same);
    EXPECT_EQ(same[0].unread, 7u);
}

TEST(CapabilityReading, CleanNeedsNothingDoubtsNothingAndPlacedEveryValue) {
    CapabilityReading r = reading("ml_brier_score", 0.0f);
    EXPECT_TRUE(is_clean(r));
    r.unread = 1;
    EXPECT_FALSE(is_clean(r));
    // Each field is reset before the next one is set, so every false result has a single cause.
    r.unread = 0;
    r.needs = {"p"};
    EXPECT_FALSE(is_clean(r));
    r.needs.clear();
    r.doubts.push_back("the word 'not' changes the meaning in a way this reader does not read");
    EXPECT_FALSE(is_clean(r));
}

TEST(CapabilityReading, KeepOnlyTheReadingsOfFormulas) {
    std::vector<Relation> formulas(2);
    formulas[0].key = "f_speed";
    formulas[1].key = "f_area";
    std::vector<CapabilityReading> rs = {reading("ml_a", 3), reading("f_area", 2), reading("ml_b", 1),
                                         reading("f_speed", 0)};
    // The survivors keep the order of rs, not of formulas: f_area still precedes f_speed.
    keep_readings_of(rs, formulas);
    EXPECT_EQ(reading_keys(rs), (std::vector<std::string>{"f_area", "f_speed"}));
    keep_readings_of(rs, {});
    EXPECT_TRUE(rs.empty());
}

}  // namespace
}  // namespace qn
