// Reading the hand-written model sources: resources/model/model.json and one file per
// capability under resources/model/capabilities/. Every file is checked strictly against its
// format, and the files are checked against each other, before anything is generated.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "qn/json/json.h"
#include "qn/py/error.h"

namespace qn::model_data {

struct CapabilitySource {
    std::string id;     // the capability id, which is also the file's name without ".json"
    std::string topic;  // the name of the catalog topic that lists it
    Json doc;           // "procedure", "forms", "manifest" and optionally "explain"
};

struct ModelSources {
    Json model;  // model.json as written
    // In catalog order: topic by topic as model.json lists them, each topic's capabilities in order.
    std::vector<CapabilitySource> capabilities;
};

// The sources below `dir`, or an Other error whose message lists every problem found, one per
// line, each as "file: key.path: what is wrong" with the file relative to `dir`.
Result<ModelSources> read_model_sources(const std::filesystem::path& dir);

}  // namespace qn::model_data
