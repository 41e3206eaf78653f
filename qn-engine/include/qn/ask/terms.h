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
