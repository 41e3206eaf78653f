/*
 * Parses model manifests from JSON and hands out pointers to their capability and explanation
 * data. read_manifest builds one ModelManifest through the nested read functions, which all share
 * one RecordReader and its position in the text. model_manifest looks up the registry entry, reads
 * its text on first use and keeps the result in a slot of its own. cap_data and capability_explain
 * then search that kept manifest by key.
 */
#include "data/manifest.h"

#include <array>
#include <memory>
#include <mutex>

#include "data/record_reader.h"
#include "dsml/model.h"
#include "qn/embedded/model_manifest.h"

namespace desk {

namespace {

// A null is consumed and gives nothing, the same result as leaving the field out of the record.
std::optional<std::string> optional_string(RecordReader& r) {
    if (r.null()) return std::nullopt;
    return r.string();
}

// The null test has to come first, because any() accepts a null as a value and the optional would
// then be filled.
std::optional<qn::Json> optional_json(RecordReader& r) {
    if (r.null()) return std::nullopt;
    return r.any();
}

Output read_output(RecordReader& r) {
    Output o;
    r.record("Output",
             {{"symbol", false, [&](RecordReader& x) { o.symbol = x.string(); }},
              {"meaning", false, [&](RecordReader& x) { o.meaning = x.string(); }},
              {"unit", false, [&](RecordReader& x) { o.unit = x.string(); }}},
             0);
    return o;
}

CapData read_cap_data(RecordReader& r) {
    CapData c;
    // Only the name is required, and as an array the record may end after its first element.
    // Fields that are not given keep their empty defaults.
    r.record("CapData",
             {{"name", true, [&](RecordReader& x) { c.name = x.string(); }},
              {"kind", false, [&](RecordReader& x) { c.kind = x.string(); }},
              {"purpose", false, [&](RecordReader& x) { c.purpose = x.string(); }},
              {"eq", false,
               [&](RecordReader& x) {
                   x.sequence([&](RecordReader& y) {
                       EqRun run;
                       // A run is an array of exactly two elements: ["2", 1] is a superscript 2.
                       // The style is checked only to fit in 0..255.
                       y.tuple(2, [&](RecordReader& z, std::size_t k) {
                           if (k == 0) run.text = z.string();
                           else run.style = z.u8();
                       });
                       c.eq.push_back(std::move(run));
                   });
               }},
              {"math", false, [&](RecordReader& x) { c.math = optional_json(x); }},
              {"conditions", false,
               [&](RecordReader& x) { x.sequence([&](RecordReader& y) { c.conditions.push_back(y.any()); }); }},
              {"cond_math", false,
               [&](RecordReader& x) {
                   // A null still adds an entry, an empty one, so the later entries keep their
                   // positions.
                   x.sequence([&](RecordReader& y) { c.cond_math.push_back(optional_json(y)); });
               }},
              {"outputs", false,
               [&](RecordReader& x) { x.sequence([&](RecordReader& y) { c.outputs.push_back(read_output(y)); }); }},
              {"question", false, [&](RecordReader& x) { c.question = x.string(); }},
              {"target", false, [&](RecordReader& x) { c.target = optional_string(x); }},
              {"example", false,
               [&](RecordReader& x) {
                   // An input name that occurs twice keeps its last pair, since the assignment
                   // overwrites the earlier one.
                   x.map([&](RecordReader& y, std::string name) {
                       std::array<std::string, 2> pair;
                       y.string_tuple(2, pair.data());
                       c.example[std::move(name)] = {std::move(pair[0]), std::move(pair[1])};
                   });
               }}},
             1);
    return c;
}

Explain read_explain(RecordReader& r) {
    Explain e;
    r.record("Explain",
             {{"short", false, [&](RecordReader& x) { e.short_text = optional_string(x); }},
              {"standard", false, [&](RecordReader& x) { e.standard = optional_string(x); }}},
             0);
    return e;
}

std::string_view dsml_manifest_text() { return qn::embedded_model_manifest(); }

// The entries hold function pointers, so neither the model nor its manifest text is fetched until
// someone calls them.
constexpr std::array<ModelEntry, 1> kRegistry{{{"data_science_ml", &dsml::model_accessor, &dsml_manifest_text}}};

// A once_flag can be neither copied nor moved, so slots have to stay where they are built; a fixed
// array suits them, a growing vector would not.
struct ManifestSlot {
    std::once_flag once;
    ModelManifest manifest;
};

// A failed read yields an empty manifest and still completes the slot's run-once call, so the text
// is not read again on later requests.
ModelManifest load_model_manifest(std::size_t position) {
    ManifestRead read = read_manifest(kRegistry[position].manifest());
    return read.manifest ? std::move(*read.manifest) : ModelManifest{};
}

}  // namespace

ManifestRead read_manifest(std::string_view text) {
    ModelManifest m;
    RecordReader reader(text);
    ManifestRead out;
    out.error = reader.run([&](RecordReader& r) {
        // As an object the record needs id, display and caps. As an array it needs all six
        // elements, those optional in an object included.
        r.record("ModelManifest",
                 {{"id", true, [&](RecordReader& x) { m.id = x.string(); }},
                  {"dist", false, [&](RecordReader& x) { m.dist = x.string(); }},
                  {"display", true, [&](RecordReader& x) { m.display = x.string(); }},
                  {"version", false, [&](RecordReader& x) { m.version = x.string(); }},
                  {"caps", true,
                   [&](RecordReader& x) {
                       x.map([&](RecordReader& y, std::string key) { m.caps[std::move(key)] = read_cap_data(y); });
                   }},
                  {"explain", false,
                   [&](RecordReader& x) {
                       x.map([&](RecordReader& y, std::string key) { m.explain[std::move(key)] = read_explain(y); });
                   }}},
                 6);
    });
    // The manifest is filled in a local and handed over only after the whole text has read, so the
    // caller gets either a complete manifest or an error.
    if (out.error.empty()) out.manifest = std::move(m);
    return out;
}

std::span<const ModelEntry> model_registry() { return kRegistry; }

const ModelEntry* find_model_entry(std::string_view model_id) {
    for (const ModelEntry& e : kRegistry)
        if (e.id == model_id) return &e;
    return nullptr;
}

const ModelManifest* model_manifest(std::string_view model_id) {
    const ModelEntry* entry = find_model_entry(model_id);
    if (!entry) return nullptr;
    // One run-once slot per entry; the list itself is made on first need.
    static std::array<ManifestSlot, kRegistry.size()> slots;
    // find_model_entry returns a pointer into kRegistry, so the difference is the entry's index,
    // and the same index picks its slot.
    std::size_t position = static_cast<std::size_t>(entry - kRegistry.data());
    ManifestSlot& slot = slots[position];
    // Threads that arrive during the first read wait for it to finish. The manifest is not written
    // after that, so it can be read without a lock and the returned pointer stays valid.
    std::call_once(slot.once, [&] { slot.manifest = load_model_manifest(position); });
    return &slot.manifest;
}

// The map is searched by std::string, hence the copy of the key. The result points into the
// manifest and is null for an unknown key.
const CapData* cap_data(const ModelManifest& manifest, std::string_view key) {
    auto it = manifest.caps.find(std::string(key));
    return it == manifest.caps.end() ? nullptr : &it->second;
}

const Explain* capability_explain(const ModelManifest& manifest, std::string_view key) {
    auto it = manifest.explain.find(std::string(key));
    return it == manifest.explain.end() ? nullptr : &it->second;
}

}  // namespace desk
