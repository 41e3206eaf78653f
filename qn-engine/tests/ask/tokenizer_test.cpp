#include "qn/ask/tokenizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace qn {
namespace {

// "W:k-means", "N:2e3", "L:(1, 2)", "S:(": kind and text, so a table reads like the cut.
std::vector<std::string> shape(std::string_view text) {
    std::vector<std::string> out;
    for (const QuestionToken& t : tokenize_question(text)) {
        static constexpr char kKinds[] = {'W', 'N', 'L', 'S'};
        out.push_back(std::string(1, kKinds[static_cast<int>(t.kind)]) + ":" + t.text);
    }
    return out;
}

struct ShapeCase {
    const char* text;
    std::vector<std::string> tokens;
};

TEST(TokenizeQuestion, CutsWordsNumbersListsAndSymbols) {
    const ShapeCase cases[] = {
        {"", {}},
        {" \t\r\n\u3000 ", {}},
        {"k-means don't co2 m\u00B2", {"W:k-means", "W:don't", "W:co2", "W:m\u00B2"}},
        {"F0.5 score, v2. x0.5.", {"W:F0.5", "W:score", "S:,", "W:v2", "S:.", "W:x0.5", "S:."}},
        {"x-2", {"W:x", "S:-", "N:2"}},
        {"don' well--known a-", {"W:don", "S:'", "W:well", "S:-", "S:-", "W:known", "W:a", "S:-"}},
        // A plural's possessive apostrophe is the word's; a prime, or a quote's close, is not.
        {"the points' distance, users'", {"W:the", "W:points'", "W:distance", "S:,", "W:users'"}},
        {"the 'log loss' points'", {"W:the", "S:'", "W:log", "W:loss", "S:'", "W:points", "S:'"}},
        {"sigmoid' points' 3'", {"W:sigmoid", "S:'", "W:points", "S:'", "N:3", "S:'"}},
        {"_ \u00B2 snake_case", {"W:_", "S:\u00B2", "W:snake_case"}},
        // Signs belong to a number only after a blank, an opening bracket or a separator.
        {"5-3", {"N:5", "S:-", "N:3"}},
        {"x = -3", {"W:x", "S:=", "N:-3"}},
        {"x=-3", {"W:x", "S:=", "N:-3"}},
        {"(-3", {"S:(", "N:-3"}},
        {"+5", {"N:+5"}},
        {"a+5", {"W:a", "S:+", "N:5"}},
        {"x=-.5", {"W:x", "S:=", "N:-.5"}},
        {"x - 3", {"W:x", "S:-", "N:3"}},
        {"x -3", {"W:x", "N:-3"}},
        {"a:-1;+2<-3", {"W:a", "S::", "N:-1", "S:;", "N:+2", "S:<", "N:-3"}},
        {"- .", {"S:-", "S:."}},
        // Exponents, and the dots that do not continue a number.
        {"2e3 kg", {"N:2e3", "W:kg"}},
        {"2e3kg", {"N:2", "W:e3kg"}},
        {"2e", {"N:2", "W:e"}},
        {"2e-3", {"N:2e-3"}},
        {"2E+3x", {"N:2", "W:E", "S:+", "N:3", "W:x"}},
        {"2e3_", {"N:2e3", "W:_"}},
        {"3.", {"N:3", "S:."}},
        {".5", {"N:.5"}},
        {"1.2.3", {"N:1.2", "N:.3"}},
        // A dimension written into a name is one word; "^2" glued to a name is its superscript,
        // a power only after a number (a unit's) or before an operator (a value's).
        {"2-D convolution, 2D, 3-d, 1d.", {"W:2-D", "W:convolution", "S:,", "W:2D", "S:,", "W:3-d", "S:,", "W:1d", "S:."}},
        {"0D 2Dx 2-Da 2dd 12d", {"N:0", "W:D", "N:2", "W:Dx", "N:2", "S:-", "W:Da", "N:2", "W:dd", "N:12", "W:d"}},
        {"R^2 score, R^2?", {"W:R^2", "W:score", "S:,", "W:R^2", "S:?"}},
        {"5 m^2", {"N:5", "W:m", "S:^", "N:2"}},
        {"9.81 m/s^2, (R^2)", {"N:9.81", "W:m", "S:/", "W:s", "S:^", "N:2", "S:,", "S:(", "W:R^2", "S:)"}},
        {"x^2 - 5x", {"W:x", "S:^", "N:2", "S:-", "N:5", "W:x"}},
        {"R^23 R^2.5 R^2a", {"W:R", "S:^", "N:23", "W:R", "S:^", "N:2.5", "W:R", "S:^", "N:2", "W:a"}},
        // Typographic characters become the plain ones.
        {"\u2264 5", {"S:<", "S:=", "N:5"}},
        {"x\u22655", {"W:x", "S:>", "S:=", "N:5"}},
        {"a\u00D7b\u00B7c\u22C5d", {"W:a", "S:*", "W:b", "S:*", "W:c", "S:*", "W:d"}},
        {"1\u20132 x = \u22123", {"N:1", "S:-", "N:2", "W:x", "S:=", "N:-3"}},
        {"\u2018a\u2019 \u201Cb\u201D don\u2019t", {"S:'", "W:a", "S:'", "S:\"", "W:b", "S:\"", "W:don't"}},
        // Parenthesised lists of numbers are rebuilt; anything else falls back to symbols.
        {"(1, 2, 3)", {"L:(1, 2, 3)"}},
        {"( 1 ,2,3 )", {"L:(1, 2, 3)"}},
        {"(1e5, -2.5e-3)(+1,.5)", {"L:(1e5, -2.5e-3)", "L:(+1, .5)"}},
        {"(5)", {"S:(", "N:5", "S:)"}},
        {"(a, b)", {"S:(", "W:a", "S:,", "W:b", "S:)"}},
        {"(1,,2)", {"S:(", "N:1", "S:,", "S:,", "N:2", "S:)"}},
        {"(1, 2", {"S:(", "N:1", "S:,", "N:2"}},
        {"(1, 2e)", {"S:(", "N:1", "S:,", "N:2", "W:e", "S:)"}},
        {"(1, 2 3)", {"S:(", "N:1", "S:,", "N:2", "N:3", "S:)"}},
        {"(1, (2, 3))", {"S:(", "N:1", "S:,", "L:(2, 3)", "S:)"}},
        {"(", {"S:("}},
        // Bracketed groups are taken verbatim, nesting counted.
        {"[1, [2, 3]]", {"L:[1, [2, 3]]"}},
        {"v = [a b] []", {"W:v", "S:=", "L:[a b]", "L:[]"}},
        {"[1, 2", {"S:[", "N:1", "S:,", "N:2"}},
        {"[[1] x", {"S:[", "L:[1]", "W:x"}},
        {"] ", {"S:]"}},
        // A combining mark has no letter before it to join, a control character is a symbol.
        {"e\u0301 \u0301 \x01", {"W:e", "S:\u0301", "S:\u0301", "S:\x01"}},
        {"\U0001F600x", {"S:\U0001F600", "W:x"}},
        // Invalid UTF-8 is read as U+FFFD, never as text.
        {"a\xff" "b \xe2\x82", {"W:a", "S:\uFFFD", "W:b", "S:\uFFFD", "S:\uFFFD"}},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(shape(c.text), c.tokens) << c.text;
}

struct NumberCase {
    const char* text;
    const char* lower;
    double value;
};

TEST(TokenizeQuestion, NumbersCarryTheirValue) {
    const NumberCase cases[] = {
        {"1E5", "1e5", 100000.0},
        {"+5", "+5", 5.0},
        {"-.5", "-.5", -0.5},
        {"2e-3", "2e-3", 0.002},
        {"0.1", "0.1", 0.1},
        {"123456789012345678901234567890", "123456789012345678901234567890", 1.2345678901234568e29},
        {"1e999", "1e999", INFINITY},
    };
    for (const NumberCase& c : cases) {
        std::vector<QuestionToken> tokens = tokenize_question(c.text);
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].kind, TokenKind::Number);
        EXPECT_EQ(tokens[0].lower, c.lower);
        EXPECT_EQ(tokens[0].value, c.value) << c.text;
    }
    for (const QuestionToken& t : tokenize_question("a [1] (1, 2) ;"))
        EXPECT_TRUE(std::isnan(t.value)) << t.text;
}

TEST(TokenizeQuestion, LowerCasesWordsListsAndSymbolsButNotNumberLists) {
    std::vector<QuestionToken> t = tokenize_question("\u03A3\u0391\u03A3 Stra\u00DFe \u0130 [A, B] (1E2, 2)");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].lower, "\u03C3\u03B1\u03C2");  // a capital sigma ending the word is the final sigma
    EXPECT_EQ(t[1].lower, "stra\u00DFe");
    EXPECT_EQ(t[2].lower, "i\u0307");  // the full mapping, two code points
    EXPECT_EQ(t[3].lower, "[a, b]");
    EXPECT_EQ(t[4].lower, "(1E2, 2)");
    EXPECT_EQ(t[4].kind, TokenKind::List);
    // One spelling for the ways a name is written: "R^2" as "R²", "2D" as "2-D".
    t = tokenize_question("R^2 2D 2-D");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].lower, "r\u00B2");
    EXPECT_EQ(t[1].lower, "2-d");
    EXPECT_EQ(t[2].lower, "2-d");
}

TEST(TokenizeQuestion, MarksTokensThatFollowABlank) {
    std::vector<QuestionToken> t = tokenize_question("a b,c\u00A0d\u2003e");
    ASSERT_EQ(t.size(), 6u);
    const bool expected[] = {true, true, false, false, true, true};
    for (std::size_t k = 0; k < t.size(); ++k) EXPECT_EQ(t[k].after_space, expected[k]) << t[k].text;
    EXPECT_TRUE(tokenize_question("  x")[0].after_space);
}

TEST(TokenizeQuestion, ReadsTheFirst2000CharactersIntoAtMost400Tokens) {
    // One long word across the 2000th character: it ends there.
    std::string long_word = std::string(1990, 'x') + "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9" +
                            std::string(490, 'y') + " z";
    std::vector<QuestionToken> t = tokenize_question(long_word);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, std::string(1990, 'x') + "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9");

    // A bracket closed only after the 2000th character does not close.
    std::string open_list = "[" + std::string(1998, ' ') + "1]";
    EXPECT_EQ(shape(open_list), (std::vector<std::string>{"S:[", "N:1"}));

    std::string words;
    for (int k = 0; k < 450; ++k) words += "a ";
    EXPECT_EQ(tokenize_question(words).size(), 400u);
}

TEST(TokenizeQuestion, OddLongInputsStayBounded) {
    const std::string pieces[] = {"\U0001F600", "\u0301", "\x01", "[", "(", "-", "\xff", "e", "1", "\u00B2", ".", "'"};
    std::string odd;
    for (int k = 0; odd.size() < 10000; ++k) odd += pieces[(k * 7) % 12] + pieces[k % 12];
    const std::string inputs[] = {odd, std::string(10000, '['), std::string(10000, '('), std::string(10000, '-'),
                                  std::string(10000, '9'), std::string(5000, '(') + std::string(5000, ')')};
    for (const std::string& in : inputs) {
        std::vector<QuestionToken> t = tokenize_question(in);
        EXPECT_LE(t.size(), kMaxQuestionTokens);
        for (const QuestionToken& token : t) EXPECT_FALSE(token.text.empty());
    }
    // The 2000 digits are one number too large for a float.
    std::vector<QuestionToken> digits = tokenize_question(std::string(10000, '9'));
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0].text.size(), kMaxQuestionChars);
    EXPECT_EQ(digits[0].value, INFINITY);
}

TEST(TakeQueryChars, CountsCodePointsNotBytes) {
    EXPECT_EQ(take_query_chars("h\u00E9llo", 2), "h\u00E9");
    EXPECT_EQ(take_query_chars("\U0001F600ab", 1), "\U0001F600");
    EXPECT_EQ(take_query_chars("ab", 5), "ab");
    EXPECT_EQ(take_query_chars("ab", 0), "");
    EXPECT_EQ(take_query_chars("", 3), "");
    EXPECT_EQ(take_query_chars("a\xff" "b", 2), "a\uFFFD");
    EXPECT_EQ(take_query_chars(std::string(300, 'q'), 200), std::string(200, 'q'));
}

}  // namespace
}  // namespace qn
