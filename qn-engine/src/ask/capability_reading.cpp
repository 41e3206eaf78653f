// Passes 4 and 6 (map: README.md here): the reading a binding fills, whether it is clean, and the
// ranking of a question's readings before they compete.
#include "qn/ask/capability_reading.h"

#include <algorithm>

namespace qn {

bool is_clean(const CapabilityReading& r) { return r.needs.empty() && r.unread == 0 && r.doubts.empty(); }

void note_in_doubt(CapabilityReading& r, const std::string& symbol) {
    if (std::find(r.placed_in_doubt.begin(), r.placed_in_doubt.end(), symbol) == r.placed_in_doubt.end())
        r.placed_in_doubt.push_back(symbol);
}

bool reading_order(const CapabilityReading& a, const CapabilityReading& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.key < b.key;  // std::string compares bytes, a prefix first
}

void rank_readings(std::vector<CapabilityReading>& readings) {
    std::stable_sort(readings.begin(), readings.end(), reading_order);
}

void keep_readings_of(std::vector<CapabilityReading>& readings, std::span<const Relation> formulas) {
    std::erase_if(readings, [&](const CapabilityReading& r) {
        return std::none_of(formulas.begin(), formulas.end(), [&](const Relation& f) { return f.key == r.key; });
    });
}

std::vector<std::string> reading_keys(std::span<const CapabilityReading> readings) {
    std::vector<std::string> keys;
    keys.reserve(readings.size());
    for (const CapabilityReading& r : readings) keys.push_back(r.key);
    return keys;
}

}  // namespace qn
