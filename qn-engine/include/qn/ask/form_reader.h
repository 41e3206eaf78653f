// Documented questions prepared for reading. The model documents each capability with
// questions as a user types them; a reader knows which of a question's tokens are fixed
// wording and which are values a user may change (slots), so that any question worded like
// the documented one, with other values, reads into the same capability.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qn/ask/tokenizer.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn {

// How the value at a slot is written, and so how it is read back.
struct PlainNumber {
    bool whole = false;  // the form's number fits a 64-bit integer
    bool operator==(const PlainNumber&) const = default;
};
struct Percent {  // a number followed by "%": the value is the number / 100
    bool operator==(const Percent&) const = default;
};
struct QuantityText {  // a number and its unit, handed on as text («5 kg»)
    std::string unit;     // may be empty
    bool negated = false;
    bool operator==(const QuantityText&) const = default;
};
struct NumberWithUnit {  // a number and its unit; the form's value is in base units
    std::string unit;
    bool operator==(const NumberWithUnit&) const = default;
};
struct ListElement {  // one number inside a list
    std::size_t index = 0;
    bool whole = false;
    bool operator==(const ListElement&) const = default;
};
struct WholeList {  // the form's value is a JSON array
    bool operator==(const WholeList&) const = default;
};
struct ListText {  // the form's value is the list written as a string
    bool bracketed = false;  // the form's text began with "["
    bool operator==(const ListText&) const = default;
};
using SlotKind = std::variant<PlainNumber, Percent, QuantityText, NumberWithUnit, ListElement, WholeList, ListText>;

struct FormSlot {
    std::size_t position = 0;  // the value token in the reader's tokens
    SlotKind kind;
};

// A form input is either fixed (the form's JSON value; an {"si": x} object already replaced
// by x) or read from a slot of the question.
using FormInput = std::variant<Json, FormSlot>;

struct FormReader {
    std::vector<QuestionToken> tokens;       // the form's question, trimmed
    std::vector<std::uint8_t> unit_mask;     // 1 for the unit tokens after a slot: repeated exactly
    std::string outcome;
    std::string key;                         // empty unless the outcome is "SOLVED"
    std::vector<std::pair<std::string, FormInput>> inputs;  // in the form's order
    std::optional<std::string> target;
};

// The tokens [start, end) that remain once polite or imperative openings ("please", "what
// is", "tell me", ...) and final ".", "?", "!" are cut off. An opening never takes the last token.
std::pair<std::size_t, std::size_t> trim_question(std::span<const QuestionToken> tokens);

// Tokenizes a question and keeps the tokens trim_question leaves.
std::vector<QuestionToken> trimmed_question_tokens(std::string_view question);

// Nothing when the form cannot be read: no "q" text, a "SOLVED" form without a key or an
// "inputs" object, or an object-valued fixed input without a numeric "si" member.
std::optional<FormReader> build_form_reader(const Json& form, const ModelPack& pack);

}  // namespace qn
