// What the figure tests read from a drawn figure: its texts with the boxes they cover, and the
// figures of every SOLVED form of the model's data (drawn once for the whole test program).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "compute/form_figures.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/text_metrics.h"

namespace desk::test {

using qn::figures::TextStyle;

// Reads an SVG figure back as texts and geometry, so that tests can measure what was drawn.
// drawn_texts finds the text elements, pulls out their attributes with attribute and number, and
// sizes the unescaped words with the figure library's own metrics to get a Box. series_segments
// does the same for curves, from their path data. every_solved_form draws the figures of the
// model's forms on its first call and hands later callers the same list. Coordinates are the
// SVG's: y grows downwards, so y0 is the top edge.
struct Box {
    double x0, y0, x1, y1;
};

struct DrawnText {
    std::string css_class, text;
    Box box;
};

// The leading space in the key stops a name from matching the tail of a longer one, such as "size"
// inside "font-size". A missing attribute and an empty one both come back as "".
inline std::string attribute(std::string_view element, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return "";
    const std::size_t start = at + key.size();
    return std::string(element.substr(start, element.find('"', start) - start));
}

// The ampersand goes last: "&amp;lt;" must end as the literal text "&lt;", and decoding it first
// would turn that into "<".
inline std::string unescaped(std::string s) {
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
    return s;
}

// An absent attribute counts as 0, which is also SVG's default for x and y.
inline double number(const std::string& s) { return s.empty() ? 0 : std::stod(s); }

// A tick's or caption's number, its digit groups read over; nothing when the text is no number.
inline std::optional<double> number_of(std::string text) {
    // "12,000" becomes "12000" and reads as 12000.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't read, so anything left over, as in "5 ms",
    // means the text is no plain number.
    if (text.empty() || *end) return std::nullopt;
    return x;
}

// Every text element of a figure with its box.
inline std::vector<DrawnText> drawn_texts(std::string_view svg) {
    std::vector<DrawnText> out;
    for (std::size_t at = svg.find("<text "); at != std::string_view::npos; at = svg.find("<text ", at + 1)) {
        const std::size_t open_end = svg.find('>', at);
        const std::size_t close = svg.find("</text>", open_end);
        const std::string_view element = svg.substr(at, open_end - at);
        DrawnText t;
        t.css_class = attribute(element, "class");
        t.text = unescaped(std::string(svg.substr(open_end + 1, close - open_end - 1)));
        const std::string size = attribute(element, "font-size");
        // A font-size written on the element is passed along with the class; without one the class
        // alone decides.
        const std::optional<TextStyle> style =
            qn::figures::class_text_style(t.css_class, size.empty() ? std::nullopt : std::optional(number(size)));
        // An unknown class fails the running test, but the loop goes on with the remaining texts.
        if (!style) {
            ADD_FAILURE() << "a text of class " << t.css_class << ": " << t.text;
            continue;
        }
        const double w = qn::figures::text_width(t.text, *style);
        const double up = qn::figures::text_ascent(*style), down = qn::figures::text_descent(*style);
        const std::string anchor = attribute(element, "text-anchor");
        // The distance from the text's left end to its anchor point. A 40 wide text at x = 100
        // covers 80 to 120 when anchored in the middle and 60 to 100 when anchored at its end.
        const double shift = anchor == "middle" ? w / 2 : anchor == "end" ? w : 0;
        const std::string transform = attribute(element, "transform");
        if (transform.empty()) {
            const double x = number(attribute(element, "x")), y = number(attribute(element, "y"));
            t.box = {x - shift, y - up, x - shift + w, y + down};
        } else {
            // translate(tx,ty) rotate(-90): the text reads upwards from (tx, ty).
            double tx = 0, ty = 0;
            EXPECT_EQ(std::sscanf(transform.c_str(), "translate(%lf,%lf) rotate(-90)", &tx, &ty), 2) << transform;
            // Turned upwards, the ascent points left and the width runs towards smaller y. With w
            // 40, shift 20, up 8 and down 2 at (10, 100), the box is x 2 to 12 and y 80 to 120.
            t.box = {tx - up, ty - (w - shift), tx + down, ty + shift};
        }
        out.push_back(std::move(t));
    }
    return out;
}

struct Segment {
    double x0, y0, x1, y1;
};

// The segments of every series line ("qnp-c" to "qnp-c4"), as written in M and L commands.
inline std::vector<Segment> series_segments(const std::string& svg) {
    static const std::regex path(R"re(<path class="qnp-c[234]?"(?: stroke-dasharray="[^"]*")? d="([^"]*)")re");
    static const std::regex point(R"(([ML])(-?[0-9.]+),(-?[0-9.]+))");
    std::vector<Segment> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        const std::string d = (*it)[1].str();
        double px = 0, py = 0;
        for (auto p = std::sregex_iterator(d.begin(), d.end(), point); p != std::sregex_iterator(); ++p) {
            const double x = std::stod((*p)[2].str()), y = std::stod((*p)[3].str());
            // An M only moves the pen, so a gap in a curve gives no segment: "M0,0 L1,2 M5,5 L6,7"
            // yields two segments, not three.
            if ((*p)[1].str() == "L") out.push_back({px, py, x, y});
            px = x;
            py = y;
        }
    }
    return out;
}

// The label in where names the form in failure messages.
struct FormFigures {
    std::string where;
    std::vector<qn::Figure> figures;
};

inline const std::vector<FormFigures>& every_solved_form() {
    static const std::vector<FormFigures> all = [] {
        std::vector<FormFigures> out;
        std::map<std::string, int> seen;
        for (const qn::Json& f : dsml::model_accessor().forms) {
            const qn::Json* key = f.find("key");
            const qn::Json* in = f.find("inputs");
            if (!key || !in) continue;
            const std::string k(*key->as_string());
            // A new key starts at 0 in the map, so the forms of each key are numbered from 1 in
            // data order.
            out.push_back({k + " form " + std::to_string(++seen[k]), figures_of_form(k, *in)});
        }
        return out;
    }();
    return all;
}

// The fill of a class in the figure's own style sheet.
inline qn::figures::Rgb class_fill(std::string_view svg, std::string_view css_class) {
    // The brace right after the name keeps "qnp-c" from matching the rule of "qnp-c2". The seven
    // characters that follow are read as a "#rrggbb" colour.
    const std::string rule = "." + std::string(css_class) + "{fill:";
    const std::size_t at = svg.find(rule);
    EXPECT_NE(at, std::string_view::npos) << css_class;
    return qn::figures::hex_colour(svg.substr(at + rule.size(), 7));
}

// The faults found, one a line.
inline std::string listed(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

}  // namespace desk::test
