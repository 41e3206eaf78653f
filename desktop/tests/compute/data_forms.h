// The capability's form filled with the inputs of each SOLVED form of the model's data.
#pragma once

#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "dsml/model.h"

namespace desk::test {

inline std::vector<CapabilityForm> data_forms(const CapabilityForm& form) {
    std::vector<CapabilityForm> out;
    for (const qn::Json& f : dsml::model_accessor().forms) {
        const qn::Json* key = f.find("key");
        const qn::Json* in = f.find("inputs");
        if (!key || !in || *key->as_string() != form.key) continue;
        CapabilityForm filled = form;
        for (InputRow& r : filled.rows)
            if (const qn::Json* v = in->find(r.name)) r.value_text = v->is_string() ? std::string(*v->as_string()) : v->to_string();
        out.push_back(std::move(filled));
    }
    return out;
}

}  // namespace desk::test
