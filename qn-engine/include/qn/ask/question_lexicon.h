// The fixed word tables that tell which words of a question carry content, and the readers of
// the phrase a question asks with. Every comparison is exact, on a word's lower-case text.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_classes.h"

namespace qn {

bool word_in(std::span<const std::string_view> table, std::string_view word);
bool is_data_set_noun(std::string_view word);

// A word of prose that changes nothing ("point", "value", "distribution"), with no class that
// changes a result, says an order or an axis, or asks ("after", "total", "each", "given").
bool changes_nothing(std::string_view word);

// The words of the Word tokens in order: each lower-case text cut at "-", each non-empty
// piece without apostrophes.
std::vector<std::string> question_words(std::span<const QuestionToken> tokens);
// A flag's value as a question writes it: yes, no, true or false.
inline bool is_flag_word(std::string_view w) { return has_class(w, WordClass::FlagValue); }

// The words of a free text read as a question's: lower-cased, "-" and "_" read as blanks.
std::vector<std::string> phrase_words(std::string_view text);
inline std::vector<std::string> text_words(std::string_view text) { return phrase_words(text); }

struct PhraseWords {
    std::vector<std::string> phrase_words;      // at most 8
    std::vector<std::string> complement_words;  // at most 6, after "of", "in", "for", "about", "around"
    std::vector<std::size_t> complement_at;     // the token position of each complement word
    std::size_t first_at = 0;                   // the tokens [first_at, end_at) hold the phrase words
    std::size_t end_at = 0;
};

// The phrase that starts in tokens [start, min(end, size)) and its complement. A word of
// `labels` written at once before its value ("=", a number, a list, ":" and a value) ends the
// phrase after its first word, and its complement: "triplet loss anchor [0, 0]" asks for the
// triplet loss.
PhraseWords content_words(std::span<const QuestionToken> tokens, std::size_t start, std::size_t end,
                          const TermSet* labels = nullptr);

// A value written at once after the token: "=", a number, a list, or ":" and a value.
bool value_follows(std::span<const QuestionToken> tokens, std::size_t at);

struct AskedSpan {
    std::size_t start = 0;  // the last asking verb, or 0
    std::size_t end = 0;    // the first ".", "?", "!" or ";" after start, or the token count
};
AskedSpan asked_span(std::span<const QuestionToken> tokens);
inline AskedSpan asked_clause(std::span<const QuestionToken> tokens) { return asked_span(tokens); }

// Whether the token at the span's start is an asking verb.
bool starts_with_asking_verb(std::span<const QuestionToken> tokens, const AskedSpan& span);

// The phrase that names the asked quantity; empty when a question opens with a word such as
// "is" or "verify" and no asking verb follows.
std::vector<std::string> asked_words(std::span<const QuestionToken> tokens);
// The asked phrase whose phrase words asked_words gives, with its complement and place.
PhraseWords asked_phrase_words(std::span<const QuestionToken> tokens, const TermSet* labels = nullptr);

}  // namespace qn
