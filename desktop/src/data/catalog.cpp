/*
 * Reads the catalog's JSON text into models, topics and capability triples, and answers lookups by
 * model id and capability key. read_catalog drives a RecordReader through read_model and
 * read_topic and keeps the models whose id is kModelId. load_catalog_index turns a read error into
 * a program stop, and catalog_index does that load once for the process. The lookups take an index
 * as an argument, so they work on any index a caller has read.
 */
#include "data/catalog.h"

#include <utility>

#include "data/record_reader.h"
#include "qn/base/fault.h"
#include "qn/embedded/catalog.h"

namespace desk {

namespace {

IndexTopic read_topic(RecordReader& r) {
    IndexTopic t;
    // A record may also come as an array, whose elements are matched to this list by position, so
    // the order of the fields matters. The closing 2 makes both elements necessary in that form.
    r.record("IndexTopic",
             {{"name", true, [&](RecordReader& x) { t.name = x.string(); }},
              {"caps", true,
               [&](RecordReader& x) {
                   x.sequence([&](RecordReader& y) {
                       CapabilityTriple c;
                       y.string_tuple(3, c.data());
                       t.caps.push_back(std::move(c));
                   });
               }}},
             2);
    return t;
}

IndexModel read_model(RecordReader& r) {
    IndexModel m;
    r.record("IndexModel",
             {{"id", true, [&](RecordReader& x) { m.id = x.string(); }},
              {"display", true, [&](RecordReader& x) { m.display = x.string(); }},
              {"field", true, [&](RecordReader& x) { m.field = x.string(); }},
              {"summary", true, [&](RecordReader& x) { m.summary = x.string(); }},
              {"version", true, [&](RecordReader& x) { m.version = x.string(); }},
              {"topics", true,
               [&](RecordReader& x) { x.sequence([&](RecordReader& y) { m.topics.push_back(read_topic(y)); }); }}},
             6);
    return m;
}

// The triple of the first capability with this key, with its topic.
std::pair<const IndexTopic*, const CapabilityTriple*> find_capability(const CatalogIndex& index,
                                                                      std::string_view model_id,
                                                                      std::string_view key) {
    // The two pointers are either both set or both null, so callers may test whichever one they
    // use. They point into the index and last no longer than it does unchanged.
    if (const IndexModel* m = find_index_model(index, model_id))
        for (const IndexTopic& t : m->topics)
            for (const CapabilityTriple& c : t.caps)
                if (c[0] == key) return {&t, &c};
    return {nullptr, nullptr};
}

}  // namespace

std::size_t IndexModel::capability_count() const {
    std::size_t n = 0;
    for (const IndexTopic& t : topics) n += t.caps.size();
    return n;
}

CatalogRead read_catalog(std::string_view text) {
    CatalogRead out;
    RecordReader reader(text);
    out.error = reader.run([&](RecordReader& r) {
        // Every record must read, but only this program's model is kept.
        r.sequence([&](RecordReader& x) {
            IndexModel m = read_model(x);
            if (m.id == kModelId) out.index.push_back(std::move(m));
        });
    });
    // An error late in the text comes after models may already have been kept. Clearing them means
    // that an error is never returned together with a partial index.
    if (!out.error.empty()) out.index.clear();
    return out;
}

CatalogIndex load_catalog_index(std::string_view text) {
    CatalogRead read = read_catalog(text);
    if (!read.error.empty()) {
        const std::string message = "the bundled index is valid: " + read.error;
        qn::internal_fault(message.c_str());
    }
    // The index is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(read.index);
}

const CatalogIndex& catalog_index() {
    // A function-local static is initialised once even when several threads arrive together, and
    // the reference stays good for the rest of the process.
    static const CatalogIndex index = load_catalog_index(qn::embedded_catalog());
    return index;
}

// The result points into the vector, so it goes stale when the index is changed or destroyed. With
// duplicate ids the first model wins.
const IndexModel* find_index_model(const CatalogIndex& index, std::string_view model_id) {
    for (const IndexModel& m : index)
        if (m.id == model_id) return &m;
    return nullptr;
}

std::optional<std::string> capability_label(const CatalogIndex& index, std::string_view model_id,
                                            std::string_view key) {
    auto [topic, cap] = find_capability(index, model_id, key);
    if (!cap) return std::nullopt;
    // Element 1 of the triple is the label; element 0 is the key that was matched.
    return (*cap)[1];
}

std::optional<std::string> capability_topic(const CatalogIndex& index, std::string_view model_id,
                                            std::string_view key) {
    auto [topic, cap] = find_capability(index, model_id, key);
    if (!topic) return std::nullopt;
    return topic->name;
}

std::size_t capability_count(const CatalogIndex& index) {
    std::size_t n = 0;
    for (const IndexModel& m : index) n += m.capability_count();
    return n;
}

}  // namespace desk
