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
    float scale = 1;  // pixels per SVG unit
};

// Where a figure is shown: the width in points its card offers and the window's pixels per
// point. A room of 0 is not known yet.
struct FigureFit {
    float room = 0;
    float pixels_per_point = 1;
    bool operator==(const FigureFit&) const = default;
};

// A figure is shown at most 1.6 times its own size, in whole points so that its pixels meet the
// screen's.
float figure_shown_width(float document_width, float room);
// The pixels across a figure of that document width takes where it is shown; 0 when the room
// is not known.
std::uint32_t figure_pixel_width(float document_width, const FigureFit& fit);

// One side in pixels: the document's side times the scale, in single precision, rounded up
// and kept within 1..kMaxRasterSide.
std::uint32_t raster_side(float document_side, float scale);

// Straight alpha from one premultiplied pixel (each channel at most its alpha).
void unpremultiply(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t a);

// Nothing when the text is empty or does not parse as SVG. With a known fit the figure is drawn
// at the size it is shown (thin strokes and small text shrunk afterwards by the GPU would fade),
// otherwise at the given scale.
std::optional<RasterImage> render_figure_svg(std::string_view svg, bool dark, float scale, const FigureFit& fit = {});

}  // namespace desk
