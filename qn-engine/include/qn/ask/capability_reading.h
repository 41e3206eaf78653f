// One reading of a question by one capability: the values it placed, what is still missing,
// what it was unsure about, the output asked for, and its rank among the question's readings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qn/ask/word_claims.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/relation.h"

namespace qn {

struct CapabilityReading {
    std::string key;                    // a procedure's or a formula capability's key
    InputPairs inputs;                  // (input symbol, value), in the order the reader found them
    std::vector<std::string> needs;     // required inputs the question does not give
    std::vector<std::string> doubts;    // what was seen but not read safely; each one a reason
    std::optional<std::string> target;  // the symbol of the asked output
    std::uint64_t unread = 0;           // stated values that went to no input
    float score = 0;                    // always finite, so readings sort without NaN care
    float bonus = 0;                    // the reader's own share of the score
    WordClaims claims;                  // which binding claimed each token of the question
    // The inputs whose values no label of their own nor a names list holds, however they were
    // placed (by order, by words further off, by a role phrase further back, into a documented
    // form's slot): each exchange of two that two inputs could take is computed too, and the
    // reading is answered only when the asked output stays the same.
    std::vector<std::string> placed_in_doubt;
    // Two inputs, as the question mentions them, whose mentions stand in the other order than the
    // capability takes them ("of y_pred and y_true") or than their values ("y_true, apply then
    // y_pred: [..], [..]"): answered only when exchanging their values leaves the asked output alone.
    std::vector<std::string> mentioned_in_other_order;
    // Required inputs whose values the question writes but leaves in doubt ("the actual
    // predictions [...]"): left empty, yet the question is about them.
    std::vector<std::string> in_doubt;
    // The capability this one is told from by a word of its name the question does not say,
    // and that doubt's index in `doubts` while it stands: it goes when the other cannot read
    // the values, or gives the same value for the asked output (the two are then one answer).
    std::string told_from;
    std::optional<std::size_t> telling_doubt;
    std::string refused_by;  // the final check that refused the reading, for the trace
    std::vector<std::string> unread_words;  // the words the final check found unread, for the trace
};

// Notes the input's value as one no label of its own holds.
void note_in_doubt(CapabilityReading& r, const std::string& symbol);

// Only a clean reading is computed.
bool is_clean(const CapabilityReading& r);

// True when a comes before b: higher score first, then the smaller key by bytes.
bool reading_order(const CapabilityReading& a, const CapabilityReading& b);

// Stable, by reading_order.
void rank_readings(std::vector<CapabilityReading>& readings);

// Drops the readings whose key is none of the relations' keys; the others keep their order.
void keep_readings_of(std::vector<CapabilityReading>& readings, std::span<const Relation> formulas);

// The key of each reading, in order.
std::vector<std::string> reading_keys(std::span<const CapabilityReading> readings);

}  // namespace qn
