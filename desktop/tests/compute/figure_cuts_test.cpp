// What the figures of every SOLVED form of the model's data keep when a text is too long for
// its place, and how they write lists and marks: a cut takes whole words of a meaning, never a
// symbol, an element's position or a value, and never ends inside a bracket; a whole number in
// a list has no digit groups; a joined marker line has no empty part; and every bar and mark
// stands 3:1 off the card in both palettes.
#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/drawn_figures.h"
#include "compute/svg_rewrite.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/svg.h"

namespace desk {
namespace {

using test::DrawnText;
using test::drawn_texts;
using test::every_solved_form;
using test::FormFigures;
using test::listed;

constexpr std::string_view kEllipsis = "\u2026";

const qn::Procedure* procedure_of(const FormFigures& f) {
    const std::string key = f.where.substr(0, f.where.find(" form "));
    for (const qn::Procedure& p : dsml::model_accessor().procedures)
        if (p.key == key) return &p;
    return nullptr;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The words a cut may end on: those of the capability's names, meanings and choices.
std::set<std::string> source_words(const qn::Procedure& p) {
    std::vector<std::string> texts;
    for (const qn::InputSpec& i : p.inputs) {
        texts.push_back(i.symbol);
        texts.push_back(i.meaning);
        for (const std::string& c : i.choices) texts.push_back(c);
    }
    for (const qn::OutputSpec& o : p.outputs) {
        texts.push_back(o.symbol);
        texts.push_back(o.meaning);
    }
    std::set<std::string> out;
    for (const std::string& t : texts)
        for (std::size_t i = 0; i < t.size();) {
            std::size_t j = i;
            while (j < t.size() && word_char(t[j])) ++j;
            if (j > i) out.insert(lower(t.substr(i, j - i)));
            i = j + 1;
        }
    return out;
}

std::set<std::string> symbols_of(const qn::Procedure& p) {
    std::set<std::string> out;
    for (const qn::InputSpec& i : p.inputs) out.insert(i.symbol);
    for (const qn::OutputSpec& o : p.outputs) out.insert(o.symbol);
    return out;
}

// A figure's title and the texts drawn in it: what a cut may shorten (captions are written whole).
// Tick and category labels are left out: a category name that two rows of labels cannot hold is
// the one text still cut to its width.
std::vector<std::string> cut_texts(const qn::Figure& fig) {
    std::vector<std::string> out{fig.title};
    for (const DrawnText& t : drawn_texts(fig.svg))
        if (t.css_class != "qnp-t") out.push_back(t.text);
    return out;
}

// What is wrong with the cut that ends `before` (the text up to its "…"); empty when nothing is.
std::string cut_fault(std::string before, const std::set<std::string>& words) {
    while (!before.empty() && before.back() == ' ') before.pop_back();
    if (before.empty() || before.back() == ',' || before.back() == '[') return "";  // a list's own "…"
    if (std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')') ||
        std::count(before.begin(), before.end(), '[') > std::count(before.begin(), before.end(), ']'))
        return "ends inside a bracket";
    static const std::regex position(R"(\b(entry|row|column) [0-9]+(,| of)?$)");
    if (std::regex_search(before, position)) return "cuts an element's position";
    std::size_t start = before.size();
    while (start > 0 && word_char(before[start - 1])) --start;
    // A number the meaning itself holds ("class 1") may end a cut; any other is a value cut short.
    if (start < before.size() && !words.contains(lower(before.substr(start))))
        return std::isdigit(static_cast<unsigned char>(before.back())) ? "cuts a value" : "cuts a word";
    return "";
}

TEST(FigureCuts, ACutTakesWholeWordsOfAMeaningOnly) {
    static const std::regex element(R"(\b(entry [0-9]+|row [0-9]+, column [0-9]+) of ([^ ,;)]*))");
    std::vector<std::string> faults;
    std::size_t cuts = 0, positions = 0;
    for (const FormFigures& f : every_solved_form()) {
        const qn::Procedure* p = procedure_of(f);
        ASSERT_NE(p, nullptr) << f.where;
        const std::set<std::string> words = source_words(*p), symbols = symbols_of(*p);
        for (const qn::Figure& fig : f.figures)
            for (const std::string& t : cut_texts(fig)) {
                const std::string where = f.where + " " + fig.slug + ": \"" + t + "\" ";
                for (std::size_t at = t.find(kEllipsis); at != std::string::npos; at = t.find(kEllipsis, at + 1)) {
                    if (at == 0) continue;  // cut from the left: the end of a text is what it shows
                    ++cuts;
                    if (const std::string fault = cut_fault(t.substr(0, at), words); !fault.empty())
                        faults.push_back(where + fault);
                }
                for (auto m = std::sregex_iterator(t.begin(), t.end(), element); m != std::sregex_iterator(); ++m) {
                    ++positions;
                    if (!symbols.contains((*m)[2].str())) faults.push_back(where + "names no symbol after \"" + (*m)[1].str() + " of\"");
                }
            }
    }
    EXPECT_GT(positions, 100u);
    EXPECT_GT(cuts, 0u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureCuts, WholeNumbersInAListHaveNoDigitGroups) {
    // "[100,480, 1,290]" reads as four numbers; a count on its own keeps its groups.
    static const std::regex grouped(R"(([\[(,] ?|: )-?[0-9]{1,3}(,[0-9]{3})+(, |\]))");
    static const std::regex in_list(R"(\[[^\]]*\]|\([^)]*\))");
    std::vector<std::string> faults;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures) {
            std::vector<std::string> texts = cut_texts(fig);
            texts.push_back(fig.caption);
            for (const std::string& t : texts)
                for (auto l = std::sregex_iterator(t.begin(), t.end(), in_list); l != std::sregex_iterator(); ++l) {
                    const std::string list = l->str();
                    if (std::regex_search(list, grouped)) faults.push_back(f.where + " " + fig.slug + ": " + list);
                }
        }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureCuts, AMarkerLineJoinsOnlyLabelsThatArePresent) {
    std::vector<std::string> faults;
    std::size_t markers = 0;
    for (const FormFigures& f : every_solved_form())
        for (const qn::Figure& fig : f.figures)
            for (const DrawnText& t : drawn_texts(fig.svg)) {
                if (t.css_class != "qnp-mt") continue;
                ++markers;
                if (t.text.starts_with(";") || t.text.find(";  ;") != std::string::npos)
                    faults.push_back(f.where + " " + fig.slug + ": \"" + t.text + "\"");
            }
    EXPECT_GT(markers, 100u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// Every bar, line, dot and marker class of the style sheet against each card, with its own
// opacity, the dark sheet as the desktop swaps its colours in.
TEST(FigureCuts, EveryMarkStandsOffTheCardInBothPalettes) {
    static const std::regex rule(R"(\.(qnp-(?:[bcd][234]?|m|k))\{(?:fill:none;)?(fill|stroke):(#[0-9a-f]{6})([0-9a-f]{2})?)");
    const std::string light(qn::figures::kFigureStyle);
    const std::string dark = darken_figure_greys(light);
    std::set<std::string> seen;
    for (const auto& [sheet, card_hex] : {std::pair{light, qn::figures::kLightCard}, std::pair{dark, qn::figures::kDarkCard}})
        for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), rule); it != std::sregex_iterator(); ++it) {
            const std::string css_class = (*it)[1].str();
            seen.insert(css_class);
            const double opacity = (*it)[4].matched ? std::stoi((*it)[4].str(), nullptr, 16) / 255.0 : 1.0;
            const qn::figures::Rgb card = qn::figures::hex_colour(card_hex);
            const qn::figures::Rgb drawn = qn::figures::over_card(qn::figures::hex_colour((*it)[3].str()), opacity, card);
            EXPECT_GE(qn::figures::contrast_ratio(drawn, card), 3.0) << css_class << " " << it->str() << " on " << card_hex;
        }
    // The four bars, lines and dots of the palette, the marker and the outlines.
    EXPECT_EQ(seen.size(), 14u);
}

}  // namespace
}  // namespace desk
