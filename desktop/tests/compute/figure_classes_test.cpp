// The figures of a set of changed inputs (five to thirteen classes, clusters past four, names with
// digits, long names that begin alike, log axes whose top lies above their last decade), every one
// checked for what it must not do: draw two classes alike or one class two ways on a page, leave a
// class without a key, give a class's mark another meaning, leave the predicted class out, say
// "Highlighted" of nothing, run a line across classes, read two keys alike, sweep a digit inside a
// name, leave a log axis's top unlabelled, run labels together, lose a bar's value, draw a line
// under 3:1, draw a point over its frame, or cut a key inside a category's name.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/drawn_figures.h"
#include "compute/form_figures.h"
#include "compute/svg_rewrite.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"

namespace desk {
namespace {

using test::attribute;
using test::drawn_texts;
using test::DrawnText;
using test::listed;
using test::number;
using test::number_of;

constexpr double kLeft = 96, kRight = 504, kTop = 44, kBottom = 278;

// How a mark looks: its shape, its colour in the palette (0 to 3), and its dash or pattern.
struct Look {
    std::string shape, colour, mark;
    std::string text() const { return shape + " " + colour + " " + mark; }
    std::string paint() const { return colour + " " + mark; }
};

Look look_of(std::string_view element) {
    static const std::regex palette(R"(qnp-[bcds]([234]?)$)");
    static const std::regex pattern(R"(url\(#.*-[bds]-([0-9]+)\))");
    Look l;
    const std::string tag(element.substr(1, element.find(' ') - 1));
    const std::string cls = attribute(element, "class"), fill = attribute(element, "fill");
    std::smatch m;
    if (std::regex_search(fill, m, pattern)) {
        const int i = std::stoi(m[1].str());
        l.colour = std::to_string(i % 4);
        l.mark = "pattern " + std::to_string(i / 4);
    } else if (std::regex_search(cls, m, palette)) {
        l.colour = m[1].str().empty() ? "0" : std::to_string(std::stoi(m[1].str()) - 1);
    } else {
        l.colour = cls;
    }
    const std::string dash = attribute(element, "stroke-dasharray");
    if (!dash.empty()) l.mark = "dash " + dash;
    const double w = number(attribute(element, "width")), h = number(attribute(element, "height"));
    l.shape = tag == "rect" ? (w == 12 && h == 10 ? "box" : std::fabs(w - h) < 0.05 && w <= 12 ? "square" : "rect")
              : tag == "path" || tag == "line" ? "line"
                                               : tag;
    return l;
}

struct Mark {
    std::string element;
    Look look;
    double x = 0, y = 0, w = 0, h = 0, r = 0;
    double cx = 0, cy = 0, half = 0;  // the centre, and half the width
};

// Every drawn mark outside the patterns' definitions.
std::vector<Mark> marks_of(const std::string& svg) {
    std::vector<Mark> out;
    const std::string body = std::regex_replace(svg, std::regex("<defs>.*?</defs>|<clipPath.*?</clipPath>|<style>.*?</style>"), "");
    static const std::regex element(R"(<(rect|circle|polygon|path|line) [^>]*>)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator(); ++it) {
        Mark m;
        m.element = it->str();
        m.look = look_of(m.element);
        m.x = number(attribute(m.element, m.look.shape == "circle" ? "cx" : "x"));
        m.y = number(attribute(m.element, m.look.shape == "circle" ? "cy" : "y"));
        m.w = number(attribute(m.element, "width"));
        m.h = number(attribute(m.element, "height"));
        m.r = number(attribute(m.element, "r"));
        if (m.look.shape == "circle") {
            m.cx = m.x;
            m.cy = m.y;
            m.half = m.r;
        } else if (m.look.shape == "line" && m.element.starts_with("<line")) {
            const double x1 = number(attribute(m.element, "x1")), x2 = number(attribute(m.element, "x2"));
            m.cx = (x1 + x2) / 2;
            m.cy = number(attribute(m.element, "y1"));
            m.half = std::fabs(x2 - x1) / 2;
        } else if (m.look.shape == "polygon") {
            static const std::regex point(R"((-?[0-9.]+),(-?[0-9.]+))");
            const std::string pts = attribute(m.element, "points");
            double lo = 1e9, hi = -1e9, ys = 0, n = 0;
            for (auto p = std::sregex_iterator(pts.begin(), pts.end(), point); p != std::sregex_iterator(); ++p) {
                lo = std::min(lo, std::stod((*p)[1].str()));
                hi = std::max(hi, std::stod((*p)[1].str()));
                ys += std::stod((*p)[2].str());
                ++n;
            }
            m.cx = (lo + hi) / 2;
            m.cy = n > 0 ? ys / n : 0;
            m.half = (hi - lo) / 2;
            m.y = m.cy;
        } else if (m.look.shape != "line") {
            m.cx = m.x + m.w / 2;
            m.cy = m.y + m.h / 2;
            m.half = m.w / 2;
        }
        out.push_back(std::move(m));
    }
    return out;
}

// A casing in the card's colour under a line or dot drawn over the bands carries no class.
bool casing(std::string_view element) { return attribute(element, "class").empty() && !attribute(element, "fill").starts_with("url("); }

bool plain(const Mark& m) {
    for (const char* c : {"qnp-f", "qnp-g", "qnp-k", "qnp-m", "qnp-bk"})
        if (attribute(m.element, "class") == c) return true;
    return casing(m.element);
}

struct Key {
    Look look;
    std::string text;
    bool row;  // in the legend row above the frame, else in a band legend inside it
    std::string element;
};

// The keys of the legend row (above the frame) and of a band legend (a box inside it), each with
// the text right of it.
std::vector<Key> keys_of(const std::string& svg, const std::vector<Mark>& marks) {
    std::vector<Key> out;
    const std::vector<DrawnText> texts = drawn_texts(svg);
    for (const Mark& m : marks) {
        if (plain(m) || m.element.starts_with("<path")) continue;
        const bool row = m.cy > 24 && m.cy < 42;
        const bool band_key = m.look.shape == "box" && m.y > kTop;
        if (!row && !band_key) continue;
        const double right = m.cx + m.half;
        const DrawnText* best = nullptr;
        for (const DrawnText& t : texts)
            if (t.css_class == "qnp-lt" && t.box.x0 >= right - 1 && t.box.x0 <= right + 14 && m.cy >= t.box.y0 - 3 && m.cy <= t.box.y1 + 3)
                if (!best || t.box.x0 < best->box.x0) best = &t;
        if (best) out.push_back({m.look, best->text, row, m.element});
    }
    return out;
}

// What a figure colours by class, and its keys: no two alike, and a key for every look.
void expect_classes_apart(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    const std::vector<Mark> marks = marks_of(fig.svg);
    const std::vector<Key> keys = keys_of(fig.svg, marks);
    // Within one legend: a band and a line of one class share their colour across the two.
    std::map<std::string, std::string> by_text, by_look;
    for (const Key& k : keys) {
        const std::string legend = k.row ? "row " : "bands ";
        if (!by_text.emplace(legend + k.text, k.look.text()).second) faults.push_back(where + " [" + fig.title + "]: two keys read " + k.text);
        if (auto [it, fresh] = by_look.emplace(legend + k.look.text(), k.text); !fresh)
            faults.push_back(where + " [" + fig.title + "]: keys " + it->second + " and " + k.text + " look alike");
    }
    std::set<std::string> painted, shaped;
    bool dot_keys = false;
    for (const Key& k : keys) {
        painted.insert(k.look.paint());
        shaped.insert(k.look.text());
        dot_keys = dot_keys || k.look.shape == "circle" || k.look.shape == "square" || k.look.shape == "polygon";
    }
    std::set<std::string> bars;
    std::size_t bar_count = 0;
    for (const Mark& m : marks) {
        if (plain(m) || m.cy < kTop || m.look.shape == "box") continue;
        const bool band = m.look.shape == "rect" && m.h == 234;
        const bool bar = m.look.shape == "rect" && !band;
        if (bar) {
            bars.insert(m.look.paint());
            ++bar_count;
        }
        // A class coloured mark in a figure with keys has the key of its look (a band's key is
        // solid where the band is a shade); a dot, where the keys are dots, the key of its shape.
        const bool dot = m.look.shape == "circle" || m.look.shape == "square" || m.look.shape == "polygon";
        if (dot) {
            if (dot_keys && !shaped.count(m.look.text()))
                faults.push_back(where + " [" + fig.title + "]: no key for " + m.look.text() + " " + m.element);
            continue;
        }
        if (!keys.empty() && !painted.count(m.look.paint()))
            faults.push_back(where + " [" + fig.title + "]: no key for " + m.look.text() + " " + m.element);
    }
    // One series of bars coloured by class, its categories naming the classes: a look each.
    if (keys.empty() && bars.size() > 2 && bars.size() != bar_count)
        faults.push_back(where + " [" + fig.title + "]: " + std::to_string(bar_count) + " class bars in " +
                         std::to_string(bars.size()) + " looks");
}

// Every point, dot and marker inside the frame.
void expect_points_inside(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    for (const Mark& m : marks_of(fig.svg)) {
        if (m.element.starts_with("<path") || m.look.shape == "line" || m.look.shape == "rect" || m.look.shape == "box" || m.cy < kTop - 10)
            continue;
        const double r = m.look.shape == "circle" ? m.r : m.half;
        if (m.cx - r < kLeft - 0.05 || m.cx + r > kRight + 0.05 || m.cy - r < kTop - 0.05 || m.cy + r > kBottom + 0.05)
            faults.push_back(where + " [" + fig.title + "]: a point over the frame " + m.element);
    }
}

// No two labels of the axes or the legends run into each other, as drawn.
void expect_labels_apart(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    std::vector<DrawnText> labels;
    for (const DrawnText& t : drawn_texts(fig.svg))
        if (t.css_class == "qnp-lt" || t.css_class == "qnp-t" || t.css_class == "qnp-hl") labels.push_back(t);
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const test::Box a = labels[i].box, b = labels[j].box;
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                faults.push_back(where + " [" + fig.title + "]: " + labels[i].text + " runs into " + labels[j].text);
        }
}

struct Tick {
    double value, py;
};

std::vector<Tick> y_ticks(const std::string& svg) {
    static const std::regex tick(R"re(<text class="qnp-t" x="90" y="([-0-9.]+)" text-anchor="end">([^<]*)</text>)re");
    std::vector<Tick> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator(); ++it)
        if (const std::optional<double> v = number_of(test::unescaped((*it)[2].str()))) out.push_back({*v, std::stod((*it)[1].str()) - 5});
    return out;
}

// A logarithmic y axis (decade ticks) labels a value no more than twice below the top of what it
// draws.
void expect_log_top_labelled(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    const std::vector<Tick> ticks = y_ticks(fig.svg);
    std::vector<Tick> decades;
    for (const Tick& t : ticks)
        if (t.value > 0 && std::fabs(std::log10(t.value) - std::round(std::log10(t.value))) < 1e-9) decades.push_back(t);
    if (decades.size() < 2 || decades.size() + 1 < ticks.size() || decades[0].value == decades[1].value) return;
    const double per_decade = std::fabs(decades[0].py - decades[1].py) / std::fabs(std::log10(decades[0].value / decades[1].value));
    double highest_label = kBottom;
    for (const Tick& t : ticks) highest_label = std::min(highest_label, t.py);
    double top = kBottom;
    for (const test::Segment& s : test::series_segments(fig.svg)) top = std::min({top, s.y0, s.y1});
    for (const Mark& m : marks_of(fig.svg))
        if (m.look.shape == "circle" && m.cy > kTop && !plain(m)) top = std::min(top, m.cy);
    if (highest_label - top > std::log10(2.0) * per_decade + 1)
        faults.push_back(where + " [" + fig.title + "]: the top lies " + std::to_string((highest_label - top) / per_decade) +
                         " decades above the last label");
}

// Every bar's value on it or in the caption, read off a linear y axis.
void expect_bar_values(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    const std::vector<Tick> ticks = y_ticks(fig.svg);
    // Only bars that carry values, and every bar of a sweep: past sixteen bars of a list the axis
    // alone gives them.
    if (ticks.size() < 2 || (fig.svg.find("class=\"qnp-bt\"") == std::string::npos && !fig.title.ends_with(" varies"))) return;
    const Tick a = ticks.front(), b = ticks.back();
    // Decades are read off a logarithmic axis, not here.
    const bool decades = std::all_of(ticks.begin(), ticks.end(), [](const Tick& t) { return t.value > 0; }) &&
                         std::max(a.value, b.value) / std::min(a.value, b.value) > 1000;
    if (a.py == b.py || decades) return;
    auto value_at = [&](double py) { return a.value + (py - a.py) * (b.value - a.value) / (b.py - a.py); };
    const double zero = a.py + (0 - a.value) * (b.py - a.py) / (b.value - a.value);
    // A bar's end is written to a tenth of a unit, and a bar is at least half a unit tall.
    const double tolerance = std::fabs(value_at(0) - value_at(1));
    std::vector<double> said;
    static const std::regex num(R"(-?[0-9][0-9,]*\.?[0-9]*(e[-+][0-9]+)?)");
    for (auto it = std::sregex_iterator(fig.caption.begin(), fig.caption.end(), num); it != std::sregex_iterator(); ++it)
        if (const std::optional<double> v = number_of(it->str())) said.push_back(*v);
    const std::vector<DrawnText> texts = drawn_texts(fig.svg);
    for (const Mark& m : marks_of(fig.svg)) {
        if (m.look.shape != "rect" || plain(m) || m.h == 234 || m.y < kTop || m.w > 200 || m.element.starts_with("<path")) continue;
        const double centre = m.x + m.w / 2;
        const bool shown = std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
            return t.css_class == "qnp-bt" && std::fabs((t.box.x0 + t.box.x1) / 2 - centre) < 1.5;
        });
        if (shown) continue;
        const double end = std::fabs(m.y - zero) > std::fabs(m.y + m.h - zero) ? m.y : m.y + m.h;
        const double v = value_at(end);
        if (std::none_of(said.begin(), said.end(), [&](double s) { return std::fabs(s - v) <= tolerance; }))
            faults.push_back(where + " [" + fig.title + "]: a bar of about " + std::to_string(v) + " shows its value nowhere");
    }
}

// The palette place a class's mark stands for: its colour, and four more for each round of marks
// (a pattern's number, a dot's shape, a line's dash); nothing for a mark of no class.
std::optional<std::size_t> class_place_of(std::string_view element) {
    static const std::regex pattern(R"(url\(#.*-[bds]-([0-9]+)\))"), palette(R"(^qnp-[bcds]([234]?)$)");
    const std::string cls = attribute(element, "class"), fill = attribute(element, "fill");
    std::smatch m;
    if (std::regex_search(fill, m, pattern)) return std::stoul(m[1].str());
    if (!std::regex_search(cls, m, palette)) return std::nullopt;
    const std::size_t colour = m[1].str().empty() ? 0 : std::stoul(m[1].str()) - 1;
    std::size_t round = 0;
    const std::string dash = attribute(element, "stroke-dasharray");
    if (dash == "7 4") round = 1;
    else if (dash == "1 4") round = 2;
    else if (dash == "9 3 1 3") round = 3;
    const double w = number(attribute(element, "width")), h = number(attribute(element, "height"));
    if (element.starts_with("<rect") && w == h && w < 12) round = 1;
    if (element.starts_with("<polygon")) {
        const std::string pts = attribute(element, "points");
        round = std::count(pts.begin(), pts.end(), ' ') == 3 ? 2 : 3;
    }
    return colour + 4 * round;
}

// The class a key names: "y 4", "prediction = 4", "posterior of class 4".
std::optional<std::string> keyed_class(const std::string& text) {
    static const std::regex named(R"((?:of class |= |^[A-Za-z_]+ )(\S+)$)");
    std::smatch m;
    if (!std::regex_search(text, m, named)) return std::nullopt;
    return m[1].str();
}

// The keys of a figure that name a class, with the class: a legend row writes the words its keys
// share once ("posterior of class 0", "1", "4"), so a bare word beside a class's key is a class.
std::vector<std::pair<std::string, Key>> class_keys(const std::vector<Key>& keys) {
    std::vector<std::pair<std::string, Key>> out;
    const bool row_classes = std::any_of(keys.begin(), keys.end(), [](const Key& k) { return k.row && keyed_class(k.text); });
    for (const Key& k : keys)
        if (const std::optional<std::string> name = keyed_class(k.text)) out.push_back({*name, k});
        else if (k.row && row_classes && k.text.find(' ') == std::string::npos) out.push_back({k.text, k});
    return out;
}

// Every class keyed in one figure is drawn as in every other figure of the page.
void expect_classes_alike(const std::string& where, const std::vector<qn::Figure>& figures, std::vector<std::string>& faults) {
    std::map<std::string, std::pair<std::size_t, std::string>> seen;  // class: its place, and where it was keyed
    for (const qn::Figure& fig : figures)
        for (const auto& [name, k] : class_keys(keys_of(fig.svg, marks_of(fig.svg)))) {
            const std::optional<std::size_t> place = class_place_of(k.element);
            if (!place) continue;
            const auto [it, fresh] = seen.emplace(name, std::pair{*place, fig.title + ": " + k.text});
            if (!fresh && it->second.first != *place)
                faults.push_back(where + ": class " + name + " is drawn as " + std::to_string(it->second.first) + " in [" +
                                 it->second.second + "] and as " + std::to_string(*place) + " in [" + fig.title + ": " + k.text + "]");
        }
}

// A class's mark is no mark the caption gives to something else; a point set's own key is no
// class's colour; and lines of several looks have a key.
void expect_marks_mean_one_thing(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    const std::vector<Mark> marks = marks_of(fig.svg);
    for (const Mark& m : marks) {
        const std::optional<std::size_t> place = class_place_of(m.element);
        if (!place) continue;
        const std::size_t round = *place / 4;
        const bool dot = m.element.starts_with("<circle") || m.element.starts_with("<polygon") || m.look.shape == "square";
        for (const auto& [r, said] : {std::pair{1u, "Squares:"}, std::pair{2u, "Diamonds:"}, std::pair{3u, "Triangles:"}})
            if (dot && round == r && fig.caption.find(said) != std::string::npos)
                faults.push_back(where + " [" + fig.title + "]: a class drawn as the caption's " + said + " " + m.element);
    }
    const std::vector<Key> keys = keys_of(fig.svg, marks);
    const bool by_class = !class_keys(keys).empty() || fig.caption.find("drawn alike") != std::string::npos ||
                          fig.caption.find(", coloured by ") != std::string::npos;
    static const std::regex plane(R"(^The points of (\S+) in the plane$)");
    std::smatch set;
    if (std::regex_search(fig.title, set, plane) && by_class)
        for (const Key& k : keys)
            if (k.text == set[1].str() && class_place_of(k.element))
                faults.push_back(where + " [" + fig.title + "]: the key " + k.text + " takes a class's colour");
    std::set<std::size_t> lines;
    for (const Mark& m : marks)
        if (m.element.starts_with("<path class=\"qnp-c") && m.cy >= 0)
            if (const std::optional<std::size_t> place = class_place_of(m.element)) lines.insert(*place);
    const bool banded = std::any_of(marks.begin(), marks.end(), [](const Mark& m) { return m.h == 234; });
    if (lines.size() >= 2 && keys.empty() && !banded)
        faults.push_back(where + " [" + fig.title + "]: " + std::to_string(lines.size()) + " lines and no key");
}

// "Highlighted" only where one series of bars sets the entered value apart.
void expect_highlight_said_truly(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    if (fig.caption.find("Highlighted") == std::string::npos) return;
    const bool set_apart = fig.svg.find("<rect class=\"qnp-b\"") != std::string::npos &&
                           fig.svg.find("<rect class=\"qnp-b4\"") != std::string::npos;
    const bool one_series = std::none_of(keys_of(fig.svg, marks_of(fig.svg)).begin(), keys_of(fig.svg, marks_of(fig.svg)).end(),
                                         [](const Key& k) { return k.row; });
    if (!set_apart || !one_series) faults.push_back(where + " [" + fig.title + "]: Highlighted with nothing highlighted: " + fig.caption);
}

// A line follows one class or category: never an entry by place of a list whose places hold
// different ones, nor a list of classes taken as an x axis.
void expect_lines_follow_one_thing(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    static const std::regex by_place(R"(>entry [0-9]+ of (counts|posteriors)<)");
    if (std::regex_search(fig.svg, by_place)) faults.push_back(where + " [" + fig.title + "]: a line by place across classes");
    static const std::regex across(R"(against .*of each class)");
    if (std::regex_search(fig.title, across) && fig.svg.find("<path class=\"qnp-c") != std::string::npos)
        faults.push_back(where + " [" + fig.title + "]: a line across classes");
}

// The predicted class, named above the frame, is among the classes a figure draws by class.
void expect_prediction_drawn(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    static const std::regex header(R"re(<text class="qnp-mt" x="96" y="[0-9]+">[^<]*prediction = ([^ ;<]+))re");
    std::smatch m;
    if (!std::regex_search(fig.svg, m, header)) return;
    const std::vector<std::pair<std::string, Key>> keys = class_keys(keys_of(fig.svg, marks_of(fig.svg)));
    const bool classes = std::any_of(keys.begin(), keys.end(), [](const auto& k) { return k.second.text.find(" of class ") != std::string::npos; });
    const bool predicted = std::any_of(keys.begin(), keys.end(), [&](const auto& k) { return k.first == m[1].str(); });
    if (classes && !predicted) faults.push_back(where + " [" + fig.title + "]: the predicted class " + m[1].str() + " is not drawn");
}

// Every line and dot stands 3:1 off what it is drawn on, in both themes: over the bands, on its
// casing of the card's colour.
void expect_marks_readable(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    const bool banded = fig.svg.find("height=\"234\"/>") != std::string::npos &&
                        std::regex_search(fig.svg, std::regex(R"(<rect (class="qnp-s[234]?"|fill="url)[^>]*height="234")"));
    for (const bool dark : {false, true}) {
        const std::string svg = std::regex_replace(dark ? darken_figure_greys(fig.svg) : fig.svg, std::regex("<defs>.*?</defs>"), "");
        const qn::figures::Rgb card = qn::figures::hex_colour(dark ? qn::figures::kDarkCard : qn::figures::kLightCard);
        static const std::regex element(R"(<(path|circle|polygon|rect) [^>]*>)");
        std::string before;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
            const std::string e = it->str();
            const std::string cls = attribute(e, "class");
            const bool line = std::regex_match(cls, std::regex("qnp-c[234]?")) && e.starts_with("<path");
            const bool dot = std::regex_match(cls, std::regex("qnp-d[234]?")) && !e.starts_with("<rect class=\"qnp-d\" x=\"104") &&
                             number(attribute(e, "width")) < 12 && number(attribute(e, "r")) <= 3;
            if ((line || dot) && banded) {
                if (!casing(before) || attribute(before, line ? "stroke" : "fill") != (dark ? "#1d1c25" : "#ffffff"))
                    faults.push_back(where + " [" + fig.title + "]: no casing under " + e);
            }
            if (line) {
                static const std::regex rule_of(R"(\.(qnp-c[234]?)\{[^}]*stroke:(#[0-9a-f]{6}))");
                for (auto r = std::sregex_iterator(svg.begin(), svg.end(), rule_of); r != std::sregex_iterator(); ++r)
                    if ((*r)[1].str() == cls && qn::figures::contrast_ratio(qn::figures::hex_colour((*r)[2].str()), card) < 3)
                        faults.push_back(where + " [" + fig.title + "]: " + cls + " under 3:1 on the card" + (dark ? " (dark)" : ""));
            }
            before = e;
        }
    }
}

struct Changed {
    const char* key;
    const char* inputs;
};

const Changed kChanged[] = {
    {"ml_gaussian_naive_bayes",
     R"({"X":"[[1, 2], [1.5, 2.5], [3, 4], [3.2, 4.4], [5, 1], [5.5, 1.2], [7, 7], [7.4, 7.3], [9, 0], [9.2, 0.5]]","y":"[0, 0, 1, 1, 2, 2, 3, 3, 4, 4]","x":"[5, 3]"})"},
    {"ml_gaussian_naive_bayes",
     R"({"X":"[[1, 2], [1.5, 2.5], [3, 4], [3.2, 4.4], [5, 1], [5.5, 1.2], [7, 7], [7.4, 7.3], [9, 0], [9.2, 0.5], [11, 3], [11.3, 3.4], [13, 6], [13.2, 6.5], [15, 1], [15.4, 1.3], [17, 4], [17.5, 4.2], [19, 8], [19.3, 8.2]]","y":"[0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9]","x":"[10, 3]"})"},
    {"ml_multinomial_naive_bayes",
     R"({"X":"[[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2], [3, 0, 1, 0], [1, 2, 0, 3], [0, 3, 1, 1], [2, 2, 2, 0], [1, 0, 0, 4], [0, 2, 3, 0]]","y":"[0, 0, 1, 1, 2, 3, 4, 2, 3, 4]","x":"[1, 0, 1, 0]","alpha":1})"},
    {"ml_classification_report", R"({"y_true":"[0, 1, 2, 3, 4, 0, 1, 2, 3, 4]","y_pred":"[0, 1, 2, 3, 4, 1, 1, 2, 4, 4]"})"},
    {"ml_classification_report",
     R"({"y_true":"[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]","y_pred":"[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 2, 3, 5, 5, 6, 8, 8, 0]"})"},
    {"ml_one_hot_encoding",
     R"({"categories":"[\"logistic_regression_l2\", \"logistic_regression_l1\", \"logistic_regression_elasticnet\", \"logistic_regression_l2\", \"random_forest\"]"})"},
    {"ml_one_hot_encoding",
     R"({"categories":"experiment_alpha_final_result, experiment_beta_final_result, experiment_gamma_final_result, experiment_delta_final_result, experiment_alpha_final_result"})"},
    {"ml_polynomial_kernel", R"({"x":"[1, 2]","z":"[3, 4]","gamma":1,"coef0":1,"degree":2})"},
    {"ml_step_lr_schedule", R"({"lr0":0.1,"step_size":1,"gamma":0.5,"epoch":21})"},
    // k-NN with 2, 5, 8 and 13 classes, each list of labels in an order of its own: the bands
    // along x meet the classes in another order than the plane numbers them.
    {"ml_knn_classify", R"({"X":"6 0; 7 0; 0 0; 1 0; 7 1; 0 1","y":"0, 0, 1, 1, 0, 1","x":"3, 0.4","k":"3","metric":"euclidean"})"},
    {"ml_knn_classify",
     R"({"X":"0 0; 1 1; 2 0; 3 1; 4 0; 5 1; 6 0; 7 1; 8 0; 9 1","y":"4, 4, 2, 2, 0, 0, 3, 3, 1, 1","x":"4.6, 0.3","k":"3","metric":"euclidean"})"},
    {"ml_knn_classify",
     R"({"X":"0 0; 1 1; 2 0; 3 1; 4 0; 5 1; 6 0; 7 1; 8 0; 9 1; 10 0; 11 1; 12 0; 13 1; 14 0; 15 1","y":"7, 7, 5, 5, 3, 3, 1, 1, 0, 0, 2, 2, 4, 4, 6, 6","x":"8.6, 0.3","k":"3","metric":"euclidean"})"},
    {"ml_knn_classify",
     R"({"X":"0 0; 1 1; 2 0; 3 1; 4 0; 5 1; 6 0; 7 1; 8 0; 9 1; 10 0; 11 1; 12 0; 13 1; 14 0; 15 1; 16 0; 17 1; 18 0; 19 1; 20 0; 21 1; 22 0; 23 1; 24 0; 25 1","y":"12, 12, 10, 10, 8, 8, 6, 6, 4, 4, 2, 2, 0, 0, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11","x":"12.6, 0.3","k":"3","metric":"euclidean"})"},
    // k-means with 5, 7 and 9 clusters: squares and diamonds are the centroids' and C's.
    {"ml_kmeans", R"({"X":"0 0; 0 1; 4 0; 4 1; 8 0; 8 1; 0 5; 0 6; 4 5; 4 6","C":"0 0; 4 0; 8 0; 0 5; 4 5"})"},
    {"ml_kmeans", R"({"X":"0 0; 0 1; 4 0; 4 1; 8 0; 8 1; 0 5; 0 6; 4 5; 4 6; 8 5; 8 6; 0 10; 0 11","C":"0 0; 4 0; 8 0; 0 5; 4 5; 8 5; 0 10"})"},
    {"ml_kmeans",
     R"({"X":"0 0; 0 1; 4 0; 4 1; 8 0; 8 1; 0 5; 0 6; 4 5; 4 6; 8 5; 8 6; 0 10; 0 11; 4 10; 4 11; 8 10; 8 11","C":"0 0; 4 0; 8 0; 0 5; 4 5; 8 5; 0 10; 4 10; 8 10"})"},
    // Labels first met out of order: the plane colours them as the result's classes are listed.
    {"ml_gaussian_naive_bayes", R"({"X":"[[1, 2], [1.5, 2.5], [3, 4], [3.2, 4.4], [5, 1], [5.5, 1.2]]","y":"[2, 2, 0, 0, 1, 1]","x":"[3, 3]"})"},
    // Six classes whose lines leave no corner free for the bands' key: the row cannot hold both.
    {"ml_gaussian_naive_bayes",
     R"({"X":"[[5.5, 5.3], [4.8, 5.6], [7.4, 2.6], [8.3, 1.6], [9.0, 9.8], [9.6, 9.3], [3.3, 0.6], [2.6, 0.1], [6.1, 2.6], [5.4, 1.7], [6.0, 2.5], [5.3, 2.6]]","y":"[0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5]","x":"[4.4, 5.5]"})"},
    // Five classes, the query's nearest the last: the winner is class 4.
    {"ml_multinomial_naive_bayes",
     R"({"X":"[[3, 0, 0, 0], [4, 0, 0, 1], [0, 3, 0, 0], [1, 4, 0, 0], [0, 0, 3, 0], [0, 1, 4, 0], [0, 0, 0, 3], [0, 0, 1, 4], [2, 0, 2, 0], [3, 0, 3, 0]]","y":"[0, 0, 1, 1, 2, 2, 3, 3, 4, 4]","x":"[1, 0, 1, 0]","alpha":1})"},
    // Six classes; moving the first sample to class 5 ties classes 4 and 5.
    {"ml_bernoulli_naive_bayes",
     R"({"X":"1 1 0; 0 0 0; 0 0 1; 0 1 0; 1 0 0; 0 0 0; 0 1 1; 0 0 0; 1 1 1; 1 1 0; 1 1 1","y":"0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5","x":"1, 1, 1","alpha":"1"})"},
    // Recall never falls from class to class: no x axis for precision and F1 all the same.
    {"ml_classification_report", R"({"y_true":"[0, 1, 2, 3, 4, 0, 1, 2, 3, 4]","y_pred":"[1, 0, 2, 3, 4, 0, 1, 2, 3, 4]"})"},
    {"ml_one_hot_encoding", R"({"categories":"ACGT 12, ACGT 13, ACGT 12, TTGA 7"})"},
    {"ml_kfold_sizes", R"({"n":"6","k":"5"})"},
    // A marker at an end of its range.
    {"ml_bce_with_logits", R"({"y":"1, 0, 1","z":"2, -1, -0.5"})"},
};

TEST(FigureClasses, ChangedInputsDrawEveryClassApartAndLoseNothing) {
    std::vector<std::string> faults;
    for (const Changed& c : kChanged) {
        const std::string where = std::string(c.key) + " " + c.inputs;
        const std::vector<qn::Figure> figures = test::figures_of_form(c.key, qn::parse_json(c.inputs).value());
        EXPECT_FALSE(figures.empty()) << where;
        expect_classes_alike(where, figures, faults);
        for (const qn::Figure& fig : figures) {
            expect_marks_mean_one_thing(where, fig, faults);
            expect_highlight_said_truly(where, fig, faults);
            expect_lines_follow_one_thing(where, fig, faults);
            expect_prediction_drawn(where, fig, faults);
            expect_marks_readable(where, fig, faults);
            expect_classes_apart(where, fig, faults);
            expect_points_inside(where, fig, faults);
            expect_labels_apart(where, fig, faults);
            expect_log_top_labelled(where, fig, faults);
            expect_bar_values(where, fig, faults);
            // A digit joined to a name is part of it: "l1" is never swept as a number.
            if (std::string(c.inputs).find("_l1") != std::string::npos) {
                EXPECT_EQ(fig.title.find("the number"), std::string::npos) << fig.title;
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// A class whose slot the bars keep empty (a tie there) is counted, as a line sweep counts its gaps.
TEST(FigureClasses, AnEmptyBarSlotIsCounted) {
    const Changed& c = *std::find_if(std::begin(kChanged), std::end(kChanged),
                                     [](const Changed& k) { return std::string_view(k.key) == "ml_bernoulli_naive_bayes"; });
    bool swept = false;
    for (const qn::Figure& fig : test::figures_of_form(c.key, qn::parse_json(c.inputs).value()))
        if (fig.title.find("training labels") != std::string::npos) {
            swept = true;
            EXPECT_NE(fig.caption.find("admit no answer (1 of 6) are left out."), std::string::npos) << fig.caption;
        }
    EXPECT_TRUE(swept);
}

// Five classes: every figure that colours by class keys all five, the fifth told from the first.
TEST(FigureClasses, FiveClassesHaveFiveKeys) {
    const Changed& c = kChanged[0];
    const std::vector<qn::Figure> figures = test::figures_of_form(c.key, qn::parse_json(c.inputs).value());
    bool plane = false;
    for (const qn::Figure& fig : figures) {
        const std::vector<Key> keys = keys_of(fig.svg, marks_of(fig.svg));
        std::size_t classes = 0;
        for (const Key& k : keys) classes += k.text.find('4') != std::string::npos;
        if (fig.title.find("in the plane") != std::string::npos) {
            plane = true;
            EXPECT_EQ(keys.size(), 5u) << fig.svg;
        }
        // A figure keying class 0 keys class 4 too.
        const bool zero = std::any_of(keys.begin(), keys.end(), [](const Key& k) { return k.text.ends_with(" 0") || k.text == "0"; });
        if (zero) {
            EXPECT_GE(classes, 1u) << fig.title << "\n" << fig.svg;
        }
    }
    EXPECT_TRUE(plane);
}

// Names a user gives categories, with blanks and digits: shared words before a number ("ACGT 12",
// "ACGT 3"), a number shared before a word ("12 A", "12 B"), two blanks ("lot 4 batch 12"), and
// the same written in quotes.
struct Naming {
    const char* form;  // "{}" stands for each name's own part
    std::vector<const char*> parts;
};

const Naming kNamings[] = {
    {"ACGT {}", {"12", "3", "7", "45", "9", "61"}},
    {"\"ACGT {}\"", {"12", "3", "7", "45", "9", "61"}},
    {"12 {}", {"A", "B", "C", "D", "E", "F"}},
    {"lot 4 batch {}", {"12", "3", "7", "45", "9", "61"}},
};

// Each form of the model whose inputs hold a text of category words, its words renamed by each
// naming: the figures of those changed inputs sweep the numbers inside the names and key a line
// or bar per category. A key that leaves out the words its row shares keeps the whole name: "3"
// or "3\"" beside "count of category ACGT 12" names no category.
TEST(FigureClasses, NoKeyIsCutInsideACategoryName) {
    const qn::ModelPack& pack = dsml::model_accessor();
    std::vector<std::string> faults;
    std::size_t keyed = 0;
    for (const qn::Json& f : pack.forms) {
        const qn::Json* key = f.find("key");
        const qn::Json* in = f.find("inputs");
        if (!key || !in) continue;
        const qn::Procedure* p = qn::find_procedure(pack.procedures, *key->as_string());
        ASSERT_NE(p, nullptr) << key->to_string();
        for (const qn::InputSpec& input : p->inputs) {
            const qn::Json* text = in->find(input.symbol);
            if (input.type != qn::InputType::Text || !text || !text->as_string()) continue;
            const std::string written(*text->as_string());
            std::vector<std::string> words;
            std::stringstream list(written);
            for (std::string w; std::getline(list, w, ',');) words.push_back(w.substr(w.find_first_not_of(' ')));
            for (const Naming& naming : kNamings) {
                std::vector<std::string> distinct, names;
                std::string renamed;
                for (const std::string& w : words) {
                    std::size_t k = std::find(distinct.begin(), distinct.end(), w) - distinct.begin();
                    if (k == distinct.size()) distinct.push_back(w);
                    ASSERT_LT(k, naming.parts.size()) << written;
                    std::string name = naming.form;
                    name.replace(name.find("{}"), 2, naming.parts[k]);
                    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
                    renamed += (renamed.empty() ? "" : ", ") + name;
                }
                qn::Json inputs = *in;
                inputs.set(input.symbol, qn::Json(renamed));
                const std::string where = std::string(*key->as_string()) + " " + input.symbol + " = " + renamed;
                for (const qn::Figure& fig : test::figures_of_form(*key->as_string(), inputs))
                    for (const Key& k : keys_of(fig.svg, marks_of(fig.svg))) {
                        ++keyed;
                        for (std::string name : names) {
                            if (name.front() == '"') name = name.substr(1, name.size() - 2);
                            for (std::size_t blank = name.find(' '); blank != std::string::npos; blank = name.find(' ', blank + 1)) {
                                const std::string rest = name.substr(blank + 1);
                                if (k.text == rest || k.text == rest + "\"")
                                    faults.push_back(where + " [" + fig.title + "]: the key \"" + k.text + "\" is cut inside \"" +
                                                     name + "\"");
                            }
                        }
                    }
            }
        }
    }
    EXPECT_GT(keyed, 0u) << "no form of the model has a text of category words";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The sweep of the 12 in "ACGT 12" keys its lines by whole names, the shared words once.
TEST(FigureClasses, ACategorySweepKeysWholeNames) {
    const struct {
        const char* categories;
        std::vector<std::string> keys;
    } cases[] = {
        {"ACGT 12, ACGT 3, ACGT 12, ACGT 7", {"count of category ACGT 12", "ACGT 3", "ACGT 7"}},
        {"\"ACGT 12\", \"ACGT 3\", \"ACGT 12\", \"ACGT 7\"", {"count of category \"ACGT 12\"", "\"ACGT 3\"", "\"ACGT 7\""}},
    };
    for (const auto& c : cases) {
        qn::Json inputs = qn::parse_json("{}").value();
        inputs.set("categories", qn::Json(std::string(c.categories)));
        bool swept = false;
        for (const qn::Figure& fig : test::figures_of_form("ml_one_hot_encoding", inputs)) {
            std::vector<std::string> keys;
            for (const Key& k : keys_of(fig.svg, marks_of(fig.svg)))
                if (k.row) keys.push_back(k.text);
            std::sort(keys.begin(), keys.end());
            if (std::find(keys.begin(), keys.end(), c.keys.front()) == keys.end()) continue;
            swept = true;
            std::vector<std::string> wanted = c.keys;
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(keys, wanted) << c.categories << ": " << fig.title;
        }
        EXPECT_TRUE(swept) << c.categories << ": no figure keys " << c.keys.front();
    }
}

}  // namespace
}  // namespace desk
