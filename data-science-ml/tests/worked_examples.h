// The worked example of a capability as the tests read it from the model record.
#pragma once

#include <string_view>

#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace dsml::test {

// The worked example's inputs: the documented form of the first question.
inline qn::Json worked_example(const qn::ModelPack& pack, const qn::Procedure& p) {
    for (const qn::Json& form : pack.forms)
        if (form["q"].as_string() == std::string_view(p.questions.front()) && form.contains("inputs")) return form["inputs"];
    return qn::Json();
}

// Request inputs as the JSON entry reads them, in their order.
inline qn::InputPairs input_pairs(const qn::Json& inputs) {
    qn::InputPairs pairs;
    for (const auto& [name, value] : inputs.members()) pairs.emplace_back(name, qn::json_to_input(value));
    return pairs;
}

}  // namespace dsml::test
