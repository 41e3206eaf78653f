// What the vocabulary pass reads from a question once, for every formula candidate to share:
// its words, the notes on wordings it does not read, the situations it states, the values it
// states with the words around them, and the label that names the quantity it asks for.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "qn/ask/term_vocabulary.h"
#include "qn/ask/terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/value_assignment.h"
#include "qn/engine/dimension.h"
#include "qn/engine/model_pack.h"

namespace qn {

// A number written in the question, with the unit read after it.
struct StatedValue {
    std::string text;  // "3 m/s", or "3" when no unit follows
    std::vector<TermWeight> nearby;
    Dimension dimension;  // dimensionless when no unit follows
};

// The label that names the asked quantity.
struct AskedLabel {
    std::vector<std::string> words;  // the label's phrase words
    std::string kind, role;
};

struct QuestionPass {
    std::vector<std::string> words;  // the question's words
    std::vector<std::string> notes;  // in the order made
    std::unordered_set<std::string> tags;  // the situations the question states
    std::vector<StatedValue> values;       // in question order
    std::vector<std::string> asked_words;
    TermSet asked_terms;
    std::optional<AskedLabel> label;
    std::vector<std::string> remainder;  // asked terms the label does not cover, sorted by bytes
};

// Whether the phrase's words appear as a run in `words`; an empty phrase never occurs.
bool phrase_occurs(std::span<const std::string> phrase, std::span<const std::string> words);
bool phrase_occurs(std::string_view phrase, std::span<const std::string> words);

// Reads the question through the pack's vocabularies, its labels and its quantity kinds.
// Never fails.
QuestionPass read_question_pass(std::span<const QuestionToken> tokens, const ModelPack& pack,
                                const TermVocabulary& vocabulary);

}  // namespace qn
