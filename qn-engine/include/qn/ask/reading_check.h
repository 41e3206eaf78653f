// The last test of every reading before the readings compete: each word of the question must
// agree with the reading. The output the question names is the one answered (one output at a
// time), every number is read by one input, and every word is read: inside the run naming the
// capability or the answered output, by an input's claim, as a word that changes no result, or
// as a word of the capability's own names. A reading that fails is refused with its form open,
// the values it doubts left out, and a message quoting the first unread word.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/asked_output.h"
#include "qn/ask/capability_lexicon.h"
#include "qn/ask/capability_reading.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/search_index.h"
#include "qn/engine/model_pack.h"

namespace qn {

// The runs of a question's words that name one capability: its name whole or before its
// bracket, a keyword, a documented title.
struct CapabilityRuns {
    std::string key;
    std::vector<WordRun> runs;
    std::size_t by_name = 0;  // the first runs, that write its name whole
};

// The runs of the capability's words. A keyword that is also one of its outputs' names names
// that output instead, and a title that is one only where a title stands, first.
std::vector<WordRun> capability_runs(const CapabilityLexicon& lexicon, std::span<const RunWord> words);

// The capabilities the question names, each with its runs: found once per question, over every
// capability of the index, and shared by the checks of all readings.
std::vector<CapabilityRuns> named_capabilities(const SearchIndex& index, std::span<const RunWord> words);

// What every check reads: the question once, the capability's words, and the runs that name
// any capability.
// The check that refuses a reading of a capability the question does not name while it names
// another whole; the competition still takes such a reading as the sibling beside the named one.
inline constexpr std::string_view kOtherNamedCheck = "other capability named";

struct ReadingCheckInput {
    const SearchIndex& index;
    const Procedure& procedure;
    const CapabilityLexicon& lexicon;
    std::span<const QuestionToken> tokens;
    std::span<const RunWord> words;  // run_words of the tokens
    const AskedWords& asked;
    std::span<const CapabilityRuns> named;  // named_capabilities of the words
};

struct ReadingCheck {
    std::vector<std::string> refusals;       // each quotes the words that disagree, as written
    std::vector<std::string> doubted;        // inputs whose values the form leaves empty
    // asked_result's verdict on the results the question names, and whether the checks have
    // come to the one of "%" (before it they read the output named, from it on the one answered).
    std::optional<AskedResult> asked;
    bool percent_read = false;
    std::string stopped_by;                  // the check that refused the reading first
    std::vector<std::string> unread;         // the words no claim of the reading reads, as written
    std::vector<std::string> mentioned_in_other_order;  // "of B and A": the two inputs, as mentioned
    bool passed() const { return refusals.empty(); }
};

// Runs every check on the reading, in order.
ReadingCheck check_reading(const ReadingCheckInput& in, const CapabilityReading& reading);

// Gives the reading asked_result's output as its target, its refusals as doubts, and drops the
// doubted values; records the stopping check for the trace.
void apply_reading_check(CapabilityReading& reading, const ReadingCheck& check);

// check_reading and apply_reading_check for a reading of the procedure.
void check_and_apply(const ReadingCheckInput& in, CapabilityReading& reading);

}  // namespace qn
