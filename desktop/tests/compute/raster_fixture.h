// Helpers of the rasteriser tests: figure-shaped SVG documents, ink measurement and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compute/rasterise.h"

namespace desk::test {

// A document of the planner's shape (520 x 340, its root font families) around body.
std::string figure_svg(std::string_view body, std::string_view style = "");

struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;  // -1 when nothing is inked
    int width() const { return left < 0 ? 0 : right - left + 1; }
};
// The box of the pixels with alpha inside [x0, x1) x [y0, y1).
Ink ink_box(const RasterImage& image, int x0, int y0, int x1, int y1);

const std::uint8_t* pixel(const RasterImage& image, std::uint32_t x, std::uint32_t y);

// Writes the image for a person to look at; false when it could not be written.
bool write_png(const RasterImage& image, const std::string& path);

}  // namespace desk::test
