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
                       [&](const ClassConflict& c) { return (row.classes & c.a) != 0 && (row.classes & c.b) != 0; });
}

// A word of two classes that say opposite things ("score" names the data set and gives a list
// the predicted role) must say how the reader decides; a decision for a word without a
// conflict is stale.
TEST(WordClasses, AWordOfConflictingClassesSaysHowItIsDecided) {
    for (const WordRow& row : WORD_CLASSES) {
        EXPECT_EQ(conflicting(row), decided(row.word)) << row.word;
        EXPECT_NE(row.classes, 0u) << row.word;
        EXPECT_FALSE(std::any_of(row.word.begin(), row.word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << row.word;
    }
    for (const DecidedWord& d : DECIDED_WORDS) EXPECT_NE(word_classes(d.word), 0u) << d.word;
}

TEST(WordClasses, LookUpAWordAsWritten) {
    struct Case {
        const char* word;
        std::uint64_t cls;
        bool has;
    };
    const Case cases[] = {
        {"score", WordClass::DataSetNoun, true},   {"score", WordClass::PredictedRole, true},
        {"what's", WordClass::AskingVerb, true},   {"whats", WordClass::AskingVerb, true},
        {"Score", WordClass::DataSetNoun, false},  {"scores", WordClass::DataSetNoun, false},
        {"give", WordClass::Ordinary, true},       {"", WordClass::Stop, false},
        {"zzz", WordClass::Stop, false},           {"true", WordClass::FlagValue, true},
    };
    for (const Case& c : cases) EXPECT_EQ(has_class(c.word, c.cls), c.has) << c.word;
    EXPECT_EQ(words_of(WordClass::ComplementOpener).size(), 5u);
}

}  // namespace
}  // namespace qn
