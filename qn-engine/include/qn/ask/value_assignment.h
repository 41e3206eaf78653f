// Which stated value goes to which input: the words around a value, scored against each
// input's words, and an assignment that accepts only a pairing that clearly beats its rivals.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qn/ask/terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_claims.h"

namespace qn {

// The weights of the words before a value (the two nearest, then the earlier ones) and of the
// noun right after it ("40 false positives"); the words after that noun weigh less.
inline constexpr float kWordBeforeWeight = 1.0f;
inline constexpr float kEarlierWordWeight = 0.8f;
inline constexpr float kNounAfterWeight = 1.5f;

struct TermWeight {
    std::string term;
    float weight = 0;
};

// The terms of up to 6 words before tokens[first] and up to 3 after tokens[first + span], each
// side stopping at a clause bound (",", ".", "?", "!", ";", "and", a number or a list). The
// nearest words weigh most; the word right after the value (often its noun) most of all. Words
// the claims give to a value already read ("lr" of "lr = 0.1") are passed over.
std::vector<TermWeight> nearby_terms(std::span<const QuestionToken> tokens, std::size_t first, std::size_t span,
                                     const WordClaims* claims = nullptr);

using TermWeights = std::unordered_map<std::string, float>;

// The sum over distinct nearby terms that the set holds of weight x max(term weight, 0.5);
// a term the map lacks counts 1.0.
float context_score(std::span<const TermWeight> nearby, const TermSet& input, const TermWeights& weights);
inline float term_overlap_score(std::span<const TermWeight> nearby, const TermSet& input, const TermWeights& weights) {
    return context_score(nearby, input, weights);
}

struct MarginAssignment {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column), in the order accepted
    std::vector<std::size_t> rows;     // unassigned, ascending
    std::vector<std::size_t> columns;  // unassigned, ascending
};

using ScoreTable = std::vector<std::vector<float>>;

// Takes the best free cell above 0 and accepts it only when it beats every other cell of its
// row and of its column by the margin; otherwise the row (or the column) is set aside.
MarginAssignment assign_by_margin(const ScoreTable& table, float margin);
inline MarginAssignment assign_by_score(const ScoreTable& table, float ratio) { return assign_by_margin(table, ratio); }

}  // namespace qn
