// What the question entry does with the readings of one question: the negation note, which
// clean readings compete with the best one, the names shown for capability keys, and the
// QN_ASK_DEBUG trace.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/ask/capability_reading.h"
#include "qn/ask/capability_search.h"
#include "qn/ask/search_index.h"
#include "qn/ask/tokenizer.h"
#include "qn/engine/model_pack.h"

namespace qn {

// Notes on every reading the first negation or condition word of the question that none of the
// reading's bindings claimed (a flag's "no", a choice, the capability's name, an output's name).
void note_negation_words(std::span<const QuestionToken> tokens, std::vector<CapabilityReading>& readings);

// The normalised phrase words of the meaning of the output a procedure's reading asks for;
// nothing without a target, a procedure or that output, or when the phrase is empty.
std::optional<std::vector<std::string>> target_meaning_words(const SearchIndex& index, const CapabilityReading& reading);

// Steps through the clean readings after the best clean one, in rank order.
struct CompetitionState {
    const SearchIndex& index;
    const CapabilityReading& best;
    std::span<const CapabilityReading* const> rest;
    std::size_t next = 0;
};

// The next reading that competes with the best one: within a factor of 1.2, or of 2 when both
// ask for the same quantity; null when none is left.
const CapabilityReading* next_competing_reading(CompetitionState& state);

// The keys of the first n candidates, in order.
std::vector<std::string> candidate_keys(std::span<const ScoredEntry> candidates, const SearchIndex& index,
                                        std::size_t n);

// (name, "formula" or "procedure"); two empty texts for a key that names nothing.
std::pair<std::string, std::string> capability_name(const ModelPack& pack, std::string_view key);

// ["a", "b"] with the texts escaped; Some("t") or None.
std::string debug_list(std::span<const std::string> texts);
std::string debug_option(const std::optional<std::string>& text);

// The trace line of one reading, ending in a line break.
std::string ask_trace_block(const CapabilityReading& reading);
// Whether QN_ASK_DEBUG is exactly "1".
bool ask_debug_enabled();
// Writes the lines of the first 8 readings to standard error when the trace is enabled.
void write_ask_trace(std::span<const CapabilityReading> readings);
// The indented lines written under a reading's line: its claims (token, kind, owner), the
// inputs it bound, and the final check that refused it.
std::string ask_trace_details(const CapabilityReading& reading, std::span<const QuestionToken> tokens);
// The trace with each reading's details.
void write_ask_trace(std::span<const CapabilityReading> readings, std::span<const QuestionToken> tokens);

}  // namespace qn
