// Term sets that the binder and the vocabulary pass compare with a question: the terms of an
// input, of a name, of an asked phrase, and the few set operations they need.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/question_lexicon.h"
#include "qn/ask/search_index.h"
#include "qn/ask/terms.h"
#include "qn/engine/model_pack.h"

namespace qn {

// The terms of the input's meaning and names, and each non-empty "_"-piece of its lower-cased
// symbol, normalised.
TermSet input_terms(const InputSpec& input);
// Whether a lower-cased word is the input's symbol or a name people give it ("k", "lambda").
bool input_called(const InputSpec& input, std::string_view lower);

// An output's words as a set, for telling which result a word belongs to: its names' words
// (output_names' texts, a hyphenated word whole and in pieces), its whole lower-cased symbol,
// and with_meaning its meaning's words. The meaning names nothing (output_names says what
// does), yet its words tell one result from another.
TermSet output_terms(const OutputSpec& output, bool with_meaning = true);

// A written word as terms: lower-cased text without apostrophes, normalised, and a hyphenated
// word's non-empty pieces alike.
struct WordTerms {
    struct Piece {
        std::string written;
        std::string term;
    };
    std::string written;
    std::string term;
    std::vector<Piece> pieces;  // empty unless the word holds "-"

    // The pieces, or the word itself as its one piece.
    std::vector<Piece> parts() const { return pieces.empty() ? std::vector<Piece>{Piece{written, term}} : pieces; }
};
WordTerms word_terms(std::string_view word);
// The asked phrase's words (asked_words) as terms, in order.
std::vector<WordTerms> asked_word_terms(std::span<const QuestionToken> tokens);

// What a question asks for, read once per question and handed to every rule that needs it.
struct AskedWords {
    AskedSpan span;                   // the asked clause
    PhraseWords phrase;               // the phrase that names the asked quantity, and its complement
    std::vector<WordTerms> terms;     // the phrase's words as terms, in order
    std::optional<std::string> head;  // its one term, else the last of more than one character
};
// `labels`: the model's input labels, which end the asked phrase before their values.
AskedWords read_asked_words(std::span<const QuestionToken> tokens, const TermSet* labels = nullptr);

// Whether the term is in one of the weighted fields of entries[position].
bool entry_has_term(std::span<const IndexEntry> entries, std::size_t position, std::string_view term);

// The position of the entry with this key, or nothing.
std::optional<std::size_t> entry_position(const SearchIndex& index, std::string_view key);
// The words of the procedure with the key, from the index; nothing for a formula or a key the
// index lacks.
const CapabilityLexicon* procedure_lexicon(const SearchIndex& index, std::string_view key);

// Inserts the normalised pieces of the text between separators (empty ones skipped).
void add_split_terms(TermSet& set, std::string_view text, char separator);

std::size_t shared_term_count(const TermSet& a, const TermSet& b);

// A term of a that b lacks, other than "how"; which one of several is not fixed.
std::optional<std::string> first_unshared_term(const TermSet& a, const TermSet& b);

// A word of a question as a term (split at "-" and "_", apostrophes removed, normalised), with
// the token it was written in.
struct RunWord {
    std::string term;
    std::string written;  // the piece as written, lower-cased
    std::size_t token = 0;
};

// The question's words, in order, as run words.
std::vector<RunWord> run_words(std::span<const QuestionToken> tokens);
// The word (or the piece of one) whose term is the term, as the tokens write it; the term itself
// when none is. Messages quote words so, never as normalised terms ("bias", not "bia").
std::string written_term(std::span<const QuestionToken> tokens, const std::string& term);
std::string written_term(std::string_view text, const std::string& term);
// A phrase's words as terms, split and normalised alike.
std::vector<std::string> phrase_terms(std::string_view phrase);

// A run [start, end) of the question's words that writes a phrase.
struct WordRun {
    std::size_t start = 0;
    std::size_t end = 0;
};
// Each run of consecutive words that writes the phrase, with or without "_", "-" or blanks
// between its words ("log loss", "log-loss", "logloss").
std::vector<WordRun> phrase_runs(std::span<const std::string> phrase, std::span<const RunWord> words);
// The runs that write the phrase with words that change nothing put inside it ("… linear
// regression through (PRESS)"), passed over unless the phrase holds them; each run spans them.
std::vector<WordRun> runs_passing_over(std::span<const std::string> phrase, std::span<const RunWord> words);
inline bool phrase_occurs(std::span<const std::string> phrase, std::span<const RunWord> words) {
    return !phrase_runs(phrase, words).empty();
}

// The names of an output, as phrase terms: its symbol's words, then each of its names. Its
// meaning is no name.
std::vector<std::vector<std::string>> output_names(const OutputSpec& output);

// The nouns that name a choice input beside its value: its symbol's words, and the words
// before the colon of its meaning ("distance: euclidean or manhattan"), else its last word.
std::vector<std::string> choice_nouns(const InputSpec& input);
// Whether the term is one of the nouns; "weighting" and "weighted" are the noun "weight" too.
bool is_choice_noun(const std::string& term, std::span<const std::string> nouns);

// The terms of a name without the data-set nouns.
TermSet name_words(std::string_view name);

// Inserts the normalised word unless it is a stop word or a data-set noun.
void add_content_term(TermSet& set, std::string_view word);
inline void add_asked_term(TermSet& set, std::string_view word) { add_content_term(set, word); }

// The terms of a text that have more than 2 characters, no "-" and are no data-set noun.
TermSet content_term_set(std::string_view text);

// Consumes words from the front of `words`; the first with more than 2 characters that is no
// stop word, no data-set noun and not in `excluded`, or nothing when none is left.
std::optional<std::string> next_extra_word(std::span<const std::string>& words, const TermSet& excluded);

}  // namespace qn
