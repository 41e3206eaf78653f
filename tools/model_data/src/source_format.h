// The format of the hand-written model sources (see resources/model/README.md): the model file
// and one file per capability. Only the shape is checked here; what must agree between
// members and files is checked by read_model_sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shape.h"

namespace qn::model_data {

const Shape& model_file_shape();
const Shape& capability_file_shape();

// The first word of a name that ranks ("best", "min"; ranks joined, "min-max", name a method).
std::optional<std::string> ranking_in_name(std::string_view name);

}  // namespace qn::model_data
