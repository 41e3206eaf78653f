// Explanation templates: prose with {in:NAME}, {out:NAME}, {val:NAME} and {unit:NAME}
// placeholders, filled from a computation or not at all. A yes/no value is written through its
// phrases, {in:NAME?phrase when yes|phrase when no}: "yes" or "no" alone says nothing in prose.
// A count takes the phrase of its number, {in:NAME#phrase for 1|phrase for any other}, or with
// a phrase for 0 first, {in:NAME#for 0|for 1|for any other}; "#" in a phrase stands for the
// count, "##" for its ordinal: "{out:votes#no votes|1 vote|# votes}", "every ## position".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "qn/json/json.h"

namespace qn {

enum class PlaceholderKind { In, Out, Val, Unit };

struct Placeholder {
    PlaceholderKind kind;
    std::string_view name;
    std::size_t length;  // kind, colon, name, phrases and closing brace
    // The phrases of a yes/no value; present together or not at all.
    std::optional<std::string_view> when_yes, when_no;
    // The phrases of a count, for one and for any other number; present together or not at all.
    std::optional<std::string_view> when_one, when_many;
    std::optional<std::string_view> when_zero;  // 0 takes when_many without it
};

// data = {"inputs": {name: {"value", "unit"}}, "outputs": {...}}. Nothing when any
// placeholder cannot be filled, so a half-filled sentence is never shown.
std::optional<std::string> render_explanation(std::string_view tmpl, const Json& data);
// s is the template text after an opening brace.
std::optional<Placeholder> parse_placeholder(std::string_view s);
// One JSON value as display text.
std::optional<std::string> explain_value_text(const Json& v);

}  // namespace qn
