// The model data_science_ml as the rest of the system sees it: its record, the parsed
// distribution with the native compute function set to the capability dispatcher.
#pragma once

#include <string_view>

#include "qn/engine/model_pack.h"
#include "qn/engine/typed_input.h"

namespace dsml {

// The model record, built on first use by whichever thread needs it first, read-only after.
const qn::ModelPack& model_accessor();

// The capability dispatcher, the model's one native compute function: finds the capability
// by its exact id, runs its procedure on the converted inputs and checks the result.
qn::NativeOutcome dispatch(std::string_view id, const qn::TypedInputs& inputs);

}  // namespace dsml
