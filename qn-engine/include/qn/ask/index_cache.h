// The process-wide cache of search indexes: the index of a pack is built on first use and
// then shared, read-only, by every search and question on every thread.
#pragma once

#include <cstdint>
#include <memory>

#include "qn/ask/search_index.h"

namespace qn {

// The index of this pack. The cache is keyed by the pack's address and its fingerprint and
// holds at most 64 indexes, oldest evicted first; it is built outside the lock, so two
// threads that miss at once both build (either index is correct) and the later one is kept.
std::shared_ptr<const SearchIndex> ask_index(const ModelPack& pack);

// SipHash-1-3 (zero keys) of the model id and version, the number of forms, the formula keys
// and each procedure's key, name, number of templates and number of inputs.
std::uint64_t pack_fingerprint(const ModelPack& pack);

}  // namespace qn
