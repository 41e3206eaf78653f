// The last test of every reading before the readings compete: each word of the question must
// agree with the reading. The output the question names is the one answered, every number is
// read by one input, and every content word is read by some claim or is harmless prose. A
// reading that fails is refused with its form open, the values it doubts left out.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qn/ask/capability_lexicon.h"
#include "qn/ask/capability_reading.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/search_index.h"
#include "qn/engine/model_pack.h"

namespace qn {

// What every check reads: the question once, and the capability's words.
struct ReadingCheckInput {
    const SearchIndex& index;
    const Procedure& procedure;
    const CapabilityLexicon& lexicon;
    std::span<const QuestionToken> tokens;
    std::span<const RunWord> words;  // run_words of the tokens
    const AskedWords& asked;
};

struct ReadingCheck {
    std::vector<std::string> refusals;       // each quotes the words that disagree, as written
    std::vector<std::string> doubted;        // inputs whose values the form leaves empty
    std::optional<std::string> named_output;  // the output the question names, when it is not the target
    std::string stopped_by;                  // the check that refused the reading first
    bool passed() const { return refusals.empty(); }
};

// Runs every check on the reading, in order.
ReadingCheck check_reading(const ReadingCheckInput& in, const CapabilityReading& reading);

// Gives the reading the named output as its target, its refusals as doubts, and drops the
// doubted values; records the stopping check for the trace.
void apply_reading_check(CapabilityReading& reading, const ReadingCheck& check);

// check_reading and apply_reading_check for a reading of the procedure.
void check_and_apply(const SearchIndex& index, const Procedure& procedure, const CapabilityLexicon& lexicon, std::span<const QuestionToken> tokens,
                     std::span<const RunWord> words, const AskedWords& asked, CapabilityReading& reading);

}  // namespace qn
