// The input form of one capability: a row per declared input, prefilled with the worked example.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/manifest.h"
#include "qn/engine/model_pack.h"

namespace desk {

struct InputRow {
    std::string name;
    std::string label;
    std::string kind_unit;  // "1" is dimensionless: no unit is shown or sent
    std::string widget_type;
    std::vector<std::string> choices;
    std::string value_text;
    std::string unit_text;
    std::string example_value;
    std::string example_unit;
    bool required = true;
};

struct CapabilityForm {
    std::string key;
    std::vector<InputRow> rows;
    std::optional<std::string> target;
    std::optional<std::string> default_target;
    std::string_view model_id;
    bool target_choosable = false;
};

// The unit text of a quantity kind, or the empty text for a kind the pack does not know.
std::string kind_unit(const qn::ModelPack& pack, std::string_view kind);

// The form from a pack and a display record (which may be missing); nothing for a key that is
// neither a formula capability nor a procedure of the pack.
std::optional<CapabilityForm> build_form(const qn::ModelPack& pack, const CapData* display, std::string_view key);

// The form of this program's model, from its record and manifest.
std::optional<CapabilityForm> build_capability_form(std::string_view key);

}  // namespace desk
