/*
 * Turns counts, times, outcome codes, widths and texture sizes into the text and measures that the
 * pages lay out. Each function works from its arguments alone, so none draws anything and they can
 * be called in any order. The column functions give at least one column, which the page loops rely
 * on as their step.
 */
#include "app/page_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/catalog.h"

namespace desk {

std::string format_count(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 commas go in before i = 1 and i = 4, where 6 and 3 digits are left; i > 0
        // keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string format_elapsed(double ms) {
    char buf[64];
    // The precision is chosen before rounding, so 99.96 prints as "100.0 ms".
    if (ms < 1)
        std::snprintf(buf, sizeof buf, "%.2f ms", ms);
    else if (ms < 100)
        std::snprintf(buf, sizeof buf, "%.1f ms", ms);
    else
        std::snprintf(buf, sizeof buf, "%.0f ms", ms);
    return buf;
}

std::string_view outcome_title(std::string_view outcome) {
    if (outcome == "SOLVED") return "Answer";
    if (outcome == "AMBIGUOUS") return "More than one reading";
    if (outcome == "NO_SOLUTION") return "No admissible answer";
    if (outcome == "OUT_OF_SCOPE") return "Outside this model";
    if (outcome == "MISSING_INPUT") return "A value is missing";
    if (outcome == "INVALID_INPUT") return "An input cannot be used";
    if (outcome == "UNRECOGNIZED_FORMAT") return "Not understood";
    return "Not computed";
}

std::string shown_display(std::string_view display) {
    constexpr std::size_t kMaxChars = 1500;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < display.size(); ++i) {
        // UTF-8 continuation bytes are not counted, so the cut falls on the first byte of a
        // character and never splits one.
        if ((static_cast<unsigned char>(display[i]) & 0xC0) == 0x80) continue;
        if (chars == kMaxChars) return std::string(display.substr(0, i)) + " …";
        ++chars;
    }
    return std::string(display);
}

int input_grid_columns(float width) { return std::clamp(int(std::floor(width / 330)), 1, 3); }
int overview_columns(float width) { return std::clamp(int(std::floor(width / 360)), 1, 3); }
int figure_columns(float width) { return width >= 900 ? 2 : 1; }

PageColumn page_column(float available) {
    // An available width of 1000 gives a column of 986 with a margin of 7; 1400 gives 1180 with
    // 110.
    const float w = std::min(available - 14, 1180.0f);
    return {w, std::max((available - w) * 0.5f, 0.0f)};
}

ImageSize figure_display_size(std::uint32_t tw, std::uint32_t th, float scale, const FigureFit& fit) {
    const float document_width = float(tw) / scale;
    // A texture 800 pixels wide at scale 2 stands for a figure 400 units wide.
    if (figure_pixel_width(document_width, fit) == tw)
        return {float(tw) / fit.pixels_per_point, float(th) / fit.pixels_per_point};
    const float w = figure_shown_width(document_width, fit.room);
    return {w, w * float(th) / float(tw)};
}

std::string catalog_line(const CatalogIndex& index) {
    if (index.size() == 1) {
        const IndexModel& m = index.front();
        return format_count(m.capability_count()) + " capabilities in " + std::to_string(m.topics.size()) +
               " topics (model version " + m.version + ").";
    }
    return std::to_string(index.size()) + " models, " + format_count(capability_count(index)) + " capabilities.";
}

}  // namespace desk
