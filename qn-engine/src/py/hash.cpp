/*
 * Gives equal numbers of different kinds the same hash, and keeps an open-addressing table of such
 * hashes for a sequence of keys. value_hash picks the rule by kind: real numbers go through
 * float_hash, tuples come back to it item by item, and an empty result means the value has no
 * hash. KeyIndex keeps the hashes in insertion order and fills its slots with positions in that
 * order. Different values can share a hash, so a matching slot is only a candidate. The first key
 * without a hash turns usable off, and add records nothing from then on.
 */
#include "qn/py/hash.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace qn {

namespace {

constexpr int kBits = 61;
constexpr std::uint64_t kModulus = (std::uint64_t(1) << kBits) - 1;
constexpr std::int64_t kInfHash = 314159;

// Python's last step: -1 is reserved.
std::int64_t no_minus_one(std::int64_t h) { return h == -1 ? -2 : h; }

std::optional<std::int64_t> tuple_hash(const TupleObj& t) {
    // Python's tuple hash (xxHash's rounds over the item hashes).
    constexpr std::uint64_t p1 = 11400714785074694791ULL, p2 = 14029467366897019727ULL, p5 = 2870177450012600261ULL;
    std::uint64_t acc = p5;
    for (const PyValue& item : t.items) {
        auto h = value_hash(item);
        // One item without a hash leaves the whole tuple without one.
        if (!h) return std::nullopt;
        acc += std::uint64_t(*h) * p2;
        acc = (acc << 31) | (acc >> 33);
        acc *= p1;
    }
    acc += t.items.size() ^ (p5 ^ 3527539UL);
    return no_minus_one(std::int64_t(acc));
}

}  // namespace

std::int64_t float_hash(double x) {
    if (std::isnan(x)) return 0;
    if (std::isinf(x)) return x > 0 ? kInfHash : -kInfHash;
    // |x| = m * 2^e exactly with m a 53-bit integer; 2^61 = 1 modulo 2^61 - 1, so the
    // product is m rotated left by e modulo 61 within 61 bits.
    int e = 0;
    double frac = std::frexp(std::fabs(x), &e);
    std::uint64_t m = std::uint64_t(std::ldexp(frac, 53));
    e -= 53;
    int k = ((e % kBits) + kBits) % kBits;
    // Bits that the left shift pushes past bit 60 come back at the bottom through the right shift.
    // For x = 1.0, m = 2^52 and e = -52, so k = 9 and h = 2^52 >> 52 = 1.
    std::uint64_t h = k == 0 ? m : (((m << k) & kModulus) | (m >> (kBits - k)));
    if (h >= kModulus) h -= kModulus;
    std::int64_t s = std::int64_t(h);
    return no_minus_one(x < 0 ? -s : s);
}

std::optional<std::int64_t> value_hash(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: return 0x5F3759DF;
        case Kind::Bool:
        case Kind::Int: return float_hash(double(v.int_value()));
        case Kind::Float: return float_hash(v.float_value());
        case Kind::BigInt: return float_hash(bigint_to_double(v.big()));
        case Kind::Fraction: return float_hash(rational_to_double(v.frac().get_num(), v.frac().get_den()));
        case Kind::Complex: {
            // An imaginary part of zero hashes as the real part, as the complex == the real.
            std::uint64_t h = std::uint64_t(float_hash(v.real())) + 1000003ULL * std::uint64_t(float_hash(v.imag()));
            return no_minus_one(std::int64_t(h));
        }
        case Kind::Str: return no_minus_one(std::int64_t(std::hash<std::string_view>{}(v.text())));
        case Kind::Tuple: return tuple_hash(v.tuple());
        default: return std::nullopt;
    }
}

KeyIndexSlot::~KeyIndexSlot() { delete index; }

void KeyIndex::add(const PyValue& key) {
    auto h = value_hash(key);
    if (!h) usable = false;
    if (usable) add_hashed(*h);
}

void KeyIndex::add_hashed(std::int64_t h) {
    std::size_t i = hashes.size();
    hashes.push_back(h);
    // The new hash is already in hashes, so grow places it too and the insertion below must be
    // skipped. At least half the slots stay empty, which guarantees that the probe loops end.
    if (hashes.size() * 2 > slots.size()) {
        grow();
        return;
    }
    std::size_t s = home(h);
    while (slots[s] != 0) s = (s + 1) & (slots.size() - 1);
    // Positions are stored plus one because 0 marks an empty slot.
    slots[s] = std::uint32_t(i + 1);
}

void KeyIndex::grow() {
    // The size stays a power of two, as the probe's mask requires. The ninth hash finds 18 > 16
    // and takes the table from 16 to 64 slots.
    std::size_t n = 16;
    while (n < hashes.size() * 4) n *= 2;
    slots.assign(n, 0);
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        std::size_t s = home(hashes[i]);
        while (slots[s] != 0) s = (s + 1) & (slots.size() - 1);
        slots[s] = std::uint32_t(i + 1);
    }
}

}  // namespace qn
