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

#include "compute/drawn_figures.h"
#include "compute/svg_rewrite.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"

namespace desk {
namespace {

using test::Box;
using test::class_fill;
using test::DrawnText;
using test::drawn_texts;
using test::every_solved_form;
using test::FormFigures;
using test::listed;

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The last pixel column of the 520-unit figure at scale 1 is 519 to 520.
bool inside(const Box& b) { return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 519 && b.y1 <= 340; }

using qn::figures::Rgb;
using qn::figures::hex_colour;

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
