/*
 * Checks the word-level helpers that decide which part of a question asks for something and which
 * of its words count. Questions are tokenized first; the helpers then pick the asked clause as a
 * token range and reduce it to normalized words, or split a phrase into its main words and the
 * words after "of". Each test is a table or a short list of inputs with exact expected results.
 */
#include "qn/ask/question_lexicon.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using Words = std::vector<std::string>;

TEST(QuestionLexicon, ContentWordsAndTheirComplement) {
    struct Case {
        const char* text;
        std::size_t from;  // first token read
        Words phrase, complement;
    };
    // A phrase holds at most eight words, and a leading "a" or "the" does not count. An "of"
    // directly after the eighth word still opens the complement, but in "b c d e f g h i j of k" a
    // ninth word comes first, so the complement stays empty. A list before any word ends the
    // reading with nothing.
    const Case cases[] = {
        {"the mean of these values", 0, {"mean"}, {"values"}},
        {"compute the total distance", 1, {"distance"}, {}},
        // Once a word is taken, fillers are taken too; "of" is no filler.
        {"5 % of the data", 0, {"of", "the", "data"}, {}},
        {"a b c d e f g h i j", 0, {"b", "c", "d", "e", "f", "g", "h", "i"}, {}},
        {"b c d e f g h i of j k", 0, {"b", "c", "d", "e", "f", "g", "h", "i"}, {"j", "k"}},
        {"b c d e f g h i j of k", 0, {"b", "c", "d", "e", "f", "g", "h", "i"}, {}},
        {"the learning rate for each of their weights and biases", 0, {"learning", "rate"}, {"weights"}},
        {"the [1, 2] mean", 0, {}, {}},
        {"don't stop", 0, {"dont", "stop"}, {}},
    };
    for (const Case& c : cases) {
        const auto tokens = tokenize_question(c.text);
        // The limit of 1000 lies far beyond the tokens of every case, so the text itself decides
        // where reading stops.
        const PhraseWords w = content_words(tokens, c.from, 1000);
        EXPECT_EQ(w.phrase_words, c.phrase) << c.text;
        EXPECT_EQ(w.complement_words, c.complement) << c.text;
    }
}

TEST(QuestionLexicon, TheAskedClauseAndItsWords) {
    struct Case {
        const char* text;
        std::size_t start, end;
        Words asked;
    };
    // Ranges are half-open token positions. In the first case "calculate" is token 7 and the
    // closing "?" is token 10, so the range is 7 to 10 and the earlier "mean" is not asked for.
    const Case cases[] = {
        {"What is the mean, and then calculate the variance?", 7, 10, {"variance"}},
        {"Find the kappa. It is large", 0, 3, {"kappa"}},
        {"Verify the kappa of [1, 2]", 0, 5, {}},
        {"3 values of the kappa", 0, 5, {}},
        {"Brier score: y_true = [1]", 0, 6, {"brier", "score"}},
        {"How many classes", 0, 3, {"classes"}},
        // A quality judged by a measure asks for the measure, unless a value comes first.
        // "R^2" is one word, as "R²" is.
        {"How good is my fit by R^2?", 0, 7, {"r\u00b2"}},
        {"How good is my fit by R\u00b2?", 0, 7, {"r\u00b2"}},
        {"How well does x = 2 do by accuracy?", 0, 9, {"well"}},
        {"", 0, 0, {}},
    };
    for (const Case& c : cases) {
        const auto tokens = tokenize_question(c.text);
        const AskedSpan span = asked_clause(tokens);
        EXPECT_EQ(span.start, c.start) << c.text;
        EXPECT_EQ(span.end, c.end) << c.text;
        EXPECT_EQ(asked_words(tokens), c.asked) << c.text;
    }
}

TEST(QuestionLexicon, WordsOfQuestionsAndOfFreeTexts) {
    // A hyphen separates words, an apostrophe vanishes inside its word, and numbers are dropped
    // while a single letter stays.
    EXPECT_EQ(question_words(tokenize_question("Counter-clockwise, don't 3 x")), (Words{"counter", "clockwise", "dont", "x"}));
    EXPECT_EQ(text_words("Time-Series_Length"), (Words{"time", "series", "length"}));
    EXPECT_EQ(phrase_words("macro"), (Words{"macro"}));
    EXPECT_TRUE(is_data_set_noun("measurement"));
    EXPECT_FALSE(is_data_set_noun("values"));  // compared as written, not normalised
}

}  // namespace
}  // namespace qn
