// Explanation templates: prose with {in:NAME}, {out:NAME}, {val:NAME} and {unit:NAME}
// placeholders, filled from a computation or not at all.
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
    std::size_t length;  // kind, colon, name and closing brace
};

// data = {"inputs": {name: {"value", "unit"}}, "outputs": {...}}. Nothing when any
// placeholder cannot be filled, so a half-filled sentence is never shown.
std::optional<std::string> render_explanation(std::string_view tmpl, const Json& data);
// s is the template text after an opening brace.
std::optional<Placeholder> parse_placeholder(std::string_view s);
// One JSON value as display text.
std::optional<std::string> explain_value_text(const Json& v);

}  // namespace qn
