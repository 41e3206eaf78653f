#include "qn/ask/word_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qn {
namespace {

bool decided(std::string_view word) {
    return std::any_of(std::begin(DECIDED_WORDS), std::end(DECIDED_WORDS),
                       [&](const DecidedWord& d) { return d.word == word && !d.how.empty(); });
}

bool conflicting(const WordRow& row) {
    return std::any_of(std::begin(CONFLICTING_CLASSES), std::end(CONFLICTING_CLASSES),
                       [&](const ClassConflict& c) { return (row.classes & c.a).any() && (row.classes & c.b).any(); });
}

// A word of two classes that say opposite things ("score" names the data set and gives a list
// the predicted role) must say how the reader decides; a decision for a word without a
// conflict is stale.
TEST(WordClasses, AWordOfConflictingClassesSaysHowItIsDecided) {
    for (const WordRow& row : WORD_CLASSES) {
        EXPECT_EQ(conflicting(row), decided(row.word)) << row.word;
        EXPECT_TRUE(row.classes.any()) << row.word;
        EXPECT_FALSE(std::any_of(row.word.begin(), row.word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << row.word;
    }
    for (const DecidedWord& d : DECIDED_WORDS) EXPECT_TRUE(word_classes(d.word).any()) << d.word;
}

TEST(WordClasses, LookUpAWordAsWritten) {
    struct Case {
        const char* word;
        WordClasses cls;
        bool has;
    };
    const Case cases[] = {
        {"score", WordClass::DataSetNoun, true},   {"score", WordClass::PredictedRole, true},
        {"what's", WordClass::AskingVerb, true},   {"whats", WordClass::AskingVerb, true},
        {"Score", WordClass::DataSetNoun, false},  {"scores", WordClass::DataSetNoun, false},
        {"give", WordClass::Ordinary, true},       {"", WordClass::Stop, false},
        {"zzz", WordClass::Stop, false},           {"true", WordClass::FlagValue, true},
        // Classes past the first 64 bits keep to their own bit: "order" is no phrase end (bit 1).
        {"order", WordClass::OrderNoun, true},     {"order", WordClass::PhraseEnd, false},
        {"of", WordClass::PairLead, true},         {"of", WordClass::OfLead, true},
        {"non", WordClass::NegationPrefix, true},  {"non", WordClass::Negation, false},
    };
    for (const Case& c : cases) EXPECT_EQ(has_class(c.word, c.cls), c.has) << c.word;
    EXPECT_EQ(words_of(WordClass::ComplementOpener).size(), 5u);
}

}  // namespace
}  // namespace qn
