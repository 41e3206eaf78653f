// Where a text breaks into lines and where a row too long for its place is cut, measured by the
// advance of every character, as the toolkit draws it. The toolkit's own word wrap also breaks
// after punctuation, which tears numbers apart ("544.", "346"); this one breaks at spaces only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

// The advance of the character c that starts at byte `at` of the text being measured.
using Advance = std::function<float(std::size_t at, char32_t c)>;

// Bytes [begin, end) of the text, without the spaces the line broke at, and their width.
struct TextLine {
    std::size_t begin = 0, end = 0;
    float width = 0;
    bool operator==(const TextLine&) const = default;
};

// Lines no wider than width. A line breaks at spaces and at the text's own line ends; a word
// wider than a whole line is split as a last resort, outside its numbers where it can be. Spaces
// that open a paragraph stay as its indent. The empty text is one empty line.
std::vector<TextLine> wrap_lines(std::string_view text, float width, const Advance& advance);

float text_advance(std::string_view text, const Advance& advance);

// The text as it is when it fits in width, else its longest start that fits with "…" after it.
struct CutText {
    std::string text;
    bool cut = false;
};
CutText cut_to_width(std::string_view text, float width, const Advance& advance);

}  // namespace desk
