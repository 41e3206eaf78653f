// The subcommands of qn-cli. Each takes the arguments after its name and returns the exit code.
#pragma once

#include <span>
#include <string_view>

#include "qn/engine/model_pack.h"

namespace qn::cli {

// The model record: the embedded model with its native compute function, built on first use.
const ModelPack& model_pack();

int compute_command(std::span<const std::string_view> args);
int search_command(std::span<const std::string_view> args);
int ask_command(std::span<const std::string_view> args);
int figures_command(std::span<const std::string_view> args);
int formula_command(std::span<const std::string_view> args);
int examples_command(std::span<const std::string_view> args);

}  // namespace qn::cli
