/*
 * Checks how text is broken into lines and cut to a width. The table cases measure each character
 * as one unit, so a width is a character count and the expected lines can be worked out by hand.
 * The font test then repeats the main rule, that a number which fits on a line is never split,
 * over many widths with real fonts. It works on the byte ranges that wrap_lines returns, comparing
 * line ends with the places of the numbers in the text.
 */
#include "app/text_wrap.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless_gui.h"
#include "app/widgets.h"

namespace desk {
namespace {

// Every character one unit wide: widths read as character counts.
const Advance kOne = [](std::size_t, char32_t) { return 1.0f; };

// wrap_lines gives ranges of bytes, begin included and end excluded, so each line is cut out of
// the original text here.
std::vector<std::string> lines_of(std::string_view text, float width, const Advance& advance = kOne) {
    std::vector<std::string> out;
    for (const TextLine& l : wrap_lines(text, width, advance)) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

TEST(WrapLines, BreaksAtSpacesAndSplitsOnlyWordsLongerThanALine) {
    using Lines = std::vector<std::string>;
    // The first case shows the rule for numbers: in 10 units "total 544." would fit, but the break
    // goes before the number, and "544.346 ms" then fills the next line exactly. Only a number
    // wider than the line is split: with its sign "−12.5" takes 5 units, so at width 4 it becomes
    // "−12." and "5".
    struct Case {
        const char* name;
        const char* text;
        float width;
        Lines lines;
    } cases[] = {
        {"a number whole on the next line", "total 544.346 ms", 10, {"total", "544.346 ms"}},
        {"a list entry with its comma", "p = [0.0900306, 0.244728]", 12, {"p =", "[0.0900306,", "0.244728]"}},
        {"exactly as wide as the line", "ab cd", 5, {"ab cd"}},
        {"the spaces at a break go", "ab   cd", 4, {"ab", "cd"}},
        {"a word longer than a line", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"split beside the number, not in it", "x=12345678,y=9", 10, {"x=12345678", ",y=9"}},
        {"the sign stays with its number", "f(−12.5)", 4, {"f(", "−12.", "5)"}},
        {"an exponent is part of the number", "v=1.5e-9,", 8, {"v=1.5e-9", ","}},
        {"digit groups are part of the number", "n=235,146 items", 8, {"n=", "235,146", "items"}},
        {"a number longer than a line", "1234567890123", 5, {"12345", "67890", "123"}},
        {"line ends and the indent", "  one two\nthree", 7, {"  one", "two", "three"}},
        {"an empty line between paragraphs", "a\n\nb", 5, {"a", "", "b"}},
        {"a closing line end adds no line", "a\n", 5, {"a"}},
        {"the empty text", "", 5, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.width), c.lines) << c.name;
    // Widths are those of the characters kept.
    const auto lines = wrap_lines("total 544.346 ms", 10, kOne);
    ASSERT_EQ(lines.size(), 2u);
    // 5, not 6: the blank dropped at the break is not counted in the width.
    EXPECT_EQ(lines[0].width, 5);
    EXPECT_EQ(lines[1].width, 10);
}

// Each number of the text and where it lies.
std::vector<std::pair<std::size_t, std::size_t>> numbers_in(const std::string& text) {
    // An optional sign, digits, then fractions or groups of exactly three digits, then an
    // exponent. The lookahead keeps a comma followed by four or more digits from being read as a
    // group. The long minus is several bytes in UTF-8 and the expression works on bytes, so the
    // signs are alternatives and not a character class.
    static const std::regex number(R"((?:−|-)?\d+(?:\.\d+|,\d{3}(?!\d))*(?:e[+-]?\d+)?)");
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.emplace_back(std::size_t(it->position()), std::size_t(it->position() + it->length()));
    return out;
}

// Where a line ends inside a number that would fit on a line of its own.
int broken_numbers(const std::string& text, const std::vector<std::size_t>& ends, float width, const Advance& advance) {
    // A line end counts only strictly inside a number. In "total 544.346 ms" the number takes
    // bytes 6 to 13, so an end at 10 breaks it, while ends at 6 or 13 do not.
    int broken = 0;
    for (auto [b, e] : numbers_in(text)) {
        // A number wider than the line has to be split somewhere, so it is not held against the
        // wrap.
        if (text_advance(std::string_view(text).substr(b, e - b), advance) > width) continue;
        for (std::size_t end : ends) broken += end > b && end < e;
    }
    return broken;
}

TEST(WrapLines, NumbersStayWholeAtEveryWidthInTheInterfaceFonts) {
    HeadlessGui gui;
    const std::string texts[] = {
        "The softmax of the logits is [0.0900306, 0.244728, 0.665241]; the largest share is 0.665241.",
        "Of 1,000 samples the mean squared error is 544.346, from −0.25 to 1.5e-9 per sample.",
        "weights=[0.0900306,0.244728,0.665241]",
    };
    struct Face {
        Family family;
        float size;
    } faces[] = {{Family::Proportional, text_size::Body}, {Family::Proportional, text_size::Small}, {Family::Bold, 19}};
    int toolkit_broken = 0;
    for (const Face& face : faces) {
        ImFont* font = family_font(face.family, face.size);
        const Advance advance = font_advance(font, face.size);
        for (const std::string& text : texts) {
            // Steps of one unit move the line end across every part of the numbers, so a break
            // that goes wrong at only a few widths is met too.
            for (float width = 30; width <= 420; width += 1) {
                std::vector<std::size_t> ends;
                std::string kept;
                for (const TextLine& l : wrap_lines(text, width, advance)) {
                    // The small allowance is for rounding when the advances are summed as floats.
                    EXPECT_LE(l.width, width + 1e-3f) << text << " at " << width;
                    ends.push_back(l.end);
                    kept += text.substr(l.begin, l.end - l.begin);
                }
                // Blanks at a break are dropped, so both sides are compared without blanks. What
                // remains must be equal, which shows that no character is lost, doubled or moved.
                std::string words = text;
                std::erase(words, ' ');
                std::erase(kept, ' ');
                EXPECT_EQ(kept, words) << "every character is drawn, at " << width;
                EXPECT_EQ(broken_numbers(text, ends, width, advance), 0) << text << " at " << width;
                // The toolkit's own word wrap, for comparison.
                std::vector<std::size_t> toolkit_ends;
                const char* s = text.data();
                const char* end = text.data() + text.size();
                while (s < end) {
                    // The first argument is a scale, the drawn size over the size the font was
                    // loaded at, so this wrap measures the same widths as the advance above.
                    const char* cut = font->CalcWordWrapPositionA(face.size / font->FontSize, s, end, width);
                    // Moves on by at least one byte; if the cut stayed at s the loop would never
                    // end.
                    if (cut == s) cut = s + 1;
                    toolkit_ends.push_back(std::size_t(cut - text.data()));
                    s = cut;
                    while (s < end && *s == ' ') ++s;
                }
                toolkit_broken += broken_numbers(text, toolkit_ends, width, advance);
            }
        }
    }
    // Guards the test itself: if the plain word wrap broke no number either, these texts and
    // widths would prove nothing.
    EXPECT_GT(toolkit_broken, 0) << "the texts show the fault the toolkit's wrap has";
}

TEST(CutToWidth, WholeWhenItFitsElseCutBeforeAnEllipsis) {
    // "Classification metrics" is 22 units. At 21 the ellipsis takes one unit, which leaves 20
    // characters. At 16 the 15 characters left end in a blank, which is dropped. At 0 the ellipsis
    // is still shown, although it is wider than the space.
    struct Case {
        const char* text;
        float width;
        const char* shown;
        bool cut;
    } cases[] = {
        {"Classification metrics", 22, "Classification metrics", false},
        {"Classification metrics", 21, "Classification metri…", true},
        {"Classification metrics", 16, "Classification…", true},  // the blank before the cut goes
        {"ab", 0, "…", true},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        const CutText shown = cut_to_width(c.text, c.width, kOne);
        EXPECT_EQ(shown.text, c.shown) << c.text << " at " << c.width;
        EXPECT_EQ(shown.cut, c.cut) << c.text << " at " << c.width;
    }
}

}  // namespace
}  // namespace desk
