// Reading a question with a documented question's reader: the wording must agree token by
// token, and each slot yields the value the question writes there.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/form_reader.h"
#include "qn/engine/compute_types.h"

namespace qn {

// The reader's inputs in its order, fixed ones from the form and slots from the question;
// nothing when the question (already trimmed) is not worded like the reader's or a slot's
// value does not read.
std::optional<InputPairs> read_with_form(const FormReader& reader, std::span<const QuestionToken> tokens);

// The tokens with each number written as a percentage ("20%", "20 percent") made one number
// token, its value the fraction: a documented question's decimal slot then reads "20%" as 0.2.
std::vector<QuestionToken> percents_as_fractions(std::span<const QuestionToken> tokens);

// What a check of a form offers to prove one slot with.
struct CheckContext {
    const std::vector<std::string>& changed;  // the inputs the check changes
    const ModelPack& pack;
    std::string_view key;
    std::span<const QuestionToken> tokens;  // the check's question, trimmed
    const Json& inputs;                     // the check's "inputs" object
    bool formula = false;
};

// True when the check changes this slot's input and reading the check's question through the
// slot alone gives back the check's value.
bool match_documented_question(std::string_view symbol, const FormSlot& slot, const CheckContext& check);

// A word that names a symbol, compared with its case: one of at most two characters ("x",
// "lr", "TP") or one in mixed case with a capital after the first character ("AdamW", "ReLU").
bool is_symbol_word(const QuestionToken& token);

}  // namespace qn
