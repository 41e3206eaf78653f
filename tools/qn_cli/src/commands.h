// The subcommands of qn-cli. Each takes the arguments after its name and returns the exit code.
#pragma once

#include <span>
#include <string_view>

#include "qn/engine/model_pack.h"

namespace qn::cli {

// The embedded model, loaded on first use; exits with a message when it does not load.
const ModelPack& model_pack();

int search_command(std::span<const std::string_view> args);

}  // namespace qn::cli
