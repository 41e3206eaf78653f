// Input coercion: one raw input value read by its declared type, or one sentence saying why not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/base/result.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/engine/typed_input.h"

namespace qn {

// Why an input could not be coerced: a message starting with the symbol, or unreadable
// (the value's shape does not fit the type at all).
struct CoerceFailure {
    std::optional<std::string> message;
};

using CoerceResult = Result<TypedInput, CoerceFailure>;

CoerceResult coerce_input(const InputSpec& spec, const InputValue& value);

// The part of a text that a message quotes (its first 60 characters), and whether more
// follows, which the message marks with "…".
std::pair<std::string_view, bool> message_excerpt(std::string_view s);
// A text as a message shows it unquoted: its excerpt, then "…" when it was cut.
std::string excerpt(std::string_view s);
// A text quoted for a message: its excerpt in quotes, then "…" when it was cut.
std::string quoted_input(std::string_view s);
// Python-like display of a value inside messages.
std::string input_display(const InputValue& v);
std::string json_display(const Json& v);
std::string input_list_display(const std::vector<InputValue>& items);
// A text as it stands, anything else as input_display shows it.
std::string input_text(const InputValue& v);
std::optional<std::vector<InputValue>> input_value_items(const InputValue& v);

// The message refusing an input that writes a number outside the floats (1e-400, 1e400), as a
// JSON number at any depth or inside a text, naming the input and what was written; nothing
// when every number it writes is a float.
std::optional<std::string> number_outside_floats(std::string_view symbol, const InputValue& v);

// A finite double (a text in the Written spelling), or the message saying why not.
Result<double, std::string> parse_number_input(const InputValue& v, std::string_view symbol);
// The pieces of a vector's text between commas, semicolons and blanks (views into text), and
// the place (from 1) of the first entry left empty between two commas or semicolons or at
// either end, 0 when none.
struct VectorPieces {
    std::vector<std::string_view> items;
    std::size_t empty_entry = 0;
};
VectorPieces split_vector_text(std::string_view text);
// The rows of a matrix's text ("[[1, 2], [3, 4]]" or "1 2; 3 4"), views into text, and the
// place (from 1) of the first blank row, 0 when none.
struct MatrixRows {
    std::vector<std::string_view> rows;
    std::size_t empty_row = 0;
};
MatrixRows split_matrix_text(std::string_view text);

}  // namespace qn
