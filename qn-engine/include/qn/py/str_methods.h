// The methods of str values (all but translate, which the method dispatcher answers).
// Positions, lengths and widths count code points, never bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "qn/py/value.h"

namespace qn {

// The method `name` of the str whose text is `text`, with positional arguments.
PyResult call_str_method(std::string_view text, std::string_view name, std::span<const PyValue> args);

// Argument i as a text (a view into the argument's payload).
Result<std::string_view> text_arg(std::span<const PyValue> args, std::size_t i);

// The part of a text between the optional start (argument 1) and end (argument 2).
struct TextWindow {
    std::string_view bytes;
    std::int64_t start = 0;  // code points of the whole text before the window
};
// No window (nothing) when end lies before start.
Result<std::optional<TextWindow>> text_window(std::string_view text, std::span<const PyValue> args);

}  // namespace qn
