// A figure's SVG rasterised into straight-alpha RGBA pixels that the window can upload.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace desk {

// The largest side of a canvas: 4096 x 4096 x 4 bytes is 64 MiB.
inline constexpr std::uint32_t kMaxRasterSide = 4096;

struct RasterImage {
    std::vector<std::uint8_t> pixels;  // R, G, B, A per pixel, rows from the top
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One side in pixels: the document's side times the scale, in single precision, rounded up
// and kept within 1..kMaxRasterSide.
std::uint32_t raster_side(float document_side, float scale);

// Straight alpha from one premultiplied pixel (each channel at most its alpha).
void unpremultiply(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t a);

// Nothing when the text is empty or does not parse as SVG.
std::optional<RasterImage> render_figure_svg(std::string_view svg, bool dark, float scale);

}  // namespace desk
