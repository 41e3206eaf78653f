// The one cut of a question or query into tokens, shared by the search, the documented-question
// readers, the binder and the vocabulary pass, so that they all see the same words and numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

enum class TokenKind : std::uint8_t {
    Word = 0,
    Number = 1,  // decimal, with its sign when the sign belongs to it
    List = 2,    // a [...] group verbatim, or a parenthesised list of numbers rebuilt
    Symbol = 3,  // any other single character
};

struct QuestionToken {
    std::string lower;  // text lower-cased; an unchanged copy of text for a (number, list)
    std::string text;   // as written, after the character normalisation
    double value = std::numeric_limits<double>::quiet_NaN();  // a Number token's number, NaN otherwise
    bool after_space = false;  // first token of the text, or whitespace right before it
    TokenKind kind = TokenKind::Symbol;
};

// A question is read up to this many characters and cut into at most this many tokens, so
// a pasted essay costs no more than a long question.
inline constexpr std::size_t kMaxQuestionChars = 2000;
inline constexpr std::size_t kMaxQuestionTokens = 400;

// Never fails; an empty or all-whitespace text gives no tokens. A byte that starts no valid
// UTF-8 sequence is read as U+FFFD.
std::vector<QuestionToken> tokenize_question(std::string_view text);

// The first n characters (code points) of the text, or all of it when shorter; invalid
// UTF-8 bytes become U+FFFD, as the tokenizer reads them.
std::string take_query_chars(std::string_view text, std::size_t n);

}  // namespace qn
