// Loading the engine's test distributions and writing a request's inputs as one JSON object.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"

namespace qn::test {

inline ModelPack load_fixture(std::string_view document) {
    auto loaded = load_pack(document);
    if (!loaded) {
        ADD_FAILURE() << loaded.error();
        return {};
    }
    return std::move(loaded).value();
}

inline InputPairs inputs_of(const char* json_object) {
    InputPairs out;
    const Json doc = parse_json(json_object).value();
    for (const auto& [k, v] : doc.members()) out.emplace_back(k, json_to_input(v));
    return out;
}

}  // namespace qn::test
