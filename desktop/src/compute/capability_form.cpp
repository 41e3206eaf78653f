/*
 * Turns a capability key into an input form. The key is looked up among the pack's relations and
 * then its procedures; the matching builder makes one row per symbol or input, and each row is
 * prefilled from the optional display record. Only relation forms carry a target that can be
 * changed.
 */
#include "compute/capability_form.h"

#include <algorithm>

#include "data/catalog.h"
#include "dsml/model.h"

namespace desk {

namespace {

// The worked example's value and unit of one row; an empty unit means the kind's own.
void apply_example(InputRow& row, const CapData* display) {
    // Without a display record, or without an example for this name, the value stays empty and
    // only the unit is filled.
    if (display) {
        auto it = display->example.find(row.name);
        if (it != display->example.end()) {
            row.value_text = it->second.first;
            row.unit_text = it->second.second;
        }
    }
    if (row.unit_text.empty()) row.unit_text = row.kind_unit;
    // Copied after the unit fallback, so the remembered example equals what the row first shows.
    row.example_value = row.value_text;
    row.example_unit = row.unit_text;
}

CapabilityForm formula_form(const qn::ModelPack& pack, const qn::Relation& relation, const CapData* display) {
    CapabilityForm form;
    for (const qn::RelationSymbol& s : relation.symbols) {
        InputRow row;
        row.name = s.name;
        row.label = s.desc;
        // A symbol without a description is labelled by its kind, so "heat_capacity" would read
        // "heat capacity".
        if (row.label.empty()) {
            row.label = s.kind;
            std::replace(row.label.begin(), row.label.end(), '_', ' ');
        }
        row.kind_unit = kind_unit(pack, s.kind);
        row.widget_type = "number";
        // A symbol with a default may be left blank.
        row.required = !s.default_.has_value();
        apply_example(row, display);
        form.rows.push_back(std::move(row));
    }
    // The display record's target counts only if the relation has that symbol; otherwise the
    // relation's left-hand side is solved for. A record naming "x" for a relation over F, m and a
    // with left side F gives F.
    if (display && display->target && relation.symbol(*display->target)) form.target = display->target;
    else form.target = relation.lhs;
    form.default_target = form.target;
    form.target_choosable = true;
    return form;
}

CapabilityForm procedure_form(const qn::ModelPack& pack, const qn::Procedure& procedure, const CapData* display) {
    CapabilityForm form;
    for (const qn::InputSpec& spec : procedure.inputs) {
        InputRow row;
        row.name = spec.symbol;
        row.label = spec.meaning;
        row.kind_unit = kind_unit(pack, spec.kind);
        // An input that declares no type is edited as a number.
        row.widget_type = spec.type_text.empty() ? "number" : spec.type_text;
        row.choices = spec.choices;
        row.required = spec.required;
        apply_example(row, display);
        form.rows.push_back(std::move(row));
    }
    return form;
}

}  // namespace

std::string kind_unit(const qn::ModelPack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    return it == pack.kinds.end() ? std::string() : it->second.unit;
}

std::optional<CapabilityForm> build_form(const qn::ModelPack& pack, const CapData* display, std::string_view key) {
    std::optional<CapabilityForm> form;
    // Relations are tried first, so a key present in both lists gives the formula form.
    if (const qn::Relation* r = qn::find_procedure(pack.relations, key)) form = formula_form(pack, *r, display);
    else if (const qn::Procedure* p = qn::find_procedure(pack.procedures, key)) form = procedure_form(pack, *p, display);
    else return std::nullopt;
    form->key = std::string(key);
    form->model_id = kModelId;
    return form;
}

std::optional<CapabilityForm> build_capability_form(std::string_view key) {
    const qn::ModelPack& pack = dsml::model_accessor();
    const ModelManifest* manifest = model_manifest(kModelId);
    return build_form(pack, manifest ? cap_data(*manifest, key) : nullptr, key);
}

}  // namespace desk
