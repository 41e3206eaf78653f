// Search terms: the words of a text folded so that "means", "mean" and "μ", "mu" meet, less
// the words that say nothing about which capability is meant.
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qn {

using TermSet = std::unordered_set<std::string>;

// Words that never become search terms; membership is exact and case-sensitive.
inline constexpr std::string_view STOP_WORDS[] = {
    "a", "an", "the", "of", "in", "on", "at", "to", "for", "and", "or", "is", "are", "was",
    "were", "be", "been", "by", "with", "from", "as", "that", "this", "these", "those", "it",
    "its", "what", "which", "who", "whom", "find", "compute", "calculate", "determine",
    "given", "give", "using", "use", "how", "does", "do", "if", "when", "where", "there",
    "then", "than", "into", "per", "has", "have", "had", "will", "would", "can", "could",
    "should", "must", "we", "you", "your", "our", "i", "me", "my", "they", "their", "he",
    "she", "his", "her", "them", "so", "such", "each", "any", "all", "some", "about", "after",
    "before", "over", "under", "between", "through", "during", "out", "up", "down", "off",
    "not", "no", "only", "also", "very", "just", "please", "evaluate", "obtain", "get",
    "whats", "what's", "let", "suppose", "assume", "consider", "value", "result", "answer",
};
static_assert(std::size(STOP_WORDS) == 110);

bool is_stop_word(std::string_view word);

// One lower-case word folded to its term: a Greek letter to its name, a simple plural to
// the singular ("entropies" to "entropy", "means" to "mean"; "loss", "axis" stay).
std::string normalize_term(std::string_view word);

// The terms of a text in order, repeats kept: each word without apostrophes, normalised,
// unless a stop word; a hyphenated word is followed by the terms of its pieces.
std::vector<std::string> add_text_terms(std::string_view text);

// Inserts the term; true when an equal term was already there.
bool term_set_insert(TermSet& set, std::string term);

// The pieces of the text between separators, each normalised, empty pieces included
// ("a--b" at '-' gives three).
std::vector<std::string> split_terms(std::string_view text, char separator);

// The word with every "'" removed: "don't" and "dont" are one word.
std::string without_apostrophes(std::string_view word);

// Inserts every text of the list, repeats dropped.
void term_set_extend(TermSet& set, std::vector<std::string>&& texts);

}  // namespace qn
