/*
 * Turns mark indices, coordinates and text into SVG markup and wraps a drawn body into a finished
 * figure. An index i is split in two: i % 4 picks the colour class and i / 4, the round, picks the
 * dash, shape or pattern that tells apart marks sharing a colour. Element ids inside a body carry
 * the placeholder CLIPID, because the figure's own id is only known when finish_figure numbers it
 * and fills it in. Titles and captions are escaped there, while the body goes in as ready markup.
 */
#include "qn/figures/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "qn/base/utf8.h"

namespace qn::figures {

// The first colour has no suffix and the next three take 2, 3 and 4, so with prefix "qnp-c" index
// 0 gives "qnp-c", 1 gives "qnp-c2" and 4 gives "qnp-c" again.
std::string palette_class(std::string_view prefix, std::size_t i) {
    std::string out(prefix);
    if (i % 4) out += static_cast<char>('1' + i % 4);
    return out;
}

std::size_t mark_round(std::size_t i) { return i / 4; }

// Round 0 is solid and yields an empty string; otherwise the attribute starts with a space so it
// can follow another one directly. Index 5 is round 1 and takes "7 4"; index 16 is round 4 and
// wraps to that same dash.
std::string line_dash(std::size_t i) {
    static constexpr const char* kDashes[] = {"7 4", "1 4", "9 3 1 3"};
    const std::size_t r = mark_round(i);
    return r == 0 ? std::string() : std::string(" stroke-dasharray=\"") + kDashes[(r - 1) % 3] + "\"";
}

// Circle, square, diamond and triangle by round, which gives 16 distinct marks before index 16
// repeats index 0. Offsets are in units of r, and y grows downwards, so at(0, -1.3) is the top
// corner.
std::string class_dot(std::string_view prefix, std::size_t i, double x, double y, double r) {
    const std::string cls = "class=\"" + palette_class(prefix, i) + "\"";
    auto at = [&](double dx, double dy) { return fixed(x + dx * r, 1) + "," + fixed(y + dy * r, 1); };
    switch (mark_round(i) % 4) {
        case 0: return "<circle " + cls + " cx=\"" + fixed(x, 1) + "\" cy=\"" + fixed(y, 1) + "\" r=\"" + fixed(r, r == std::floor(r) ? 0 : 1) + "\"/>";
        case 1: return "<rect " + cls + " x=\"" + fixed(x - 0.9 * r, 1) + "\" y=\"" + fixed(y - 0.9 * r, 1) + "\" width=\"" + fixed(1.8 * r, 1) +
                       "\" height=\"" + fixed(1.8 * r, 1) + "\"/>";
        case 2: return "<polygon " + cls + " points=\"" + at(0, -1.3) + " " + at(1.3, 0) + " " + at(0, 1.3) + " " + at(-1.3, 0) + "\"/>";
        default: return "<polygon " + cls + " points=\"" + at(0, -1.3) + " " + at(1.2, 0.9) + " " + at(-1.2, 0.9) + "\"/>";
    }
}

namespace {

// Drops the four characters of "qnp-", so prefix "qnp-s" and index 5 give "CLIPID-s-5". A prefix
// shorter than four characters makes substr throw.
std::string pattern_id(std::string_view prefix, std::size_t i) {
    return "CLIPID-" + std::string(prefix.substr(4)) + "-" + std::to_string(i);
}

}  // namespace

// From index 4 on the fill points at a pattern, so the same body must also hold area_patterns for
// the same prefix with a count above i.
std::string area_fill(std::string_view prefix, std::size_t i) {
    if (mark_round(i) == 0) return "class=\"" + palette_class(prefix, i) + "\"";
    return "fill=\"url(#" + pattern_id(prefix, i) + ")\"";
}

std::string area_patterns(std::string_view prefix, std::size_t count) {
    std::string out;
    // On a shade the stripes take the solid colour; on a solid fill, the card's.
    const std::string over = prefix == "qnp-s" ? "class=\"" : "class=\"qnp-bk";
    // The first four indices are plain fills and need no pattern, so a count of 4 or less returns
    // an empty string.
    for (std::size_t i = 4; i < count; ++i) {
        const std::string mark = prefix == "qnp-s" ? over + palette_class("qnp-d", i) + "\"" : over + "\"";
        const std::size_t r = mark_round(i);
        out += "<pattern id=\"" + pattern_id(prefix, i) + "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\"" +
               (r % 3 == 1 ? " patternTransform=\"rotate(45)\"" : "") + "><rect class=\"" + palette_class(prefix, i) +
               "\" width=\"6\" height=\"6\"/>";
        // Indices 4 to 7 get slanted stripes, 8 to 11 dots, 12 to 15 a grid, and 16 starts over
        // with stripes.
        if (r % 3 == 1) out += "<rect " + mark + " width=\"2\" height=\"6\"/>";
        else if (r % 3 == 2) out += "<circle " + mark + " cx=\"3\" cy=\"3\" r=\"1.4\"/>";
        else out += "<rect " + mark + " width=\"1.5\" height=\"6\"/><rect " + mark + " width=\"6\" height=\"1.5\"/>";
        out += "</pattern>";
    }
    return out.empty() ? out : "<defs>" + out + "</defs>";
}

// Fits element text and double-quoted attributes; an apostrophe is left as it is.
std::string xml_escape(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t':
            case '\n':
            case '\r': out += static_cast<char>(c); break;
            default:
                // A control character makes the whole document unreadable to an XML reader.
                if (c < 0x20) out += kReplacement;
                else out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A length of 0 marks a malformed sequence: one byte is replaced and reading resumes at
        // the next, so valid text after it survives.
        const std::size_t n = utf8_sequence_length(text, i);
        if (n == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        const std::string_view seq = text.substr(i, n);
        // U+FFFE and U+FFFF are no XML characters either.
        out += (seq == "\xEF\xBF\xBE" || seq == "\xEF\xBF\xBF") ? kReplacement : seq;
        i += n;
    }
    return out;
}

// The largest double has 309 digits before the point, which the buffer holds with room for sign
// and decimals. to_chars ignores the locale, so the separator stays a point as SVG needs.
std::string fixed(double x, int decimals) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

namespace {

// The search resumes after the inserted text, so a replacement containing the pattern cannot loop;
// the pattern itself must not be empty.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

// Lists marks and data texts in document order, one per line. Marks lose their class, so two
// bodies differing only in mark colours give the same result; texts keep theirs along with their
// content.
std::string drawn_marks(std::string_view body) {
    static constexpr std::string_view kMarks[] = {"<rect ", "<path ", "<circle ", "<line ", "<polygon "};
    static constexpr std::string_view kDataTexts[] = {"<text class=\"qnp-t\"", "<text class=\"qnp-bt\""};
    std::string out;
    for (std::size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at + 1)) {
        const std::string_view rest = body.substr(at);
        const bool mark = std::any_of(std::begin(kMarks), std::end(kMarks), [&](std::string_view t) { return rest.starts_with(t); });
        const bool text = std::any_of(std::begin(kDataTexts), std::end(kDataTexts), [&](std::string_view t) { return rest.starts_with(t); });
        if (!mark && !text) continue;
        std::string element(rest.substr(0, rest.find(text ? "</text>" : ">")));
        if (mark) {
            if (element.find(" class=\"qnp-m\"") != std::string::npos) continue;  // the user's own point
            // The 8 is the length of the class attribute's opening, quote included, so the second
            // find lands on its closing quote.
            if (const std::size_t c = element.find(" class=\""); c != std::string::npos)
                element.erase(c, element.find('"', c + 8) + 1 - c);
        }
        (out += element) += '\n';
    }
    return out;
}

void finish_figure(std::string_view caption_tail, std::string_view key, std::vector<Figure>& figures,
                   std::optional<FigureDraft> draft) {
    if (!draft) return;
    std::string caption = std::move(draft->caption);
    caption += caption_tail;
    if (figures.size() >= kMaxFigures) return;
    // The number comes from the figures already stored, so a missing draft or a full list uses
    // none up.
    const std::string n = std::to_string(figures.size() + 1);
    const std::string id = "qnr-" + std::string(key) + "-" + n;
    std::string body = std::move(draft->body);
    replace_all(body, "CLIPID", id + "-k");
    std::string svg;
    svg.reserve(body.size() + kFigureStyle.size() + 512);
    svg += "<svg class=\"qnp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"";
    svg += id + "-t\" aria-describedby=\"" + id + "-d\" xmlns=\"http://www.w3.org/2000/svg\"";
    svg += " font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" height=\"340\"><style>";
    svg += kFigureStyle;
    svg += "</style><title id=\"" + id + "-t\">" + xml_escape(draft->title) + "</title><desc id=\"" + id + "-d\">";
    svg += xml_escape(caption);
    svg += "</desc>";
    svg += body;
    svg += "</svg>";
    // Title and caption are stored unescaped, and are moved only now because the markup above
    // still reads them.
    figures.push_back({std::string(key) + "-live-" + n, std::move(draft->title), std::move(caption), std::move(svg)});
}

}  // namespace qn::figures
