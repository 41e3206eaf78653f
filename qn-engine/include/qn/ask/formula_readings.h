// The question reader's path for formula capabilities: the quantity a label asks for, the
// stated values placed on the formula's other quantities by the words around them, the values
// a wording implies, and what is still needed or doubtful.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "qn/ask/capability_reading.h"
#include "qn/ask/capability_search.h"
#include "qn/ask/search_index.h"
#include "qn/ask/tokenizer.h"
#include "qn/engine/model_pack.h"

namespace qn {

struct FormulaPass {
    std::vector<CapabilityReading> readings;  // at most one per candidate, in candidate order
    std::vector<std::string> notes;           // on the question as a whole
};

// Only the first this many candidates are read.
inline constexpr std::size_t kMaxFormulaCandidates = 40;

// Reads the whole question for the formula capabilities among the candidates (positions in
// the index's entries with their search scores, best first); a procedure's candidate gives
// nothing. Each reading is finished: target set, score the candidate's, unread 0.
FormulaPass apply_terms(const ModelPack& pack, const SearchIndex& index, std::span<const QuestionToken> tokens,
                        std::span<const ScoredEntry> candidates);

}  // namespace qn
