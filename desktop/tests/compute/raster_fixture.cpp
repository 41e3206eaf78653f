/*
 * Wraps a body and a style in the planner's SVG frame, and measures or saves the images rendered
 * from such documents. Ink measurement and PNG output both reach the pixels through one lookup, so
 * the address arithmetic stands in a single place. The image is only read; the PNG path converts
 * it row by row into a cairo surface of its own.
 */
#include "compute/raster_fixture.h"

#include <cairo.h>

namespace desk::test {

std::string figure_svg(std::string_view body, std::string_view style) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340" )"
                       R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)") +
           std::string(style) + "</style>" + std::string(body) + "</svg>";
}

// x and y must lie inside the image. At a width of 520, (50, 2) starts at byte (2 * 520 + 50) * 4
// = 4360.
const std::uint8_t* pixel(const RasterImage& image, std::uint32_t x, std::uint32_t y) {
    return image.pixels.data() + (std::size_t(y) * image.width + x) * 4;
}

Ink ink_box(const RasterImage& image, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1 && y < int(image.height); ++y)
        for (int x = x0; x < x1 && x < int(image.width); ++x) {
            if (pixel(image, std::uint32_t(x), std::uint32_t(y))[3] == 0) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0 || y < ink.top) ink.top = y;
            if (y > ink.bottom) ink.bottom = y;
        }
    return ink;
}

bool write_png(const RasterImage& image, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(image.width), int(image.height));
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = pixel(image, x, y);
            const std::uint32_t a = p[3];
            // Cairo's ARGB32 wants premultiplied colour. Adding 127 rounds to nearest: 100 at
            // alpha 128 gives 12927 / 255 = 50.
            auto pre = [&](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    // Cairo has to be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace desk::test
