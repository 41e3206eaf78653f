#include "qn/ask/question_terms.h"

#include <gtest/gtest.h>

#include "qn/ask/tokenizer.h"

namespace qn {
namespace {

TEST(QuestionTerms, InputTermsHoldTheMeaningAndTheSymbolPieces) {
    InputSpec in;
    in.symbol = "Sample_Size";
    in.meaning = "number of draws";
    EXPECT_EQ(input_terms(in), (TermSet{"number", "draw", "sample", "size"}));
}

// A phrase is written as consecutive words, with or without "-", "_" or blanks between them;
// a set of its words scattered over the question is not the phrase.
TEST(QuestionTerms, PhraseRunsAreConsecutiveWords) {
    struct Case {
        const char* phrase;
        const char* question;
        std::size_t runs;
    };
    const Case cases[] = {
        {"log loss", "what is the log loss in bits", 1},
        {"log loss", "the log-loss and the log_loss", 2},
        {"log_sum_exp", "report the logsumexp", 1},
        {"log loss", "the loss of the log", 0},
        {"ROC curve", "ROC AUC of the curve", 0},
        {"normalized mutual information", "Normalised mutual information of x", 1},
        {"r2", "the R\u00b2 of y", 1},
        {"medians", "the median?", 1},
    };
    for (const Case& c : cases) {
        const std::vector<RunWord> words = run_words(tokenize_question(c.question));
        EXPECT_EQ(phrase_runs(phrase_terms(c.phrase), words).size(), c.runs) << c.phrase << " in " << c.question;
    }
}

// An output's names are its symbol's words and its names; a lone letter names nothing.
TEST(QuestionTerms, OutputNamesAreTheSymbolAndTheNames) {
    OutputSpec out{"H_x_given_y", "number", "H(x | y)", nullptr};
    out.names = {"conditional entropy"};
    EXPECT_EQ(output_names(out), (std::vector<std::vector<std::string>>{{"h", "x", "given", "y"},
                                                                       {"conditional", "entropy"}}));
    EXPECT_TRUE(output_names(OutputSpec{"w", "number", "weights", nullptr}).empty());
}

// The set view of an output: its names' words, hyphenated ones whole and in pieces, its whole
// symbol, and the meaning's words only when asked for.
TEST(QuestionTerms, OutputTermsAreTheNamesAndOptionallyTheMeaning) {
    OutputSpec out{"H_x_given_y", "number", "entropy of x once y is known", nullptr};
    out.names = {"cross-entropy"};
    EXPECT_EQ(output_terms(out, false), (TermSet{"h", "x", "given", "y", "h_x_given_y", "cross-entropy", "cross", "entropy"}));
    EXPECT_EQ(output_terms(out), (TermSet{"h", "x", "given", "y", "h_x_given_y", "cross-entropy", "cross", "entropy",
                                          "once", "known"}));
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
