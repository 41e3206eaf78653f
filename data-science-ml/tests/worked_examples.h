// The worked example of a capability as the tests read it from the model record.
#pragma once

#include <string_view>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace dsml::test {

// The worked example's inputs: the documented form of the first question.
inline qn::Json worked_example(const qn::ModelPack& pack, const qn::Procedure& p) {
    for (const qn::Json& form : pack.forms)
        if (form["q"].as_string() == std::string_view(p.questions.front()) && form.contains("inputs")) return form["inputs"];
    return qn::Json();
}

}  // namespace dsml::test
