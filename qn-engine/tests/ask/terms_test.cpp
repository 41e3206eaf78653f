/*
 * Checks how question text is turned into terms that can be compared. Stop words are dropped, the
 * other words are normalised, and a hyphenated word gives the whole first and its pieces after it.
 * The order of testing and normalising shows in the result, so the tables pin it along with the
 * spelling rules. The set and split helpers are checked on their own.
 */
#include "qn/ask/terms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

// The lookup folds neither case nor plural: "The" is not found, so text has to be lower-cased
// before it is asked about.
TEST(StopWords, AreMatchedExactly) {
    EXPECT_TRUE(is_stop_word("what's"));
    EXPECT_TRUE(is_stop_word("answer"));
    EXPECT_FALSE(is_stop_word("The"));
    EXPECT_FALSE(is_stop_word("values"));
    EXPECT_FALSE(is_stop_word(""));
}

TEST(NormalizeTerm, FoldsGreekLettersAndSimplePlurals) {
    // Four characters ending in "ies" lose just the "s" (ties, tie), while longer ones turn "ies"
    // into "y" even where no English word results (series, sery). Three-letter words such as "gas"
    // stay.
    const std::pair<const char*, const char*> cases[] = {
        {"\u03C3", "sigma"}, {"\u03BC", "mu"}, {"\u00B5", "mu"}, {"\u03BB", "lambda"}, {"\u03B1", "alpha"},
        {"\u03B2", "beta"}, {"\u03C1", "rho"}, {"\u03B8", "theta"}, {"\u03C9", "omega"}, {"\u03B4", "delta"},
        {"\u0394", "delta"}, {"\u03C0", "pi"},
        {"\u03B3", "\u03B3"},           // other Greek letters stay
        {"\u03C3\u03C3", "\u03C3\u03C3"},  // only a letter on its own is named
        {"times", "times"}, {"bus", "bus"}, {"gas", "gas"}, {"cases", "case"}, {"families", "family"},
        {"entropies", "entropy"}, {"series", "sery"}, {"means", "mean"}, {"ties", "tie"}, {"dies", "die"},
        {"loss", "loss"}, {"radius", "radius"}, {"axis", "axis"}, {"its", "its"}, {"ies", "ies"},
        // Characters are counted, not bytes: «éies» has four.
        {"\u00E9ies", "\u00E9ie"}, {"\u00E9s", "\u00E9s"},
        {"", ""}, {"s", "s"}, {"k-means", "k-mean"},
    };
    for (auto [word, term] : cases) EXPECT_EQ(normalize_term(word), term) << word;
}

struct TermsCase {
    const char* text;
    std::vector<std::string> terms;
};

TEST(AddTextTerms, KeepsNormalisedWordsAndHyphenPieces) {
    // Repeats are kept in text order. In the "x-2" row the bracketed [rate] and the numbers add
    // nothing, so "rate" comes twice, not three times.
    const TermsCase cases[] = {
        {"the rate of return", {"rate", "return"}},
        {"t-test", {"t-test", "t", "test"}},
        {"k-means", {"k-mean", "k", "mean"}},
        {"What's the entropy?", {"entropy"}},
        {"Don't stop", {"dont", "stop"}},
        // "values" is no stop word but its term "value" is.
        {"mean of 3 \u03C3 values", {"mean", "sigma"}},
        // A piece is tested before it is normalised.
        {"the-values", {"the-value", "value"}},
        {"a-b-c co-variances", {"a-b-c", "b", "c", "co-variance", "co", "variance"}},
        {"x-2 [rate] (1, 2) 5 rates rate", {"x", "rate", "rate"}},
        {"\u03A3 \u0394T", {"sigma", "\u03B4t"}},
        {"", {}},
    };
    for (const TermsCase& c : cases) EXPECT_EQ(add_text_terms(c.text), c.terms) << c.text;
}

TEST(TermSetInsert, TellsWhetherTheTermWasThere) {
    TermSet set;
    // True means already present, the reverse of the flag std::set::insert returns.
    EXPECT_FALSE(term_set_insert(set, "mean"));
    EXPECT_TRUE(term_set_insert(set, "mean"));
    EXPECT_FALSE(term_set_insert(set, "Mean"));
    EXPECT_EQ(set, (TermSet{"mean", "Mean"}));
}

TEST(SplitTerms, NormalisesEveryPieceEmptyOnesIncluded) {
    EXPECT_EQ(split_terms("a-b", '-'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split_terms("a--b", '-'), (std::vector<std::string>{"a", "", "b"}));
    // Only the given separator cuts, so the hyphen in "mean-rank" survives.
    EXPECT_EQ(split_terms("mean-rank_sums", '_'), (std::vector<std::string>{"mean-rank", "sum"}));
    EXPECT_EQ(split_terms("", '-'), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace qn
