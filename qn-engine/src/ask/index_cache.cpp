// Pass 0, the index (map: README.md here): each model's index built on first use and shared,
// read-only, by every question and search.
#include "qn/ask/index_cache.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <tuple>

#include "qn/ask/formula_records.h"

namespace qn {

namespace {

// SipHash-1-3 over a stream of bytes (one compression round, three finalisation rounds).
class SipHasher13 {
public:
    void write(std::string_view bytes) {
        for (unsigned char b : bytes) {
            tail_ |= std::uint64_t{b} << (8 * ntail_);
            ++length_;
            if (++ntail_ == 8) {
                compress(tail_);
                tail_ = 0;
                ntail_ = 0;
            }
        }
    }
    // A text as its bytes and one 0xFF, so that ("ab", "c") and ("a", "bc") differ.
    void write_text(std::string_view text) {
        write(text);
        write("\xFF");
    }
    void write_count(std::uint64_t n) {
        char le[8];
        for (int i = 0; i < 8; ++i) le[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        write(std::string_view(le, 8));
    }
    std::uint64_t finish() {
        compress(tail_ | (length_ << 56));
        v2_ ^= 0xFF;
        for (int i = 0; i < 3; ++i) round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
    void round() {
        v0_ += v1_; v1_ = rotl(v1_, 13); v1_ ^= v0_; v0_ = rotl(v0_, 32);
        v2_ += v3_; v3_ = rotl(v3_, 16); v3_ ^= v2_;
        v0_ += v3_; v3_ = rotl(v3_, 21); v3_ ^= v0_;
        v2_ += v1_; v1_ = rotl(v1_, 17); v1_ ^= v2_; v2_ = rotl(v2_, 32);
    }
    void compress(std::uint64_t m) {
        v3_ ^= m;
        round();
        v0_ ^= m;
    }

    // The initial state with both keys zero.
    std::uint64_t v0_ = 0x736f6d6570736575ULL, v1_ = 0x646f72616e646f6dULL;
    std::uint64_t v2_ = 0x6c7967656e657261ULL, v3_ = 0x7465646279746573ULL;
    std::uint64_t tail_ = 0, length_ = 0;
    unsigned ntail_ = 0;
};

// At most this many indexes are kept; a long-lived process with one model needs one.
constexpr std::size_t kMaxCachedIndexes = 64;

struct CachedIndex {
    const ModelPack* pack;
    std::uint64_t fingerprint;
    std::shared_ptr<const SearchIndex> index;
};

struct IndexCache {
    std::mutex lock;
    std::deque<CachedIndex> indexes;  // oldest first
};

IndexCache& index_cache() {
    static IndexCache cache;
    return cache;
}

}  // namespace

std::uint64_t pack_fingerprint(const ModelPack& pack) {
    SipHasher13 h;
    h.write_text(pack.model);
    h.write_text(pack.version);
    h.write_count(pack.forms.size());
    for (const Relation& f : pack.relations) h.write_text(f.key);
    for (const Procedure& p : pack.procedures) {
        h.write_text(p.key);
        h.write_text(p.name);
        h.write_count(p.templates.size());
        h.write_count(p.inputs.size());
    }
    return h.finish();
}

std::shared_ptr<const SearchIndex> ask_index(const ModelPack& pack) {
    const std::uint64_t fingerprint = pack_fingerprint(pack);
    IndexCache& cache = index_cache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        for (const CachedIndex& c : cache.indexes)
            if (c.pack == &pack && c.fingerprint == fingerprint) return c.index;
    }
    // Built without the lock: a search on another thread must not wait for this one.
    auto index = std::make_shared<const SearchIndex>(build_search_index(pack));
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.indexes.size() >= kMaxCachedIndexes) cache.indexes.pop_front();
    cache.indexes.push_back({&pack, fingerprint, index});
    return index;
}

}  // namespace qn
