// Term sets that the binder and the vocabulary pass compare with a question: the terms of an
// input, of a name, of an asked phrase, and the few set operations they need.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/search_index.h"
#include "qn/ask/terms.h"
#include "qn/engine/model_pack.h"

namespace qn {

// The terms of the input's meaning, and each non-empty "_"-piece of its lower-cased symbol,
// normalised.
TermSet input_terms(const InputSpec& input);

// The same for an output: meaning terms and symbol pieces.
TermSet output_terms(const OutputSpec& output);
// The output's terms with its whole lower-cased symbol as one term.
TermSet output_naming_terms(const OutputSpec& output);
// The same without the meaning's terms: the symbol's pieces, the whole symbol and the names.
TermSet output_symbol_and_names(const OutputSpec& output);

// Whether the term is in one of the weighted fields of entries[position].
bool entry_has_term(std::span<const IndexEntry> entries, std::size_t position, std::string_view term);

// The position of the entry with this key, or nothing.
std::optional<std::size_t> entry_position(const SearchIndex& index, std::string_view key);

// Inserts the normalised pieces of the text between separators (empty ones skipped).
void add_split_terms(TermSet& set, std::string_view text, char separator);

std::size_t shared_term_count(const TermSet& a, const TermSet& b);

// A term of a that b lacks, other than "how"; which one of several is not fixed.
std::optional<std::string> first_unshared_term(const TermSet& a, const TermSet& b);

// The words of a name people use, normalised, sorted and each once, stop words left out but
// data-set nouns kept: "silhouette values" is not "silhouette".
std::vector<std::string> whole_name_terms(std::string_view phrase);

// The whole names of an output, each as its whole_name_terms: one per name, then its symbol's
// words ("_" as blanks); empty ones left out.
std::vector<std::vector<std::string>> output_whole_names(const OutputSpec& output);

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
