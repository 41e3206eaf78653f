#include "qn/ask/word_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qn {
namespace {

TEST(WordKinds, OrdinaryWordsAsWrittenAndNormalised) {
    struct Case {
        const char* word;
        bool ordinary;
    };
    const Case cases[] = {
        {"apply", true}, {"does", true}, {"gets", true}, {"similar", true},
        // Superlatives, ordinals and words that name results are never ordinary.
        {"largest", false}, {"first", false}, {"final", false}, {"maximum", false}, {"best", false},
        {"before", false}, {"similarity", false}, {"loss", false}, {"mean", false},
        // Words that tell one result from another ("standard" scaler, "overall" accuracy).
        {"standard", false}, {"overall", false}, {"plain", false}, {"one", false}, {"whole", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_ordinary_word(c.word), c.ordinary) << c.word;
}

TEST(WordKinds, FamiliesMatchTheirMembersOnly) {
    struct Case {
        std::vector<std::string> set;
        const char* term;
        bool found;
    };
    const Case cases[] = {
        {{"prediction"}, "predicted", true},
        {{"normalization"}, "normalised", true},
        {{"standardise"}, "standardization", true},
        {{"weighted"}, "weight", true},
        // No prefix rule: these stay apart.
        {{"normal"}, "normalized", false},
        {{"correct"}, "correction", false},
        {{"standard"}, "standardized", false},
        {{}, "weighted", false},
        // Different things, not spellings of one: a classifier is no classification, a
        // probability no "proba" column, a standard deviation no "std" symbol.
        {{"classifier"}, "classification", false},
        {{"probability"}, "proba", false},
        {{"std"}, "standard-deviation", false},
    };
    for (const Case& c : cases) {
        const TermSet set(c.set.begin(), c.set.end());
        EXPECT_EQ(contains_family(set, c.term), c.found) << c.term;
    }
}

}  // namespace
}  // namespace qn
