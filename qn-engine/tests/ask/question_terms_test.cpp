#include "qn/ask/question_terms.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(QuestionTerms, InputTermsHoldTheMeaningAndTheSymbolPieces) {
    InputSpec in;
    in.symbol = "Sample_Size";
    in.meaning = "number of draws";
    EXPECT_EQ(input_terms(in), (TermSet{"number", "draw", "sample", "size"}));
}

TEST(QuestionTerms, SetOperations) {
    EXPECT_EQ(shared_term_count({"x", "y"}, {"y", "z"}), 1u);
    EXPECT_EQ(shared_term_count({}, {"y"}), 0u);
    EXPECT_EQ(first_unshared_term({"how", "mean"}, {}), std::optional<std::string>("mean"));
    EXPECT_EQ(first_unshared_term({"how"}, {}), std::nullopt);
    TermSet set;
    add_split_terms(set, "y__trues", '_');
    EXPECT_EQ(set, (TermSet{"y", "true"}));
    EXPECT_EQ(name_words("Balanced accuracy of a sample"), (TermSet{"balanced", "accuracy"}));
    EXPECT_EQ(content_term_set("time-lag of the series ab"), (TermSet{"time", "lag", "sery"}));
    TermSet asked;
    for (const char* w : {"means", "the", "data", "kappa"}) add_content_term(asked, w);
    EXPECT_EQ(asked, (TermSet{"mean", "kappa"}));
}

TEST(QuestionTerms, NextExtraWordSkipsShortStopAndKnownWords) {
    const std::vector<std::string> words = {"ab", "the", "sample", "mean", "kappa", "rate"};
    std::span<const std::string> rest = words;
    const TermSet excluded = {"mean"};
    EXPECT_EQ(next_extra_word(rest, excluded), std::optional<std::string>("kappa"));
    EXPECT_EQ(next_extra_word(rest, excluded), std::optional<std::string>("rate"));
    EXPECT_EQ(next_extra_word(rest, excluded), std::nullopt);
}

}  // namespace
}  // namespace qn
