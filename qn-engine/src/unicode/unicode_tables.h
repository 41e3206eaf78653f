#pragma once
// The shapes of the Unicode tables that tools/unicode_tables writes at build time from
// the Unicode Character Database; unicode.cpp searches them.

#include <cstdint>
#include <span>

namespace qn::unicode::tables {

enum PropertyBit : std::uint8_t {
    WhiteSpace = 1 << 0,
    Alphabetic = 1 << 1,
    Uppercase = 1 << 2,
    Lowercase = 1 << 3,
    Cased = 1 << 4,
    CaseIgnorable = 1 << 5,
    Numeric = 1 << 6,  // general category Nd, Nl or No
};

// Run i holds the code points from runs[i].first up to runs[i + 1].first - 1 (the last run
// up to U+10FFFF); the first run starts at U+0000.
struct PropertyRun {
    char32_t first;
    std::uint8_t bits;
};

// One-to-one mappings: first, first + stride, ... up to last each map to themselves + delta,
// and no other code point between first and last has a mapping in the same table.
struct CaseRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint8_t stride;
};

// Mappings to more than one code point (or otherwise differing from the one-to-one ones):
// the unconditional full mappings. Unused places of `to` are 0.
struct FullCase {
    char32_t from;
    char32_t to[3];
};

std::span<const PropertyRun> property_runs();
std::span<const CaseRun> lower_runs();
std::span<const CaseRun> upper_runs();
std::span<const FullCase> lower_full();
std::span<const FullCase> upper_full();

}  // namespace qn::unicode::tables
