// The numbers and words of the pages that follow from data alone: counts, times, outcome
// titles, column counts and the page column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compute/rasterise.h"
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

struct ImageSize {
    float width, height;
};
// A texture of scale pixels per SVG unit shown in its card: at most the room and 1.6 times the
// figure's own size; a texture drawn for exactly this fit is shown pixel for pixel.
ImageSize figure_display_size(std::uint32_t texture_width, std::uint32_t texture_height, float scale, const FigureFit& fit);

// The About window's catalog line.
std::string catalog_line(const CatalogIndex& index);

}  // namespace desk
