/*
 * Runs the capability search and turns its JSON results into labelled, sorted hits. A query is
 * trimmed, looked up in a cache of one entry, and on a miss sent to the engine, whose answer
 * replaces that entry. The cache sits behind a mutex and the call counter is atomic.
 */
#include "search/search_hits.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>

#include "data/catalog.h"
#include "dsml/model.h"
#include "qn/ask/capability_search.h"
#include "qn/unicode/unicode.h"

namespace desk {

namespace {

struct CacheEntry {
    std::string query;
    std::size_t limit = 0;
    std::vector<SearchHit> hits;
};

struct SearchCache {
    std::mutex mutex;
    std::optional<CacheEntry> entry;
};

SearchCache& search_cache() {
    static SearchCache cache;
    return cache;
}

std::atomic<std::size_t> g_engine_calls{0};

// Anything but a finite number that fills the whole text scores 0; a NaN would break the ordering
// sort_search_hits relies on.
float score_of(const qn::Json& v) {
    auto text = v.number_text();
    if (!text) return 0;
    double d = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), d);
    if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(d)) return 0;
    return static_cast<float>(d);
}

}  // namespace

void sort_search_hits(std::vector<SearchHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.model_id != b.model_id) return a.model_id < b.model_id;
        return a.key < b.key;
    });
}

// model_id is kept as a view, so its text must outlive the hit; the other texts are copied. A
// catalog label replaces the given name and topic together, leaving the topic empty if the catalog
// has none.
SearchHit make_search_hit(std::string_view model_id, std::string_view key, std::string_view name, float score,
                          std::string_view topic) {
    SearchHit hit;
    hit.key = std::string(key);
    hit.model_id = model_id;
    hit.score = score;
    hit.label = name.empty() ? std::string(key) : std::string(name);
    hit.topic = std::string(topic);
    hit.model_display = std::string(model_id);
    const CatalogIndex& index = catalog_index();
    if (const IndexModel* model = find_index_model(index, model_id)) hit.model_display = model->display;
    if (auto label = capability_label(index, model_id, key)) {
        hit.label = std::move(*label);
        hit.topic = capability_topic(index, model_id, key).value_or("");
    }
    return hit;
}

std::vector<SearchHit> search_hits(std::string_view query, std::size_t limit) {
    const std::string_view q = qn::unicode::trim_white_space(query, true, false);
    if (q.empty()) return {};
    SearchCache& cache = search_cache();
    {
        std::lock_guard lock(cache.mutex);
        // The limit must match too, since a list cut to 6 cannot serve a request for 20.
        if (cache.entry && cache.entry->query == q && cache.entry->limit == limit) return cache.entry->hits;
    }
    const qn::ModelPack& pack = dsml::model_accessor();
    // The engine runs outside the lock, so two threads may both miss and both count; the last to
    // finish fills the cache.
    ++g_engine_calls;
    std::vector<SearchHit> hits;
    for (const qn::Json& r : qn::search_capabilities(pack, q, limit)) {
        auto key = r["key"].as_string();
        if (!key) continue;
        hits.push_back(make_search_hit(kModelId, *key, r["name"].as_string().value_or(""), score_of(r["score"]),
                                       r["topic"].as_string().value_or("")));
    }
    sort_search_hits(hits);
    // Cutting after the sort drops the lowest-ranked hits.
    if (hits.size() > limit) hits.resize(limit);
    std::lock_guard lock(cache.mutex);
    cache.entry = CacheEntry{std::string(q), limit, hits};
    return hits;
}

// Cache hits and blank queries are not counted, nor are searches made directly on the engine, as
// reading_score does.
std::size_t search_engine_calls() { return g_engine_calls.load(); }

}  // namespace desk
