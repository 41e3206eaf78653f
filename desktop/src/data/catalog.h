// The embedded catalog of models, read once and kept for the one model this program computes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

inline constexpr std::string_view kModelId = "data_science_ml";

// id, label, kind ("procedure" or "formula").
using CapabilityTriple = std::array<std::string, 3>;

struct IndexTopic {
    std::string name;
    std::vector<CapabilityTriple> caps;
};

struct IndexModel {
    std::string id, display, field, summary, version;
    std::vector<IndexTopic> topics;

    std::size_t capability_count() const;
};

using CatalogIndex = std::vector<IndexModel>;

// The records of kModelId in a catalog text, or the reader's error with its line and column.
struct CatalogRead {
    CatalogIndex index;
    std::string error;  // empty on success
};
CatalogRead read_catalog(std::string_view text);

// The index of a catalog text that must read: one that does not stops the program with
// "the bundled index is valid: ...".
CatalogIndex load_catalog_index(std::string_view text);

// The process's index, read from the embedded catalog on first use. A catalog that does not
// read is a defect of the build: the program stops with "the bundled index is valid: ...".
const CatalogIndex& catalog_index();

const IndexModel* find_index_model(const CatalogIndex& index, std::string_view model_id);
std::optional<std::string> capability_label(const CatalogIndex& index, std::string_view model_id,
                                            std::string_view key);
std::optional<std::string> capability_topic(const CatalogIndex& index, std::string_view model_id,
                                            std::string_view key);
std::size_t capability_count(const CatalogIndex& index);

}  // namespace desk
