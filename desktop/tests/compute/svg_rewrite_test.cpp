/*
 * Pins down the text rewriting done on a figure's SVG, by comparing exact output strings. The
 * tests go from the parts to the whole: formatting one number, clamping the numbers in a value,
 * clipping path data, and then finding the attributes to which these rules apply. The recolouring
 * for the dark palette is a separate pass over the text and is checked by itself. Many cases hold
 * input that must come back byte for byte.
 */
#include "compute/svg_rewrite.h"

#include <gtest/gtest.h>

namespace desk {
namespace {

// At most two decimals, with trailing zeros dropped. 0.125 is exact in binary, so it is a true tie
// and goes to the even digit, 0.12.
TEST(SvgRewrite, FormatNumber) {
    struct Case {
        const char* name;
        double x;
        const char* text;
    };
    const Case cases[] = {
        {"whole", 10, "10"},       {"one decimal", 2.5, "2.5"},  {"tie to even", 0.125, "0.12"},
        {"rounds to zero", 0.004, "0"}, {"keeps the sign", -0.004, "-0"}, {"limit", 100000, "100000"},
        {"negative limit", -100000, "-100000"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_svg_number(c.x), c.text) << c.name;
}

// Finite numbers are held to 100000 either way, but one that overflows to infinity becomes 0, not
// the limit. Numbers in range keep their own spelling.
TEST(SvgRewrite, ClampNumbers) {
    struct Case {
        const char* name;
        const char* value;
        const char* out;
    };
    const Case cases[] = {
        {"far number", "250000", "100000"},
        {"infinite", "1e999", "0"},
        {"in range", "520", "520"},
        {"points list", "10,20 300000,40", "10,20 100000,40"},
        {"small exponent kept as written", "5e-3", "5e-3"},
        {"sign between numbers", "10-200000", "10-100000"},
        {"negative far", "-300000.5", "-100000"},
        {"exponent far", "2e6", "100000"},
        {"not a number", "e5", "e5"},
        {"units kept", "300000px", "100000px"},
        {"two points", "1.2.3", "1.2.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(clamp_svg_numbers(c.value), c.out) << c.name;
}

// The clip box reaches 4000 beyond the 520 x 340 figure, hence x = 4520 at the right. A segment
// wholly outside is dropped and the path resumes with a new M. From (0,-5000) to (10,10) the line
// meets y = -4000 after 1000 / 5010 of its length, at x = 2. Paths with curves or relative
// commands, or with an odd count of coordinates, only have their numbers clamped.
TEST(SvgRewrite, PathRule) {
    struct Case {
        const char* name;
        const char* d;
        const char* out;
    };
    const Case cases[] = {
        {"clipped at the right edge", "M 0 0 L 10000 0 L 10000 10 L 0 10", "M0,0 L4520,0 M4520,10 L0,10"},
        {"entirely outside", "M 5000 5000 L 6000 6000", "M0,0"},
        {"near paths unchanged", "M 0 0 L 290 -290", "M 0 0 L 290 -290"},
        {"curve clamped, not clipped", "M 0 0 C 9000 0 0 0 10 10", "M 0 0 C 9000 0 0 0 10 10"},
        {"curve with a far number", "M0 0 C 250000 0 0 0 10 10", "M0 0 C 100000 0 0 0 10 10"},
        {"relative command clamped", "m0 0 l 200000 0", "m0 0 l 100000 0"},
        {"implicit lines after a move", "M 0 0 5000 0", "M0,0 L4520,0"},
        {"minus starts a number", "M0-5000L10,10", "M2,-4000 L10,10"},
        {"odd count clamped", "M 0 0 L 5000", "M 0 0 L 5000"},
        {"far and comma separated", "M-5000,0L0,0", "M-4000,0 L0,0"},
    };
    for (const Case& c : cases) EXPECT_EQ(rewrite_path_data(c.d), c.out) << c.name;
}

// The space is what keeps the width inside stroke-width from matching. A tab, a line break or a
// quote before the name does not count as one.
TEST(SvgRewrite, AttributesRewrittenOnlyAfterASpace) {
    struct Case {
        const char* name;
        const char* svg;
        const char* out;
    };
    const Case cases[] = {
        {"line end", R"(<line x1="0" x2="250000"/>)", R"(<line x1="0" x2="100000"/>)"},
        {"circle radius", R"(<circle r="1e999"/>)", R"(<circle r="0"/>)"},
        {"rect width", R"(<rect width="520"/>)", R"(<rect width="520"/>)"},
        {"stroke-width is not width", R"(<g stroke-width="250000"/>)", R"(<g stroke-width="250000"/>)"},
        {"after a tab", "<line\tx2=\"250000\"/>", "<line\tx2=\"250000\"/>"},
        {"after a line break", "<line\nx2=\"250000\"/>", "<line\nx2=\"250000\"/>"},
        {"after a closing quote", R"(<line x1="0"x2="250000"/>)", R"(<line x1="0"x2="250000"/>)"},
        {"at the very start", R"(x="250000")", R"(x="250000")"},
        {"no closing quote", R"(<a x="250000)", R"(<a x="250000)"},
        {"path", R"(<path d="M 5000 5000 L 6000 6000"/>)", R"(<path d="M0,0"/>)"},
        {"other attribute", R"(<text class="250000"/>)", R"(<text class="250000"/>)"},
    };
    for (const Case& c : cases) EXPECT_EQ(rewrite_number_attributes(c.svg), c.out) << c.name;
}

// The first line also shows that digits after the six of a colour stay, so the alpha 55 survives
// the swap.
TEST(SvgRewrite, DarkGreys) {
    EXPECT_EQ(darken_figure_greys(".a{fill:#6e6b79}.b{stroke:#6c6977}.c{fill:#8a879455}"),
              ".a{fill:#b4b1bf}.b{stroke:#b9b6c4}.c{fill:#a19eac55}");
    // The marker's text turns light; the dots of the same hue keep their colour.
    EXPECT_EQ(darken_figure_greys(".qnp-mt{fill:#127a55}.qnp-d2{fill:#18a874}"), ".qnp-mt{fill:#3fd69b}.qnp-d2{fill:#18a874}");
    // The dark text of strong heat-map cells turns light.
    EXPECT_EQ(darken_figure_greys(".qnp-hs{fill:#0f0e14}"), ".qnp-hs{fill:#ffffff}");
    // A colour with no dark counterpart passes through unchanged.
    EXPECT_EQ(darken_figure_greys("#123456"), "#123456");
}

}  // namespace
}  // namespace desk
