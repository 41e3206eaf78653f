// The format of the hand-written model sources (see resources/model/README.md): the model file
// and one file per capability. Only the shape is checked here; what must agree between
// members and files is checked by read_model_sources.
#pragma once

#include "shape.h"

namespace qn::model_data {

const Shape& model_file_shape();
const Shape& capability_file_shape();

}  // namespace qn::model_data
