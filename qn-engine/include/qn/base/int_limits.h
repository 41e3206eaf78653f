// The size limit of exact integers, shared by the runtime's arithmetic and the symbolic
// layer's exact powers.
#pragma once

#include <cstdint>

namespace qn {

// Exact integer products and powers stop here: a single operation stays bounded in time
// and memory, and GMP never meets a size it would abort on.
inline constexpr std::uint64_t kMaxIntBits = 4194304;  // 2^22

}  // namespace qn
