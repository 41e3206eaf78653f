// The shapes of the advance-width tables that qn_font_metrics generates from the DejaVu faces.
#pragma once

#include <cstdint>
#include <span>

namespace qn::figures::fonts {

// Code points first..last all advance by `advance` font units.
struct AdvanceRun {
    std::uint32_t first, last;
    std::uint16_t advance;
};

struct FaceTable {
    std::uint16_t units_per_em;
    std::int16_t ascender, descender;  // hhea: above and (negative) below the baseline
    std::uint16_t missing_advance;     // the advance of the missing-glyph box
    std::span<const AdvanceRun> runs;  // ascending, not overlapping
};

extern const FaceTable kSans, kSansBold, kMono;

}  // namespace qn::figures::fonts
