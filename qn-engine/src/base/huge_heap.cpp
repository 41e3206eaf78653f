#include "qn/base/huge_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace qn {

// A 500 x 500 request and its re-run touch over 100 MB of fresh heap, its lists of runtime values
// twice over. Faulted in 4 KiB pages (and missed in the TLB as such) that cost as much as the
// computation; in 2 MiB pages it costs a few percent. The heap is grown by 1 GiB of address
// space at once (memory is taken only as pages are touched), never handed back, and blocks up to
// the largest the allocator allows stay in it rather than in mappings of their own.
void heap_in_huge_pages() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr std::size_t kAhead = std::size_t(1) << 30;
        constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, int(kAhead));
        mallopt(M_TOP_PAD, int(kAhead));
        // A block larger than the top's free space makes the heap grow now, by the block and the
        // pad; its start and the heap's new end bound the region to advise.
        void* first = std::malloc(std::size_t(16) << 20);
        if (first == nullptr) return;
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(first) + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        std::free(first);
    });
}

}  // namespace qn
