// The rule for an input's or output's meaning, and the meanings written before it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qn::model_data {

// What breaks the rule in a meaning (a range, or a formula sign), or nothing. The figures and
// the question reader take a meaning's words as the value's name: a person's words, never
// what the declaration or the formula already says.
std::optional<std::string> meaning_problem(std::string_view meaning);

// A meaning as written before the rule, kept as it is: the input or output `symbol` of
// `capability` whose meaning is `meaning`, word for word.
struct FrozenMeaning {
    std::string_view capability, symbol, meaning;
};

// The frozen list (meanings_before_the_rule.cpp): it only shrinks.
std::span<const FrozenMeaning> meanings_before_the_rule();

}  // namespace qn::model_data
