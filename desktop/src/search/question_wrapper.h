// A question in words handed to the engine's reader, and its reply turned into what the window
// shows: the capability that reads it with the values read, or a notice with capabilities to try.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qn/json/json.h"
#include "search/search_hits.h"

namespace desk {

struct ReadValue {
    std::string name, value, unit;
    bool operator==(const ReadValue&) const = default;
};

struct QuestionReading {
    SearchHit hit;
    std::vector<ReadValue> values;  // in the order of the reply's inputs
    std::vector<SearchHit> alternatives;
    std::string outcome, message;
    std::vector<std::string> needs;
    std::optional<std::string> target;
    bool answered = false;
};

struct UnreadQuestion {
    std::string message;  // never empty
    std::vector<SearchHit> hits;
};

using AskOutcome = std::variant<QuestionReading, UnreadQuestion>;

inline constexpr std::string_view kBlankQuestionMessage = "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view kUnreadMessage =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// Never fails: every reply becomes one of the two records.
AskOutcome ask_question(std::string_view question);

// The reply of the reader for the question (already trimmed, not blank) as the window reads it.
AskOutcome outcome_of_reply(const qn::Json& reply, std::string_view question);

// One input value of a reply written for the reader: number and unit apart where a string has both.
ReadValue read_value(std::string_view name, const qn::Json& value);

}  // namespace desk
