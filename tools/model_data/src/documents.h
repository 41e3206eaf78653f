// The three documents the executable embeds, generated from the checked model sources:
// the model distribution (keys in alphabetical order at every level), the model manifest and
// the catalog (both compact, keys in the order their readers document).
#pragma once

#include <string>

#include "model_sources.h"

namespace qn::model_data {

std::string model_distribution_text(const ModelSources& sources);
std::string model_manifest_text(const ModelSources& sources);
std::string catalog_text(const ModelSources& sources);

}  // namespace qn::model_data
