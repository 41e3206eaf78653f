/*
 * Builds three JSON texts, each closed by a newline, from model sources that are already read and
 * checked; no file is written here. Each builder copies what it needs out of the const sources
 * into a fresh document. The distribution goes through the capabilities by id and sorts its keys,
 * while the manifest and the catalog keep the order of the sources and share the helpers for
 * topics and model texts. Required members are taken without a test, so the sources must have come
 * through read_model_sources first.
 */
#include "documents.h"

#include <algorithm>

namespace qn::model_data {

namespace {

// Topics with the capabilities written so far; a topic without any is left out, so no reader
// ever meets an empty topic.
template <class PerCapability>
Json topics(const ModelSources& sources, PerCapability entry) {
    Json out = Json::array();
    const std::string* current = nullptr;
    for (const CapabilitySource& cap : sources.capabilities) {
        // Grouping compares neighbours, so the capabilities of one topic must stand together:
        // topics A, A, B give two entries, but A, B, A would give three. read_model_sources keeps
        // them together by walking model.json topic by topic.
        if (!current || *current != cap.topic) {
            out.push_back(Json::object({{"name", cap.topic}, {"caps", Json::array()}}));
            current = &cap.topic;
        }
        out.items().back().find("caps")->push_back(entry(cap));
    }
    return out;
}

// A CapData record with its members in the manifest's order; the optional ones only when given.
Json cap_data(const Json& m) {
    Json out = Json::object();
    for (const char* key : {"name", "kind", "purpose", "eq", "conditions", "outputs", "question", "math", "cond_math",
                            "example", "target"})
        if (const Json* v = m.find(key)) out.set(key, *v);
    return out;
}

// The texts both the manifest and the catalog give of the model, after its id.
void add_model_texts(Json& doc, const Json& model) {
    for (const char* key : {"display", "field", "summary", "version"}) doc.set(key, model[key]);
}

std::string document_text(const Json& doc) { return doc.to_string() + "\n"; }

}  // namespace

std::string model_distribution_text(const ModelSources& sources) {
    const Json& model = sources.model;
    std::vector<const CapabilitySource*> by_key;
    for (const CapabilitySource& cap : sources.capabilities) by_key.push_back(&cap);
    // Pointers are sorted rather than the records, so the sources keep the topic order the other
    // two documents rely on. Ids are unique, so no ties are left for the unstable std::sort to
    // order at will.
    std::sort(by_key.begin(), by_key.end(), [](auto* a, auto* b) { return a->id < b->id; });

    Json procedures = Json::array(), forms = Json::array();
    for (const CapabilitySource* cap : by_key) {
        procedures.push_back(cap->doc["procedure"]);
        for (const Json& source : cap->doc["forms"].items()) {
            Json form = source;
            // Only an answered question names the capability that answers it.
            if (form["outcome"].as_string() == "SOLVED") form.set("key", cap->id);
            forms.push_back(std::move(form));
        }
    }
    Json doc = Json::object({
        {"distribution", model["distribution"]},
        {"forms", std::move(forms)},
        {"kinds", model["kinds"]},
        {"labels", model["labels"]},
        {"model", model["id"]},
        {"procedures", std::move(procedures)},
        {"relations", Json::array()},
        {"skipped", Json::array()},
        {"terms", model["terms"]},
        {"version", model["version"]},
    });
    return document_text(sorted_keys(doc));
}

std::string model_manifest_text(const ModelSources& sources) {
    const Json& model = sources.model;
    Json caps = Json::object(), explain = Json::object();
    for (const CapabilitySource& cap : sources.capabilities) {
        caps.set(cap.id, cap_data(cap.doc["manifest"]));
        // Explanations are optional; a capability without one gets no entry here instead of an
        // empty one.
        if (const Json* e = cap.doc.find("explain"))
            explain.set(cap.id, Json::object({{"short", (*e)["short"]}, {"standard", (*e)["standard"]}}));
    }
    Json doc = Json::object({{"id", model["id"]}, {"dist", model["distribution"]}});
    add_model_texts(doc, model);
    doc.set("topics", topics(sources, [](const CapabilitySource& cap) { return Json(cap.id); }));
    doc.set("caps", std::move(caps));
    doc.set("explain", std::move(explain));
    return document_text(doc);
}

std::string catalog_text(const ModelSources& sources) {
    const Json& model = sources.model;
    // One catalog entry is a bare array of id, name and kind, without keys, so the order of the
    // three is the format.
    auto triple = [](const CapabilitySource& cap) {
        return Json::array({cap.id, cap.doc["procedure"]["name"], cap.doc["manifest"]["kind"]});
    };
    Json record = Json::object({{"id", model["id"]}});
    add_model_texts(record, model);
    record.set("topics", topics(sources, triple));
    return document_text(Json::array({std::move(record)}));
}

}  // namespace qn::model_data
