// Hashes that agree with value_eq, and the hash index that dicts and sets use to find keys
// once they hold more than a few entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qn/py/value.h"

namespace qn {

// Python's hash of a float: its exact value modulo 2^61 - 1, with the infinities as
// +-314159 and -1 replaced by -2. NaN, equal to nothing, hashes as 0.
std::int64_t float_hash(double x);

// A hash equal for any two values that value_eq finds equal; nothing for the kinds that
// have none (lists, dicts, sets, functions, mpf and the symbolic kinds), which are looked
// up by scanning.
//
// Every real number (bool, int, big int, float, Fraction) hashes as its nearest double:
// == compares an int with a float and a number with a complex through the double, but a
// Fraction or big int with a float exactly, so only the double is common to all of them.
// For a float, and for an int or Fraction that a double holds exactly, this is Python's
// hash (hash(1) == hash(1.0) == hash(Fraction(1)) == hash(True)).
std::optional<std::int64_t> value_hash(const PyValue& v);

// Positions of the keys of one container by hash, kept until the container is next written
// to (its borrow flag's count of writes moves on).
struct KeyIndex {
    std::uint64_t writes = 0;          // the borrow flag's count when last brought up to date
    std::vector<std::int64_t> hashes;  // per indexed item, in item order
    std::vector<std::uint32_t> slots;  // open addressing: position + 1, 0 for empty
    bool usable = true;                // false once an item has no hash: lookups scan

    std::size_t size() const noexcept { return hashes.size(); }
    // Adds the next item (position size()); a key without a hash makes the index unusable.
    void add(const PyValue& key);
    void add_hashed(std::int64_t h);
    // The first position among the indexed items whose key == key, the index being
    // usable and key hashing to h; key_at(i) is the key of item i.
    template <class KeyAt>
    std::optional<std::size_t> find(const PyValue& key, std::int64_t h, KeyAt key_at) const;

private:
    std::size_t home(std::int64_t h) const noexcept {
        return std::size_t((std::uint64_t(h) * 0x9E3779B97F4A7C15ULL) >> 32) & (slots.size() - 1);
    }
    void grow();
};

// Containers this small are scanned: an index costs more than it saves.
inline constexpr std::size_t kIndexFrom = 8;

// value_eq, declared here to keep this header apart from compare.h.
bool value_eq(const PyValue& a, const PyValue& b);

template <class KeyAt>
std::optional<std::size_t> KeyIndex::find(const PyValue& key, std::int64_t h, KeyAt key_at) const {
    // Every match is visited: == is not transitive across kinds, and the first equal item
    // in insertion order wins, as in a scan.
    std::optional<std::size_t> best;
    if (slots.empty()) return best;
    for (std::size_t s = home(h);; s = (s + 1) & (slots.size() - 1)) {
        std::uint32_t at = slots[s];
        if (at == 0) return best;
        std::size_t i = at - 1;
        if (hashes[i] == h && (!best || i < *best) && value_eq(key_at(i), key)) best = i;
    }
}

}  // namespace qn
