// The side panel's capability search: the engine's ranked results labelled from the catalog,
// in the search order, with the last answer kept so that an unchanged query costs a copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

struct SearchHit {
    std::string key;
    std::string label;
    std::string topic;
    std::string model_display;
    std::string_view model_id;  // constant text for the whole run
    float score = 0;
};

// At most limit hits, best first; none for a blank query (neither cache nor engine is asked).
std::vector<SearchHit> search_hits(std::string_view query, std::size_t limit);

SearchHit make_search_hit(std::string_view model_id, std::string_view key, std::string_view name, float score,
                          std::string_view topic);

// Higher score first, then model id, then key, byte by byte.
void sort_search_hits(std::vector<SearchHit>& hits);

// How many times search_hits asked the engine since the process started (the cache's witness).
std::size_t search_engine_calls();

}  // namespace desk
