// Where a place in a JSON text lies in its document, as a key path ("procedure.inputs[1].kind").
// The JSON reader reports a duplicate key by line and column; the data build names the key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qn::model_data {

// The key path of the object key whose opening quote stands at the 1-based line and column
// (columns counted in characters) of a text that reads as JSON up to that place.
std::string json_key_path_at(std::string_view text, std::size_t line, std::size_t column);

}  // namespace qn::model_data
