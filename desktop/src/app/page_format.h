// The numbers and words of the pages that follow from data alone: counts, times, outcome
// titles, column counts and the page column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/catalog.h"

namespace desk {

// Decimal digits with a comma before every group of three from the right.
std::string format_count(std::uint64_t n);
// Two decimals below 1 ms, one below 100 ms, none from there or for a time that is not a number.
std::string format_elapsed(double ms);
std::string_view outcome_title(std::string_view outcome);
// The display shown on the page: at most 1500 characters, then " …".
std::string shown_display(std::string_view display);

int input_grid_columns(float width);  // floor(width / 330) in 1..3
int overview_columns(float width);    // floor(width / 360) in 1..3
int figure_columns(float width);      // 2 from 900, else 1

struct PageColumn {
    float width, margin;
};
PageColumn page_column(float available);

// The figure's size on the page: at most the available width and 1.6 times its own size.
struct ImageSize {
    float width, height;
};
ImageSize figure_display_size(std::uint32_t texture_width, std::uint32_t texture_height, float available);

// The About window's catalog line.
std::string catalog_line(const CatalogIndex& index);

}  // namespace desk
