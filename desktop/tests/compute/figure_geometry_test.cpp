// The geometry of every figure of every SOLVED form of the model's data, in both palettes: each
// text's box (its measured advance width by its face's ascent and descent, turned for the y
// title) lies inside the figure clear of the last pixel column and of every other text, each
// heat-map value is readable on its cell, and no two figures of one answer share a title.
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/form_figures.h"
#include "compute/svg_rewrite.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"

namespace desk {
namespace {

using qn::figures::TextStyle;

struct Box {
    double x0, y0, x1, y1;
};

struct DrawnText {
    std::string css_class, text;
    Box box;
};

std::string attribute(std::string_view element, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return "";
    const std::size_t start = at + key.size();
    return std::string(element.substr(start, element.find('"', start) - start));
}

std::string unescaped(std::string s) {
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
    return s;
}

double number(const std::string& s) { return s.empty() ? 0 : std::stod(s); }

// Every text element of a figure with its box.
std::vector<DrawnText> drawn_texts(std::string_view svg) {
    std::vector<DrawnText> out;
    for (std::size_t at = svg.find("<text "); at != std::string_view::npos; at = svg.find("<text ", at + 1)) {
        const std::size_t open_end = svg.find('>', at);
        const std::size_t close = svg.find("</text>", open_end);
        const std::string_view element = svg.substr(at, open_end - at);
        DrawnText t;
        t.css_class = attribute(element, "class");
        t.text = unescaped(std::string(svg.substr(open_end + 1, close - open_end - 1)));
        const std::string size = attribute(element, "font-size");
        const std::optional<TextStyle> style =
            qn::figures::class_text_style(t.css_class, size.empty() ? std::nullopt : std::optional(number(size)));
        if (!style) {
            ADD_FAILURE() << "a text of class " << t.css_class << ": " << t.text;
            continue;
        }
        const double w = qn::figures::text_width(t.text, *style);
        const double up = qn::figures::text_ascent(*style), down = qn::figures::text_descent(*style);
        const std::string anchor = attribute(element, "text-anchor");
        const double shift = anchor == "middle" ? w / 2 : anchor == "end" ? w : 0;
        const std::string transform = attribute(element, "transform");
        if (transform.empty()) {
            const double x = number(attribute(element, "x")), y = number(attribute(element, "y"));
            t.box = {x - shift, y - up, x - shift + w, y + down};
        } else {
            // translate(tx,ty) rotate(-90): the text reads upwards from (tx, ty).
            double tx = 0, ty = 0;
            EXPECT_EQ(std::sscanf(transform.c_str(), "translate(%lf,%lf) rotate(-90)", &tx, &ty), 2) << transform;
            t.box = {tx - up, ty - (w - shift), tx + down, ty + shift};
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The last pixel column of the 520-unit figure at scale 1 is 519 to 520.
bool inside(const Box& b) { return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 519 && b.y1 <= 340; }

using qn::figures::Rgb;
using qn::figures::hex_colour;

// The fill of a class in the figure's own style sheet.
Rgb class_fill(std::string_view svg, std::string_view css_class) {
    const std::string rule = "." + std::string(css_class) + "{fill:";
    const std::size_t at = svg.find(rule);
    EXPECT_NE(at, std::string_view::npos) << css_class;
    return hex_colour(svg.substr(at + rule.size(), 7));
}

// The value texts of a heat map read against their cell's colour over the card.
void check_heat_values(std::string_view svg, Rgb card, std::vector<std::string>& faults, const std::string& where) {
    static const std::regex cell(
        R"re(<rect class="(qnp-h[pn])"[^>]*fill-opacity="([0-9.]+)"/><text class="([a-z-]+)"[^>]*>([^<]*)</text>)re");
    const std::string text(svg);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cell); it != std::sregex_iterator(); ++it) {
        const Rgb fill = class_fill(svg, (*it)[1].str());
        const double a = std::stod((*it)[2].str());
        const double c = qn::figures::contrast_ratio(class_fill(svg, (*it)[3].str()), qn::figures::over_card(fill, a, card));
        if (c < 4.5) faults.push_back(where + ": value " + (*it)[4].str() + " at contrast " + std::to_string(c));
    }
}

// A sweep over a continuous input: not padded, so its outermost point sits on the frame's edge.
std::optional<int> thin_continuous_sweep(const qn::Figure& fig) {
    static const std::regex solutions(R"(runs from .* \((\d+) solutions\))");
    std::smatch m;
    if (!std::regex_search(fig.caption, m, solutions)) return std::nullopt;
    const int answered = std::stoi(m[1].str());
    const bool on_edge = fig.svg.find("cx=\"96.0\"") != std::string::npos || fig.svg.find("cx=\"504.0\"") != std::string::npos;
    if (answered < 8 && on_edge) return answered;
    return std::nullopt;
}

struct FormFigures {
    std::string where;
    std::vector<qn::Figure> figures;
};

const std::vector<FormFigures>& every_solved_form() {
    static const std::vector<FormFigures> all = [] {
        std::vector<FormFigures> out;
        std::map<std::string, int> seen;
        for (const qn::Json& f : dsml::model_accessor().forms) {
            const qn::Json* key = f.find("key");
            const qn::Json* in = f.find("inputs");
            if (!key || !in) continue;
            const std::string k(*key->as_string());
            out.push_back({k + " form " + std::to_string(++seen[k]), test::figures_of_form(k, *in)});
        }
        return out;
    }();
    return all;
}

std::string listed(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

TEST(FigureGeometry, EverySolvedFormIsDrawn) {
    std::size_t figures = 0;
    for (const FormFigures& f : every_solved_form()) figures += f.figures.size();
    EXPECT_GE(every_solved_form().size(), 220u);
    EXPECT_GT(figures, every_solved_form().size());
}

TEST(FigureGeometry, TextsStayInsideTheFigureAndApart) {
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures) {
            const std::string where = f.where + " " + fig.slug;
            const std::vector<DrawnText> texts = drawn_texts(fig.svg);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (!inside(texts[i].box)) faults.push_back(where + ": outside: \"" + texts[i].text + "\"");
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    if (overlap(texts[i].box, texts[j].box))
                        faults.push_back(where + ": \"" + texts[i].text + "\" over \"" + texts[j].text + "\"");
            }
        }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureGeometry, HeatMapValuesAreReadableInBothPalettes) {
    std::vector<std::string> faults;
    std::size_t maps = 0;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures) {
            if (fig.svg.find("class=\"qnp-hp\"") == std::string::npos) continue;
            ++maps;
            check_heat_values(fig.svg, hex_colour("#ffffff"), faults, f.where + " " + fig.slug + " (light)");
            check_heat_values(darken_figure_greys(fig.svg), hex_colour("#1d1c25"), faults,
                              f.where + " " + fig.slug + " (dark)");
        }
    EXPECT_GT(maps, 0u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// Every shade of both signs, from the faintest cell to the strongest.
TEST(FigureGeometry, HeatMapValuesOfEveryShadeAreReadable) {
    qn::figures::MatrixRows rows(4, std::vector<double>(5));
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 5; ++j) rows[i][j] = (static_cast<double>(i * 5 + j) - 9.5) * 2;
    std::vector<qn::Figure> figs;
    qn::figures::finish_figure("", "fx", figs,
                               qn::figures::FigureDraft{"t", qn::figures::heat_cells(rows, 4, {}, {}, ""), "c"});
    const std::string& svg = figs.front().svg;
    ASSERT_NE(svg.find("<rect class=\"qnp-hn\""), std::string::npos);
    std::vector<std::string> faults;
    check_heat_values(svg, hex_colour("#ffffff"), faults, "light");
    check_heat_values(darken_figure_greys(svg), hex_colour("#1d1c25"), faults, "dark");
    EXPECT_TRUE(faults.empty()) << listed(faults);
    static const std::regex values("<text class=\"qnp-h[ts]\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), values), std::sregex_iterator()), 20);
}

TEST(FigureGeometry, NoContinuousSweepOfFewerThanEightPoints) {
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures)
            if (auto n = thin_continuous_sweep(fig))
                faults.push_back(f.where + " " + fig.slug + ": " + std::to_string(*n) + " points: " + fig.title);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureGeometry, NoTwoFiguresOfOneAnswerShareATitle) {
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form()) {
        std::set<std::string> titles;
        for (const qn::Figure& fig : f.figures)
            if (!titles.insert(fig.title).second) faults.push_back(f.where + ": " + fig.title);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

}  // namespace
}  // namespace desk
