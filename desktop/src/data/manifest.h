// The model registry and the model manifest: the display data of every capability (name,
// formula, worked example, outputs) and its explanation templates, read once on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace desk {

// One run of the plain formula; style 0 normal, 1 superscript, 2 subscript.
struct EqRun {
    std::string text;
    std::uint8_t style = 0;
};

struct Output {
    std::string symbol, meaning, unit;
};

struct CapData {
    std::string name, kind, purpose;
    std::vector<EqRun> eq;
    std::optional<qn::Json> math;
    std::vector<qn::Json> conditions;
    std::vector<std::optional<qn::Json>> cond_math;
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    // input name -> (value text, unit text)
    std::unordered_map<std::string, std::pair<std::string, std::string>> example;
};

struct Explain {
    std::optional<std::string> short_text, standard;
};

struct ModelManifest {
    std::string id, dist, display, version;
    std::unordered_map<std::string, CapData> caps;
    std::unordered_map<std::string, Explain> explain;
};

// A manifest text read, or nothing (with the reader's error, which callers discard).
struct ManifestRead {
    std::optional<ModelManifest> manifest;
    std::string error;
};
ManifestRead read_manifest(std::string_view text);

struct ModelEntry {
    std::string_view id;
    const qn::ModelPack& (*accessor)();
    std::string_view (*manifest)();
};

std::span<const ModelEntry> model_registry();
const ModelEntry* find_model_entry(std::string_view model_id);
// The entry's manifest, read on first use; a text that does not read gives the empty manifest
// without a word. Nothing for a model the registry does not hold.
const ModelManifest* model_manifest(std::string_view model_id);

const CapData* cap_data(const ModelManifest& manifest, std::string_view key);
const Explain* capability_explain(const ModelManifest& manifest, std::string_view key);

}  // namespace desk
