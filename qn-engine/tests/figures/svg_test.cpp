/*
 * Covers the last step of a figure, from a draft to a finished document: text escaping, the SVG
 * envelope with its ids, the limit on figures, and the number and class-name helpers.
 * finish_figure appends to the vector it is given and numbers slug and ids by the place in it, so
 * successive calls on one vector depend on each other.
 */
#include "qn/figures/svg.h"

#include <gtest/gtest.h>

namespace qn::figures {
namespace {

TEST(FigureSvg, EscapeOnceAndReplaceWhatXmlForbids) {
    struct Case {
        const char* name;
        std::string text, escaped;
    } cases[] = {
        {"markup", "a<b & \"c\" > d's", "a&lt;b &amp; &quot;c&quot; &gt; d's"},
        {"an entity is escaped again", "&amp;", "&amp;amp;"},
        {"tab, line feed and return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"control characters", std::string("a\0b", 3) + "\x01\x08\x0B\x0C\x0E\x1F", ""},
        {"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBF", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
        {"other characters pass", "\xC3\xA9\xE2\x88\x92\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x88\x92\xF0\x9F\x98\x80"},
        {"malformed byte", "a\xFF", "a\xEF\xBF\xBD"},
    };
    std::string six;  // the six control characters after "b", each replaced
    for (int i = 0; i < 6; ++i) six += "\xEF\xBF\xBD";
    // Filled in by index, so this row has to stay the fourth in the table. Its text is built with
    // an explicit length, as the NUL between a and b would otherwise end it.
    cases[3].escaped = "a\xEF\xBF\xBD" "b" + six;
    for (const Case& c : cases) EXPECT_EQ(xml_escape(c.text), c.escaped) << c.name;
}

TEST(FigureSvg, EnvelopeIdsSlugAndClip) {
    std::vector<Figure> figures;
    // The tail is joined directly to the draft's caption, which is why it begins with a blank.
    finish_figure(" Your inputs: x = 1.", "a-b", figures, FigureDraft{"first", "", "one."});
    // CLIPID stands in the body twice, as an id and as a reference; both must become the same id,
    // which carries slug and number to keep figures on one page apart. The title stays raw in the
    // Figure and is escaped only in the document.
    finish_figure("", "a-b", figures,
                  FigureDraft{"T <&> \"q\" 'a'", "<clipPath id=\"CLIPID\"/><g clip-path=\"url(#CLIPID)\"/>", ""});
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].slug, "a-b-live-1");
    EXPECT_EQ(figures[0].caption, "one. Your inputs: x = 1.");
    const Figure& f = figures[1];
    EXPECT_EQ(f.slug, "a-b-live-2");
    EXPECT_EQ(f.title, "T <&> \"q\" 'a'");
    EXPECT_EQ(f.svg,
              "<svg class=\"qnp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"qnr-a-b-2-t\" "
              "aria-describedby=\"qnr-a-b-2-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, "
              "sans-serif\" font-size=\"12\" width=\"520\" height=\"340\"><style>" +
                  std::string(kFigureStyle) +
                  "</style><title id=\"qnr-a-b-2-t\">T &lt;&amp;&gt; &quot;q&quot; 'a'</title><desc "
                  "id=\"qnr-a-b-2-d\"></desc><clipPath id=\"qnr-a-b-2-k\"/><g clip-path=\"url(#qnr-a-b-2-k)\"/></svg>");
}

TEST(FigureSvg, AtMostFourFigures) {
    std::vector<Figure> figures;
    // Six drafts are offered and the last two dropped. The empty draft after them changes nothing.
    for (int i = 0; i < 6; ++i) finish_figure("", "k", figures, FigureDraft{"t", "", "c"});
    finish_figure("", "k", figures, std::nullopt);
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures.back().slug, "k-live-4");
}

TEST(FigureSvg, NumbersWithFixedDecimals) {
    // Exact ties go to the even digit: 2.25 gives 2.2, 0.125 gives 0.12 and 13.5 gives 14. The
    // double nearest 2.35 lies slightly above it and so rounds up. A small negative number keeps
    // its sign as -0.0.
    struct Case {
        double x;
        int decimals;
        const char* text;
    } cases[] = {{2.25, 1, "2.2"}, {2.35, 1, "2.4"}, {-0.04, 1, "-0.0"}, {96, 1, "96.0"},
                 {0.125, 2, "0.12"}, {22.4, 0, "22"}, {13.5, 0, "14"}};
    for (const Case& c : cases) EXPECT_EQ(fixed(c.x, c.decimals), c.text) << c.x;
    EXPECT_EQ(palette_class("qnp-c", 0), "qnp-c");
    // Four classes are used in turn, the first without a number: index 5 is 1 past a full round
    // and gets the suffix 2.
    EXPECT_EQ(palette_class("qnp-b", 5), "qnp-b2");
    EXPECT_EQ(palette_class("qnp-d", 3), "qnp-d4");
}

}  // namespace
}  // namespace qn::figures
