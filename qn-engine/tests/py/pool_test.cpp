#include "qn/py/pool.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace qn {
namespace {

struct Held {
    unsigned char* p;
    std::size_t n;
};

// Blocks of every pooled size, each filled with its own byte.
std::vector<Held> take(int count) {
    std::vector<Held> out;
    for (int i = 0; i < count; ++i) {
        std::size_t n = 1 + std::size_t(i * 7) % pool::kMaxPooled;
        auto* p = static_cast<unsigned char*>(pool::allocate(n));
        std::memset(p, i & 0xFF, n);
        out.push_back({p, n});
    }
    return out;
}

// No two live blocks overlap and none was written by another's owner.
void expect_intact(const std::vector<Held>& held) {
    for (std::size_t i = 0; i < held.size(); ++i)
        for (std::size_t k = 0; k < held[i].n; ++k) ASSERT_EQ(held[i].p[k], i & 0xFF) << "block " << i;
    std::vector<Held> by_address = held;
    std::sort(by_address.begin(), by_address.end(), [](const Held& a, const Held& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < by_address.size(); ++i)
        ASSERT_LE(by_address[i - 1].p + by_address[i - 1].n, by_address[i].p);
}

void give_back(const std::vector<Held>& held) {
    for (const Held& h : held) pool::release(h.p, h.n);
}

TEST(Pool, BlocksFreedOnOtherThreadsComeBackWhole) {
    struct Case {
        const char* name;
        int count;
    } cases[] = {{"a few", 100}, {"past what a thread keeps", 20000}};
    for (const auto& c : cases) {
        // Made on one thread, freed on another that then ends, reused on this one.
        std::vector<Held> made;
        std::thread([&] { made = take(c.count); }).join();
        expect_intact(made);
        std::thread([&] { give_back(made); }).join();
        std::vector<Held> again = take(c.count * 2);
        expect_intact(again);
        give_back(again);
        if (HasFatalFailure()) FAIL() << c.name;
    }
}

mpq_class term(int i) {
    mpq_class q(mpz_class(i) * 1000003, mpz_class(i + 1));
    q.canonicalize();
    return q;
}

TEST(Pool, GmpNumbersLiveAcrossThreads) {
    // GMP's limbs come from the pool: numbers made on one thread die on another.
    std::vector<mpq_class> qs;
    std::thread([&] {
        for (int i = 1; i < 3000; ++i) qs.push_back(term(i));
    }).join();
    mpq_class sum;
    std::thread([&] {
        for (auto& q : qs) sum += q;
        qs.clear();
    }).join();
    mpq_class want;
    for (int i = 1; i < 3000; ++i) want += term(i);
    EXPECT_EQ(sum, want);
}

}  // namespace
}  // namespace qn
