#include "qn/py/pool.h"

#include <gmp.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QN_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_POOL_PASS_THROUGH 1
#endif
#endif

namespace qn::pool {

#ifdef QN_POOL_PASS_THROUGH

void* allocate(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void release(void* p, std::size_t) noexcept { std::free(p); }

#else

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kMaxPooled / kGrain;
constexpr std::uint32_t kKeepAtMost = 4096;  // a thread's list beyond this goes to the depot
constexpr std::uint32_t kBatch = 256;        // blocks moved at once between thread and depot
constexpr std::size_t kChunk = 64 * 1024;

struct Block {
    Block* next;
};

struct List {
    Block* head = nullptr;
    std::uint32_t count = 0;

    void push(Block* b) noexcept {
        b->next = head;
        head = b;
        ++count;
    }
    Block* pop() noexcept {
        Block* b = head;
        head = b->next;
        --count;
        return b;
    }
    // Moves up to n blocks to `to`.
    void move_to(List& to, std::uint32_t n) noexcept {
        while (n-- && head) to.push(pop());
    }
};

struct ThreadLists {
    List lists[kClasses];
    bool ended = false;  // the thread's lists went to the depot: use the depot directly
};

// Trivially destructible, so it stays usable while the thread's (or the program's)
// destructors still free values.
constinit thread_local ThreadLists tl_lists{};

// Blocks of threads that ended or held too many. Chunks are never returned to the system:
// their blocks circulate through the lists and the depot.
struct Depot {
    std::mutex m;
    List lists[kClasses];
};
constinit Depot depot{};

std::size_t class_of(std::size_t n) { return (n + kGrain - 1) / kGrain - 1; }

// Fills `to` from the depot, or else with a new chunk's blocks. Called with the depot locked.
void refill_locked(List& to, std::size_t c) {
    depot.lists[c].move_to(to, kBatch);
    if (to.head) return;
    const std::size_t size = (c + 1) * kGrain;
    char* chunk = static_cast<char*>(std::malloc(kChunk));
    if (!chunk) throw std::bad_alloc();
    for (std::size_t off = 0; off + size <= kChunk; off += size) to.push(reinterpret_cast<Block*>(chunk + off));
}

// At the end of a thread its blocks go to the depot.
struct Farewell {
    ~Farewell() {
        std::lock_guard<std::mutex> lock(depot.m);
        for (std::size_t c = 0; c < kClasses; ++c) tl_lists.lists[c].move_to(depot.lists[c], UINT32_MAX);
        tl_lists.ended = true;
    }
};

[[gnu::noinline]] void* allocate_slow(std::size_t c) {
    ThreadLists& t = tl_lists;
    if (!t.ended) {
        static thread_local Farewell farewell;  // registered on the thread's first refill
        (void)farewell;
    }
    std::lock_guard<std::mutex> lock(depot.m);
    if (t.ended) {
        List one;
        refill_locked(one, c);
        Block* b = one.pop();
        one.move_to(depot.lists[c], UINT32_MAX);
        return b;
    }
    refill_locked(t.lists[c], c);
    return t.lists[c].pop();
}

[[gnu::noinline]] void release_slow(Block* b, std::size_t c) noexcept {
    ThreadLists& t = tl_lists;
    std::lock_guard<std::mutex> lock(depot.m);
    if (t.ended) {
        depot.lists[c].push(b);
        return;
    }
    t.lists[c].push(b);
    t.lists[c].move_to(depot.lists[c], kBatch);
}

}  // namespace

void* allocate(std::size_t n) {
    if (n > kMaxPooled || n == 0) {
        void* p = std::malloc(n ? n : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    std::size_t c = class_of(n);
    List& l = tl_lists.lists[c];
    if (l.head) [[likely]] return l.pop();
    return allocate_slow(c);
}

void release(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (n > kMaxPooled || n == 0) {
        std::free(p);
        return;
    }
    std::size_t c = class_of(n);
    ThreadLists& t = tl_lists;
    List& l = t.lists[c];
    if (l.count < kKeepAtMost && !t.ended) [[likely]] {
        l.push(static_cast<Block*>(p));
        return;
    }
    release_slow(static_cast<Block*>(p), c);
}

namespace {

// GMP's limbs (two small blocks per Fraction) come from the pool as well.
void* gmp_allocate(std::size_t n) { return allocate(n); }
void gmp_free(void* p, std::size_t n) { release(p, n); }
void* gmp_reallocate(void* p, std::size_t old_size, std::size_t new_size) {
    if (old_size == new_size) return p;
    if (old_size <= kMaxPooled && new_size <= kMaxPooled && old_size && new_size &&
        class_of(old_size) == class_of(new_size))
        return p;
    if (old_size > kMaxPooled && new_size > kMaxPooled) {
        void* q = std::realloc(p, new_size);
        if (!q) throw std::bad_alloc();
        return q;
    }
    void* q = allocate(new_size);
    std::memcpy(q, p, old_size < new_size ? old_size : new_size);
    release(p, old_size);
    return q;
}

// Before any static initialiser of the program makes a GMP number: a block GMP took from
// malloc must never reach the pool's lists.
[[gnu::constructor(101)]] void install_gmp_functions() {
    mp_set_memory_functions(gmp_allocate, gmp_reallocate, gmp_free);
}

}  // namespace

#endif

}  // namespace qn::pool
