#include "compute/rasterise.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <cairo.h>
#include <malloc.h>
#include <librsvg/rsvg.h>

#include "compute/figure_fonts.h"
#include "compute/svg_rewrite.h"

namespace desk {

namespace {

// The document's own width and height in SVG units; 0 when the root gives none in absolute
// units (the canvas is then one pixel a side).
void document_size(RsvgHandle* handle, double& width, double& height) {
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) width = height = 0;
}

// A render allocates several surfaces of a few megabytes. By default each one is mapped afresh
// and handed back to the kernel when freed, and faulting its pages in again costs several times
// the drawing itself; kept in the heap, the next render reuses them.
void keep_large_blocks() {
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        return true;
    }();
    (void)kept;
}

}  // namespace

std::uint32_t raster_side(float document_side, float scale) {
    const float scaled = std::ceil(document_side * scale);
    std::uint32_t side;
    if (!(scaled > 0)) side = 0;  // negative or NaN
    else if (scaled >= 4294967296.0f) side = UINT32_MAX;
    else side = static_cast<std::uint32_t>(scaled);
    if (side > kMaxRasterSide) side = kMaxRasterSide;
    return side == 0 ? 1 : side;
}

float figure_shown_width(float document_width, float room) {
    return std::max(1.0f, std::floor(std::min(room, document_width * 1.6f)));
}

std::uint32_t figure_pixel_width(float document_width, const FigureFit& fit) {
    if (!(fit.room > 0) || !(document_width > 0)) return 0;
    const float px = std::round(figure_shown_width(document_width, fit.room) * std::max(fit.pixels_per_point, 0.01f));
    return std::uint32_t(std::clamp(px, 1.0f, float(kMaxRasterSide)));
}

void unpremultiply(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t a) {
    if (a == 255) return;
    const double f = a / 255.0;
    for (std::uint8_t* c : {&r, &g, &b}) {
        double v = a == 0 ? 0.0 : *c / f + 0.5;
        if (v > 255) v = 255;
        if (v < 0) v = 0;
        *c = static_cast<std::uint8_t>(v);
    }
}

std::optional<RasterImage> render_figure_svg(std::string_view svg, bool dark, float scale, const FigureFit& fit) {
    if (svg.empty()) return std::nullopt;
    std::string text = rewrite_number_attributes(svg);
    if (dark) text = darken_figure_greys(std::move(text));
    init_svg_options();
    keep_large_blocks();

    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        g_clear_error(&error);
        return std::nullopt;
    }
    double doc_w = 0, doc_h = 0;
    document_size(handle, doc_w, doc_h);

    RasterImage image;
    if (const std::uint32_t fitted = figure_pixel_width(static_cast<float>(doc_w), fit)) {
        scale = float(fitted) / static_cast<float>(doc_w);
        image.width = fitted;  // exactly, whatever the rounding of the scale
    } else {
        image.width = raster_side(static_cast<float>(doc_w), scale);
    }
    image.height = raster_side(static_cast<float>(doc_h), scale);
    image.scale = scale;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const RsvgRectangle viewport{0, 0, doc_w, doc_h};
    const bool rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
    g_clear_error(&error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!rendered) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }

    // cairo keeps premultiplied ARGB in native-endian 32-bit words, row by row with a stride.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    std::uint8_t* out = image.pixels.data();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (std::uint32_t x = 0; x < image.width; ++x, out += 4) {
            const std::uint32_t p = row[x];
            std::uint8_t a = std::uint8_t(p >> 24), r = std::uint8_t(p >> 16), g = std::uint8_t(p >> 8),
                         b = std::uint8_t(p);
            // Most of a figure is transparent or opaque, where nothing needs computing.
            if (a != 0 && a != 255) unpremultiply(r, g, b, a);
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = a;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace desk
