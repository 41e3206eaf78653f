/*
 * Breaks text into lines of a given width, and cuts single lines with an ellipsis, using a
 * caller-supplied advance for each character. Text is split at line ends into paragraphs, which
 * are filled word by word; a word wider than a line is divided at a point that avoids the inside
 * of numbers where possible. Lines are byte offsets into the original text, so that text must be
 * kept to read them.
 */
#include "app/text_wrap.h"

#include "qn/base/utf8.h"

namespace desk {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// The advance receives each character's byte offset along with its code point, so widths may
// depend on the place in the text.
float measure(std::string_view t, std::size_t b, std::size_t e, const Advance& advance) {
    float x = 0;
    for (std::size_t i = b; i < e;) {
        const std::size_t at = i;
        const char32_t c = qn::str_next_char(t, i);
        x += advance(at, c);
    }
    return x;
}

// For each byte boundary of the word [b, e), counted from b, whether it falls inside a number:
// a sign before digits, digits with decimal points, groups of three after commas, an exponent.
std::vector<bool> number_insides(std::string_view t, std::size_t b, std::size_t e) {
    // One entry more than there are bytes, because the word's end is a boundary too.
    std::vector<bool> inside(e - b + 1, false);
    std::size_t i = b;
    while (i < e) {
        if (!is_digit(t[i]) || (i > b && is_digit(t[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t s = i;
        if (i > b && is_sign(t[i - 1])) s = i - 1;
        // This minus sign takes three bytes in UTF-8, so the number starts three bytes before its
        // first digit.
        if (i >= b + 3 && t.substr(i - 3, 3) == "−") s = i - 3;
        std::size_t j = i;
        while (j < e) {
            if (is_digit(t[j])) {
                ++j;
            } else if (t[j] == '.' && j + 1 < e && is_digit(t[j + 1])) {
                ++j;
            } else if (t[j] == ',' && j + 3 < e && is_digit(t[j + 1]) && is_digit(t[j + 2]) && is_digit(t[j + 3]) &&
                       (j + 4 >= e || !is_digit(t[j + 4]))) {
                j += 4;
            } else if ((t[j] == 'e' || t[j] == 'E') && j + 1 < e &&
                       (is_digit(t[j + 1]) || (is_sign(t[j + 1]) && j + 2 < e && is_digit(t[j + 2])))) {
                j += is_digit(t[j + 1]) ? 1 : 2;
            } else {
                break;
            }
        }
        // Both ends of the number stay allowed as breaks. For "-1,234.5e+6" s is 0 and j is 11, so
        // boundaries 1 to 10 are marked.
        for (std::size_t k = s + 1; k < j; ++k) inside[k - b] = true;
        i = j;
    }
    return inside;
}

// The end of the longest start of [s, e) no wider than room that ends outside a number; when
// every such end is inside one, the longest that fits; one character at least. w: the word's start.
std::size_t split_point(std::string_view t, std::size_t w, std::size_t s, std::size_t e, float room,
                        const Advance& advance, const std::vector<bool>& inside) {
    float x = 0;
    std::size_t k = s, fits = s, clean = s;
    while (k < e) {
        std::size_t next = k;
        const char32_t c = qn::str_next_char(t, next);
        x += advance(k, c);
        if (x > room) break;
        k = next;
        fits = k;
        if (!inside[k - w]) clean = k;
    }
    // With one unit per character and room for 4, "x=12345" first breaks at 2, before the number.
    // The rest, "12345", has no clean end that fits, so it breaks after "1234" and leaves "5".
    if (clean > s) return clean;
    if (fits > s) return fits;
    // Taking one character even when it is too wide guarantees progress; otherwise the caller's
    // loop would not end.
    return s + qn::utf8_char_len(t, s);
}

void wrap_paragraph(std::string_view t, std::size_t b, std::size_t e, float width, const Advance& advance,
                    std::vector<TextLine>& out) {
    TextLine line{b, b, 0};
    bool started = false;
    std::size_t pos = b;
    while (true) {
        std::size_t ws = pos;
        while (ws < e && t[ws] == ' ') ++ws;
        if (ws == e) break;
        std::size_t we = ws;
        while (we < e && t[we] != ' ') ++we;
        const float spaces = measure(t, pos, ws, advance);
        const float word = measure(t, ws, we, advance);
        if (started) {
            if (line.width + spaces + word <= width) {
                line.end = we;
                line.width += spaces + word;
                pos = we;
                continue;
            }
            // The spaces at a break belong to neither line. At width 10, "aaa bbb cccc" gives "aaa
            // bbb" (7), since 7 + 1 + 4 = 12 is too wide.
            out.push_back(line);
            line = {ws, ws, 0};
        } else {
            line.width = spaces;  // the paragraph's indent
        }
        started = true;
        pos = we;
        if (line.width + word <= width) {
            line.end = we;
            line.width += word;
            continue;
        }
        // Wider than a line: split, as little inside numbers as the width allows.
        const std::vector<bool> inside = number_insides(t, ws, we);
        for (std::size_t s = ws;;) {
            const std::size_t c = split_point(t, ws, s, we, width - line.width, advance, inside);
            line.end = c;
            line.width += measure(t, s, c, advance);
            // The last piece stays in the open line, so following words can still join it.
            if (c == we) break;
            out.push_back(line);
            line = {c, c, 0};
            s = c;
        }
    }
    // An empty paragraph, or one of spaces alone, still yields one line of zero width.
    if (!started) line = {b, b, 0};
    out.push_back(line);
}

}  // namespace

// Empty text gives one empty line, "a\n" gives one line and "a\n\nb" gives three.
std::vector<TextLine> wrap_lines(std::string_view text, float width, const Advance& advance) {
    std::vector<TextLine> out;
    std::size_t b = 0;
    while (true) {
        std::size_t e = text.find('\n', b);
        if (e == std::string_view::npos) e = text.size();
        wrap_paragraph(text, b, e, width, advance, out);
        // A closing line end adds no line.
        if (e + 1 >= text.size()) break;
        b = e + 1;
    }
    return out;
}

float text_advance(std::string_view text, const Advance& advance) { return measure(text, 0, text.size(), advance); }

// Text that fits comes back unchanged. Otherwise room for the ellipsis is reserved first: at width
// 6 with one unit per character, "abcd efgh" keeps "abcd ", loses the trailing space and becomes
// "abcd…". When not even one character fits beside it, the ellipsis stands alone.
CutText cut_to_width(std::string_view text, float width, const Advance& advance) {
    if (text_advance(text, advance) <= width) return {std::string(text), false};
    const float ellipsis = advance(text.size(), U'…');
    float x = 0;
    std::size_t k = 0, keep = 0;
    while (k < text.size()) {
        std::size_t next = k;
        const char32_t c = qn::str_next_char(text, next);
        x += advance(k, c);
        if (x + ellipsis > width) break;
        k = keep = next;
    }
    while (keep > 0 && text[keep - 1] == ' ') --keep;
    return {std::string(text.substr(0, keep)) + "…", true};
}

}  // namespace desk
