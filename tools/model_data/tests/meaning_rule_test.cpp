// The meaning rule reads a range phrase only as whole words beside the number it bounds.
#include "meaning_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace qn::model_data {
namespace {

TEST(MeaningRule, ARangePhraseIsOneBesideItsNumber) {
    const struct {
        const char* meaning;
        const char* problem;  // how the message starts; empty: the meaning keeps the rule
    } cases[] = {
        {"targets between 0 and 1", "holds a range (\"between\")"},
        {"how many to add, at least 1", "holds a range (\"at least\")"},
        {"weights no more than 2.5", "holds a range (\"no more than\")"},
        {"offset at least -1", "holds a range (\"at least\")"},
        {"logits (at least two)", "holds a range (\"at least\")"},
        {"classes, 2 or more", "holds a range (\"or more\")"},
        {"level between (0, 1)", "holds a range (\"between\")"},
        {"values in (0, 1]", "holds a range (\"(0, 1]\")"},
        {"values of the same length", "holds a range (\"same length\")"},
        // The same words in prose bound nothing.
        {"share of variance that differs between the samples", ""},
        {"score that most models reach", ""},
        {"loss at least as large as the hinge", ""},
        {"epochs between decays", ""},
        {"count of samples or more of them", ""},
        {"what at mostly", ""},
        {"at least someone", ""},
        {"sameness of length", ""},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> problem = meaning_problem(c.meaning);
        if (*c.problem == '\0') EXPECT_FALSE(problem) << c.meaning << ": " << problem.value_or("");
        else EXPECT_EQ(problem.value_or("").substr(0, std::string(c.problem).size()), c.problem) << c.meaning;
    }
}

// The frozen list holds only meanings that break the rule: one the rule now takes belongs to no list.
TEST(MeaningRule, EveryFrozenMeaningBreaksTheRule) {
    for (const FrozenMeaning& f : meanings_before_the_rule())
        EXPECT_TRUE(meaning_problem(f.meaning))
            << f.capability << " " << f.symbol << " \"" << f.meaning
            << "\" keeps the rule: remove its line from tools/model_data/src/meanings_before_the_rule.cpp";
}

}  // namespace
}  // namespace qn::model_data
