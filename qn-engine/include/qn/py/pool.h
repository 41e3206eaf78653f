// Small blocks for the runtime's payloads: per-thread free lists by size class instead of
// one malloc each. A block may be freed on any thread (it joins that thread's list), and a
// thread's lists go to a shared depot when it ends, so no block is ever lost or shared.
// Under AddressSanitizer every block is a plain malloc, so the sanitizer sees each one.
#pragma once

#include <cstddef>

namespace qn::pool {

// Blocks up to this size come from the pool; larger ones from malloc.
inline constexpr std::size_t kMaxPooled = 256;

void* allocate(std::size_t n);
// n is the size given to allocate.
void release(void* p, std::size_t n) noexcept;

}  // namespace qn::pool
