// What the figures of every SOLVED form of the model's data say, and how they read: no text is
// crossed by a plotted line, every text reads on the card in both palettes, a caption names its
// output whole, an element is named in words, and a symbol keeps the case the data gives it.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/drawn_figures.h"
#include "compute/svg_rewrite.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"

namespace desk {
namespace {

using test::Box;
using test::DrawnText;
using test::drawn_texts;
using test::every_solved_form;
using test::FormFigures;
using test::listed;
using test::Segment;
using test::series_segments;

// Whether the segment runs through the box: the part of it left after clipping to each side.
bool runs_through(const Segment& s, const Box& b) {
    double t0 = 0, t1 = 1;
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const std::array<std::pair<double, double>, 4> sides{
        {{-dx, s.x0 - b.x0}, {dx, b.x1 - s.x0}, {-dy, s.y0 - b.y0}, {dy, b.y1 - s.y0}}};
    for (auto [p, q] : sides) {
        if (p == 0) {
            if (q <= 0) return false;
            continue;
        }
        const double r = q / p;
        if (p < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 >= t1) return false;
    }
    return true;
}

TEST(FigureTextTruth, NoSeriesLineRunsThroughAText) {
    std::vector<std::string> faults;
    std::size_t lines = 0;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures) {
            const std::vector<Segment> segments = series_segments(fig.svg);
            if (segments.empty()) continue;
            ++lines;
            const bool clipped = fig.svg.find("<clipPath") != std::string::npos;
            for (const DrawnText& t : drawn_texts(fig.svg)) {
                Box b = t.box;
                // A clipped line is drawn inside the frame only.
                if (clipped) b = {std::max(b.x0, 96.0), std::max(b.y0, 44.0), std::min(b.x1, 504.0), std::min(b.y1, 278.0)};
                if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;
                if (std::any_of(segments.begin(), segments.end(), [&](const Segment& s) { return runs_through(s, b); }))
                    faults.push_back(f.where + " " + fig.slug + ": a line runs through \"" + t.text + "\"");
            }
        }
    EXPECT_GT(lines, 50u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureTextTruth, EveryTextReadsOnTheCardInBothPalettes) {
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures)
            for (bool dark : {false, true}) {
                const std::string svg = dark ? darken_figure_greys(fig.svg) : fig.svg;
                const qn::figures::Rgb card = qn::figures::hex_colour(dark ? qn::figures::kDarkCard : qn::figures::kLightCard);
                for (const DrawnText& t : drawn_texts(svg)) {
                    // The values written on heat-map cells are read against their cell elsewhere.
                    if (t.css_class == "qnp-hs") continue;
                    const double c = qn::figures::contrast_ratio(test::class_fill(svg, t.css_class), card);
                    if (c < 4.5)
                        faults.push_back(f.where + " " + fig.slug + (dark ? " (dark)" : " (light)") + ": \"" + t.text +
                                         "\" (" + t.css_class + ") at " + std::to_string(c));
                }
            }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The part of a caption that names the plotted output, when the caption has one.
std::optional<std::string> caption_output(const std::string& caption) {
    for (std::string_view mark : {" runs from ", " for every choice of "}) {
        std::size_t at = caption.find(mark);
        if (at == std::string::npos) continue;
        std::string head = caption.substr(0, at);
        if (mark == " runs from ") {
            const std::size_t as = head.rfind(" as ");
            if (as == std::string::npos) return head;
            head.resize(as);
        }
        return head;
    }
    return std::nullopt;
}

TEST(FigureTextTruth, CaptionsNameTheirOutputWhole) {
    std::vector<std::string> faults;
    std::size_t named = 0;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures) {
            const std::optional<std::string> out = caption_output(fig.caption);
            if (!out) continue;
            ++named;
            std::string t = *out;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            const bool cut = t.empty() || t.ends_with("\u2026") || t.ends_with("..") ||
                             std::string_view("+-*/=(^,<>|:").find(t.back()) != std::string_view::npos;
            if (cut) faults.push_back(f.where + " " + fig.slug + ": " + fig.caption.substr(0, 90));
        }
    EXPECT_GT(named, 100u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// Every text of a figure a reader sees: its title, its caption and the texts drawn in it.
std::vector<std::string> every_text(const qn::Figure& fig) {
    std::vector<std::string> out{fig.title, fig.caption};
    for (const DrawnText& t : drawn_texts(fig.svg)) out.push_back(t.text);
    return out;
}

TEST(FigureTextTruth, NoElementIsWrittenWithBrackets) {
    // "y_true[6]" reads as the list's own index, which counts from 0.
    static const std::regex element(R"([A-Za-z_][A-Za-z0-9_]*\[[0-9]+( ?, ?[0-9]+)?\])");
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures)
            for (const std::string& t : every_text(fig)) {
                std::smatch m;
                if (std::regex_search(t, m, element)) faults.push_back(f.where + " " + fig.slug + ": " + m.str() + " in \"" + t + "\"");
            }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// A meaning that opens with a symbol or formula, as the data writes it: its first word is one
// letter, holds a capital after its first letter, or is followed at once by a sign, digit or "_"
// (sigma(z), w.x + b, dL/dw, z_i, lr0).
bool opens_with_symbol(std::string_view meaning) {
    std::size_t n = 0;
    while (n < meaning.size() && std::isalpha(static_cast<unsigned char>(meaning[n]))) ++n;
    if (n == 0 || !std::islower(static_cast<unsigned char>(meaning[0]))) return false;
    if (n == 1) return true;
    for (std::size_t i = 1; i < n; ++i)
        if (std::isupper(static_cast<unsigned char>(meaning[i]))) return true;
    return n < meaning.size() && std::string_view(" ,;:-'").find(meaning[n]) == std::string_view::npos;
}

TEST(FigureTextTruth, SymbolsKeepTheCaseTheDataGivesThem) {
    const qn::ModelPack& pack = dsml::model_accessor();
    std::vector<std::string> faults;
    std::size_t symbols = 0;
    for (const FormFigures& f : every_solved_form()) {
        const std::string key = f.where.substr(0, f.where.find(" form "));
        const auto proc = std::find_if(pack.procedures.begin(), pack.procedures.end(),
                                       [&](const qn::Procedure& p) { return p.key == key; });
        if (proc == pack.procedures.end()) continue;
        std::vector<std::string> changed;
        auto consider = [&](const std::string& meaning) {
            if (!opens_with_symbol(meaning)) return;
            ++symbols;
            std::string upper = meaning.substr(0, std::min<std::size_t>(meaning.size(), 12));
            upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
            changed.push_back(upper);
        };
        for (const qn::OutputSpec& o : proc->outputs) consider(o.meaning);
        for (const qn::InputSpec& i : proc->inputs) consider(i.meaning);
        for (const qn::Figure& fig : f.figures)
            for (const std::string& t : every_text(fig))
                for (const std::string& c : changed)
                    if (t.find(c) != std::string::npos) faults.push_back(f.where + " " + fig.slug + ": \"" + t + "\"");
    }
    EXPECT_GT(symbols, 20u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureTextTruth, NoTwoFiguresOfOneAnswerDrawTheSameData) {
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form())
        for (std::size_t i = 0; i < f.figures.size(); ++i)
            for (std::size_t j = i + 1; j < f.figures.size(); ++j)
                if (qn::figures::drawn_marks(f.figures[i].svg) == qn::figures::drawn_marks(f.figures[j].svg))
                    faults.push_back(f.where + ": \"" + f.figures[i].title + "\" and \"" + f.figures[j].title + "\"");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The style sheet's text colours against each card, the dark ones as the desktop swaps them in:
// a colour changed without its swap stays dark on the dark card and fails here.
TEST(FigureTextTruth, TextClassesReadOnBothCards) {
    static const std::regex rule(R"(\.(qnp-[a-z0-9]+)\{fill:(#[0-9a-f]{6});[^}]*font)");
    const std::string light(qn::figures::kFigureStyle);
    const std::string dark = darken_figure_greys(light);
    std::size_t classes = 0;
    for (const auto& [sheet, card] : {std::pair{light, qn::figures::kLightCard}, std::pair{dark, qn::figures::kDarkCard}})
        for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), rule); it != std::sregex_iterator(); ++it) {
            if ((*it)[1].str() == "qnp-hs") continue;  // drawn on strong cells only
            ++classes;
            EXPECT_GE(qn::figures::contrast_ratio(qn::figures::hex_colour((*it)[2].str()), qn::figures::hex_colour(card)), 4.5)
                << (*it)[1].str() << " " << (*it)[2].str() << " on " << card;
        }
    EXPECT_EQ(classes, 14u);
}

}  // namespace
}  // namespace desk
