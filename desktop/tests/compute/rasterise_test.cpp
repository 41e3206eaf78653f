#include "compute/rasterise.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "compute/raster_fixture.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"

namespace desk {
namespace {

using test::figure_svg;
using test::ink_box;
using test::pixel;

constexpr const char* kMonoFamilies = "ui-monospace,Menlo,Consolas,monospace";

TEST(Rasterise, ImageSize) {
    struct Case {
        const char* name;
        std::string svg;
        float scale;
        std::uint32_t width, height;
        FigureFit fit = {};
    };
    const Case cases[] = {
        {"figure at 1.0", figure_svg(""), 1.0f, 520, 340},
        {"figure at 2.0", figure_svg(""), 2.0f, 1040, 680},
        {"capped side", R"(<svg xmlns="http://www.w3.org/2000/svg" width="3000" height="10"/>)", 2.0f, 4096, 20},
        {"fraction rounds up", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.2" height="0.1"/>)", 1.0f, 11, 1},
        // Drawn for where it is shown, the scale given is passed over.
        {"fitted to a card", figure_svg(""), 2.0f, 401, 263, {401.7f, 1}},
        {"fitted to a card on a doubled display", figure_svg(""), 2.0f, 802, 525, {401, 2}},
        {"fitted, at most 1.6 times its size", figure_svg(""), 1.0f, 832, 544, {2000, 1}},
        {"fitted to a card of less than a point", figure_svg(""), 1.0f, 1, 1, {0.4f, 1}},
    };
    for (const Case& c : cases) {
        std::optional<RasterImage> image = render_figure_svg(c.svg, false, c.scale, c.fit);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        EXPECT_EQ(image->pixels.size(), std::size_t(c.width) * c.height * 4) << c.name;
    }
    EXPECT_FALSE(render_figure_svg("", false, 1.0f));
    EXPECT_FALSE(render_figure_svg("<svg", false, 1.0f));
    EXPECT_FALSE(render_figure_svg("not svg at all", false, 1.0f));
}

TEST(Rasterise, RasterSide) {
    EXPECT_EQ(raster_side(520, 2.0f), 1040u);
    EXPECT_EQ(raster_side(0, 2.0f), 1u);
    EXPECT_EQ(raster_side(-5, 1.0f), 1u);
    EXPECT_EQ(raster_side(1e30f, 1.0f), kMaxRasterSide);
}

TEST(Rasterise, StraightAlpha) {
    std::uint8_t r = 128, g = 64, b = 0;
    unpremultiply(r, g, b, 128);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 0);
    std::uint8_t z = 0, y = 0, x = 0;
    unpremultiply(z, y, x, 0);
    EXPECT_EQ(z + y + x, 0);

    std::optional<RasterImage> image = render_figure_svg(
        figure_svg(R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000" fill-opacity="0.5"/>)"), false, 1.0f);
    ASSERT_TRUE(image);
    const std::uint8_t* half = pixel(*image, 50, 50);
    EXPECT_EQ(half[0], 255);
    EXPECT_EQ(half[1], 0);
    EXPECT_EQ(half[2], 0);
    EXPECT_NEAR(half[3], 128, 1);
    const std::uint8_t* empty = pixel(*image, 300, 300);
    EXPECT_EQ(empty[0] + empty[1] + empty[2] + empty[3], 0);
}

TEST(Rasterise, DarkPaletteLightensTheGreys) {
    const std::string svg =
        figure_svg(R"(<rect class="g" x="0" y="0" width="50" height="50"/>)", ".g{fill:#8a8794}");
    std::optional<RasterImage> light = render_figure_svg(svg, false, 1.0f);
    std::optional<RasterImage> dark = render_figure_svg(svg, true, 1.0f);
    ASSERT_TRUE(light && dark);
    const std::uint8_t* l = pixel(*light, 25, 25);
    const std::uint8_t* d = pixel(*dark, 25, 25);
    EXPECT_EQ((std::vector<int>{l[0], l[1], l[2], l[3]}), (std::vector<int>{0x8a, 0x87, 0x94, 255}));
    EXPECT_EQ((std::vector<int>{d[0], d[1], d[2], d[3]}), (std::vector<int>{0xa1, 0x9e, 0xac, 255}));
}

TEST(Rasterise, FarPathsAreDrawnInsideTheFigure) {
    // A line from inside to far outside still draws its visible part.
    std::optional<RasterImage> image = render_figure_svg(
        figure_svg(R"(<path d="M 10 100 L 900000 100" stroke="#000000" stroke-width="4"/>)"), false, 1.0f);
    ASSERT_TRUE(image);
    test::Ink ink = ink_box(*image, 0, 0, 520, 340);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 519);
}

// The ink width of a text of ten letters drawn in the given families.
int text_width(const char* families, const char* letters) {
    const std::string body = std::string(R"(<text x="20" y="100" font-size="28" fill="#000000" font-family=")") +
                             families + "\">" + letters + "</text>";
    std::optional<RasterImage> image = render_figure_svg(figure_svg(body), false, 1.0f);
    if (!image) return -1;
    return ink_box(*image, 0, 0, 520, 340).width();
}

TEST(RasteriseFonts, MonospaceAndProportionalFamilies) {
    const int mono_i = text_width(kMonoFamilies, "iiiiiiiiii");
    const int mono_m = text_width(kMonoFamilies, "MMMMMMMMMM");
    const int sans_i = text_width("system-ui, sans-serif", "iiiiiiiiii");
    const int sans_m = text_width("system-ui, sans-serif", "MMMMMMMMMM");
    // DejaVu Sans Mono's glyphs have one advance; their ink differs by the side bearings only.
    EXPECT_GT(mono_i, 100);
    EXPECT_NEAR(mono_i, mono_m, 6);
    EXPECT_GT(sans_m, 2 * sans_i);
}

// The figures place their texts by the advance widths they measure; the rasteriser must draw
// them that wide. Between "|" and "|" the ink grows by exactly the text's advance width.
TEST(RasteriseFonts, FiguresMeasureTextsAsTheyAreDrawn) {
    struct Case {
        const char* css_class;
        const char* text;
    } cases[] = {
        {"qnp-lt", "WWWWWiiiii"},      // DejaVu Sans
        {"qnp-hl", "WWWWWiiiii"},      // DejaVu Sans in the root's size
        {"qnp-l", "Mean 0.25 (m/s)"},  // weight 600: DejaVu Sans Bold
        {"qnp-bt", "0.049080.03682"},
        {"qnp-t", "235,146"},          // monospace: DejaVu Sans Mono
        {"qnp-mt", "w_new = [0.2986, 0.1018]"},
    };
    constexpr float kScale = 4;
    auto ink = [&](const char* css_class, const std::string& text) {
        const std::string body = std::string("<text class=\"") + css_class + "\" x=\"10\" y=\"100\">" +
                                 qn::figures::xml_escape(text) + "</text>";
        std::optional<RasterImage> image = render_figure_svg(figure_svg(body, qn::figures::kFigureStyle), false, kScale);
        return image ? ink_box(*image, 0, 0, int(520 * kScale), int(340 * kScale)).width() / kScale : -1.0f;
    };
    for (const Case& c : cases) {
        const qn::figures::TextStyle style = *qn::figures::class_text_style(c.css_class, std::nullopt);
        const double grown = ink(c.css_class, std::string("|") + c.text + "|") - ink(c.css_class, "||");
        EXPECT_NEAR(grown, qn::figures::text_width(c.text, style), 1.0) << c.css_class << " " << c.text;
    }
}

TEST(RasteriseFonts, SystemConfigurationIsNeverRead) {
    // This test runs in a process of its own under CTest, so the private configuration is built
    // after the variable is set; an empty system configuration must not matter.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "qn-empty-fonts.conf";
    std::FILE* f = std::fopen(empty.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<?xml version=\"1.0\"?><fontconfig></fontconfig>\n", f);
    std::fclose(f);
    setenv("FONTCONFIG_FILE", empty.c_str(), 1);
    std::optional<RasterImage> image = render_figure_svg(
        figure_svg(R"(<text x="100" y="200" font-size="20" fill="#000000">Figure text</text>)"), false, 1.0f);
    unsetenv("FONTCONFIG_FILE");
    ASSERT_TRUE(image);
    test::Ink ink = ink_box(*image, 0, 0, 520, 340);
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.left, 104);
    EXPECT_GE(ink.top, 180);  // capitals of 20 px above the baseline at 200, "g" below it
    EXPECT_LE(ink.bottom, 206);
    EXPECT_GT(ink.width(), 80);
}

}  // namespace
}  // namespace desk
