// Reading one question for one procedure: which written values go to which inputs, what is
// still missing, which output is asked for, and what the question says that this procedure
// does not read safely.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qn/ask/capability_reading.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/search_index.h"
#include "qn/ask/tokenizer.h"
#include "qn/engine/model_pack.h"

namespace qn {

// Never fails: what it cannot read becomes a need, an unread count or a doubt. The score is
// left at 0; the caller adds the candidate's search score to the bonus.
CapabilityReading bind_question(const SearchIndex& index, const ModelPack& pack, const Procedure& procedure,
                                std::span<const QuestionToken> tokens);
// The same with what the question asks for, read once for all its readings.
CapabilityReading bind_question(const SearchIndex& index, const ModelPack& pack, const Procedure& procedure,
                                std::span<const QuestionToken> tokens, const AskedWords& asked);

// The binder's values so far, by input symbol.
using BoundInputs = std::map<std::string, InputValue>;

// Inserts the value, giving back the one it replaces.
std::optional<InputValue> bind_value(BoundInputs& bound, const std::string& symbol, InputValue value);

// The unbound inputs, in input order, of type vector/matrix/edges; empty, number or integer;
// and choice.
std::vector<const InputSpec*> unbound_list_inputs(std::span<const InputSpec> inputs, const BoundInputs& bound);
std::vector<const InputSpec*> unbound_scalar_inputs(std::span<const InputSpec> inputs, const BoundInputs& bound);
std::vector<const InputSpec*> unbound_choice_inputs(std::span<const InputSpec> inputs, const BoundInputs& bound);

}  // namespace qn
