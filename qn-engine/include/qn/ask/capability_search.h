// The search box: the capabilities that best match a typed query, best first. Query words
// are matched against the index's vocabulary, so that a word still being typed, a plural
// or a near miss still finds its capability.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/search_index.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn {

// A vocabulary word that a query word may stand for, and how surely.
struct TermExpansion {
    std::string term;
    float weight = 0;  // 1.0 the word itself, 0.85 or 0.7 a longer word it begins, 0.65 or 0.5 a near miss
};

// One query word: its expansions by weight descending, then term ascending, at most 40.
using QueryTerm = std::vector<TermExpansion>;

struct ScoredEntry {
    std::uint32_t entry = 0;  // position in the index's entries
    float score = 0;
};

// The expansions of a (normalised) term over the sorted vocabulary. `typing` tells that the
// term is the last word and still being typed, which lets it stand for longer words.
QueryTerm expand_term(std::span<const std::string> vocabulary, std::string_view term, bool typing);

// The entries with a positive score, best first (equal scores by key).
std::vector<ScoredEntry> score_capabilities(const SearchIndex& index, std::span<const QueryTerm> query);

// At most `limit` results, best first, each {"key", "name", "kind", "topic", "score",
// "snippet"}. An empty or wordless query gives none.
std::vector<Json> search_capabilities(const SearchIndex& index, std::string_view query, std::size_t limit);
// The same over the shared index of the pack.
std::vector<Json> search_capabilities(const ModelPack& pack, std::string_view query, std::size_t limit);

}  // namespace qn
