/*
 * Checks the measuring of text: widths, ascent and descent from the font's own units, cutting to a
 * width, styles looked up by class, and boxes placed by anchor. Many cases use a font size of
 * 2048, the number of units the widths are given in, so expected values are plain font units with
 * no scaling.
 */
#include "qn/figures/text_metrics.h"

#include <gtest/gtest.h>

namespace qn::figures {
namespace {

// A width is the sum of the advances divided by 2048 and multiplied by the size: "AW" at size 20
// is 3426 / 2048 * 20, about 33.46.
TEST(TextMetrics, WidthsAreTheFacesAdvances) {
    struct Case {
        const char* name;
        const char* text;
        TextStyle style;
        double width;
    } cases[] = {
        // DejaVu Sans: "A" advances 1401 of 2048 units, "W" 2025; the mono face 1233 for every glyph.
        {"sans", "AW", {Face::Sans, 20}, (1401 + 2025) / 2048.0 * 20},
        {"mono", "AW", {Face::Mono, 14}, 2 * 1233 / 2048.0 * 14},
        {"bold digits are wider", "0", {Face::SansBold, 2048}, 1425},
        {"ellipsis", "\xE2\x80\xA6", {Face::Sans, 2048}, 2048},
        // U+2024 is in DejaVu Sans only: the mono text falls back to it, as the rasteriser does.
        {"fallback to sans", "\xE2\x80\xA4", {Face::Mono, 2048}, 685},
        // No face has U+4E00: the missing-glyph box.
        {"missing everywhere", "\xE4\xB8\x80", {Face::Mono, 2048}, 1233},
        {"empty", "", {Face::Sans, 13}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(text_width(c.text, c.style), c.width, 1e-9) << c.name;
    EXPECT_NEAR(text_ascent({Face::Sans, 2048}), 1901, 1e-9);
    EXPECT_NEAR(text_descent({Face::Sans, 2048}), 483, 1e-9);
}

// The ellipsis takes up room too. Four places of 1233 hold three letters and the ellipsis; in "ab
// cdef" the third place would be the blank, which is dropped. At 1000 not even the ellipsis fits,
// so the result is empty.
TEST(TextMetrics, FitWidthCutsWithAnEllipsis) {
    const TextStyle mono{Face::Mono, 2048};  // every character 1233 wide
    struct Case {
        const char* name;
        const char* text;
        double max_width;
        const char* want;
    } cases[] = {
        {"fits", "abcd", 4 * 1233, "abcd"},
        {"cut", "abcdef", 4 * 1233, "abc\xE2\x80\xA6"},
        {"blank at the cut dropped", "ab cdef", 4 * 1233, "ab\xE2\x80\xA6"},
        {"only the ellipsis", "abcdef", 1233, "\xE2\x80\xA6"},
        {"nothing fits", "abcdef", 1000, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_width(c.text, mono, c.max_width), c.want) << c.name;
}

// The attribute matters only where the class sets no size of its own: qnp-ht takes the 9, qnp-lt
// keeps 13. A class without a text style gives no value.
TEST(TextMetrics, ClassStylesFollowTheStyleSheet) {
    struct Case {
        const char* css_class;
        std::optional<double> attribute;
        std::optional<TextStyle> style;
    } cases[] = {
        {"qnp-t", std::nullopt, kTickStyle},
        {"qnp-l", std::nullopt, TextStyle{Face::SansBold, 15}},
        // A size in the class wins over the element's font-size attribute.
        {"qnp-lt", 9.0, TextStyle{Face::Sans, 13}},
        {"qnp-ht", 9.0, TextStyle{Face::Mono, 9}},
        {"qnp-hs", std::nullopt, TextStyle{Face::Mono, 12}},
        {"qnp-g", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TextStyle> got = class_text_style(c.css_class, c.attribute);
        // Both sides must agree on having a style before either is dereferenced below.
        ASSERT_EQ(got.has_value(), c.style.has_value()) << c.css_class;
        if (got) {
            EXPECT_EQ(got->face, c.style->face) << c.css_class;
            EXPECT_EQ(got->size, c.style->size) << c.css_class;
        }
    }
}

// "ab" is 2466 wide, so the middle anchor moves the box left by 1233. The vertical axis points
// down: with the baseline at 0 the top is minus the ascent and the bottom is plus the descent.
TEST(TextMetrics, BoxesByAnchor) {
    const TextStyle mono{Face::Mono, 2048};
    const TextBox start = text_box("ab", mono, 100, 0, Anchor::Start);
    const TextBox middle = text_box("ab", mono, 100, 0, Anchor::Middle);
    const TextBox end = text_box("ab", mono, 100, 0, Anchor::End);
    EXPECT_DOUBLE_EQ(start.x0, 100);
    EXPECT_DOUBLE_EQ(middle.x0, 100 - 1233);
    EXPECT_DOUBLE_EQ(end.x1, 100);
    EXPECT_DOUBLE_EQ(start.y0, -1901);
    EXPECT_DOUBLE_EQ(start.y1, 483);
    EXPECT_TRUE(start.overlaps(middle));
    EXPECT_FALSE(start.overlaps(end));  // touching edges do not overlap
}

}  // namespace
}  // namespace qn::figures
