// The question entry: a question in words becomes one reply. Documented questions are tried
// first; otherwise the capabilities the question's words find each read it, and the readings
// decide: compute one, ask to choose, or give up. Its passes: qn-engine/src/ask/README.md.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/capability_reading.h"
#include "qn/ask/capability_search.h"
#include "qn/ask/form_reader.h"
#include "qn/ask/search_index.h"
#include "qn/ask/tokenizer.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn {

// Never fails: every rejection is a reply with its outcome and message. The pack is the model
// record, with its native compute function, since a clean reading is computed.
Json ask(const ModelPack& pack, std::string_view question);

// The distinct search terms of the word tokens, in order, stop words left out, at most 60.
std::vector<std::string> query_terms(std::span<const QuestionToken> tokens);

// A documented question that the question is worded like, and the values it read.
struct DocumentedMatch {
    const FormReader* reader = nullptr;
    InputPairs values;
};

// The reply when at least one documented question matched: its capability computed when all
// the matches read one capability the same way; otherwise a plain reply.
Json answer_from_forms(const ModelPack& pack, std::span<const DocumentedMatch> matches,
                       std::span<const QuestionToken> tokens);

// How many of the leading candidates are bound: at most 12, and none scoring below 0.3 times
// the best.
std::size_t candidates_to_bind(std::span<const ScoredEntry> candidates);

// The reply chosen among the readings, already ranked and noted; `notes` are the formula
// pass's, shown when nothing reads the question. Without a clean reading, the best one that took
// a required input or whose capability's name, keyword or output name the question writes is
// shown; with none such the question is out of scope.
Json answer_from_readings(const ModelPack& pack, const SearchIndex& index, std::span<const ScoredEntry> candidates,
                          const std::vector<CapabilityReading>& readings, std::span<const std::string> notes,
                          std::span<const QuestionToken> tokens = {});

}  // namespace qn
