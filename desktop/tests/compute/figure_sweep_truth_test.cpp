// What the sweeps and axes of every SOLVED form of the model's data show, and the figures of a
// few changed inputs: no line passes over a whole number the sweep does not show, a labels entry
// is swept over the classes present as categories, cut names stay apart, a cut title never ends
// inside a formula, classes are written without digit groups and no curve runs on the frame.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compute/drawn_figures.h"
#include "qn/base/join.h"
#include "qn/figures/texts.h"

namespace desk {
namespace {

using test::every_solved_form;
using test::FormFigures;
using test::listed;
using test::number_of;
using test::Segment;
using test::series_segments;

struct Tick {
    std::string text;
    double x, y;
    std::string anchor, css_class;
};

// Every tick, category and heat-map label with its place.
std::vector<Tick> ticks_of(const std::string& svg) {
    static const std::regex text(R"re(<text class="(qnp-t|qnp-lt|qnp-hl)" x="([-0-9.]+)" y="([-0-9.]+)"( text-anchor="(\w+)")?[^>]*>([^<]*)</text>)re");
    std::vector<Tick> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        out.push_back({test::unescaped((*it)[6].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                       (*it)[5].str(), (*it)[1].str()});
    return out;
}

// The labels under the x axis or the bars (on either row).
std::vector<Tick> x_ticks(const std::string& svg) {
    std::vector<Tick> out;
    for (const Tick& t : ticks_of(svg))
        if (t.css_class == "qnp-t" && (t.y == 298 || t.y == 315)) out.push_back(t);
    return out;
}

const qn::Procedure* procedure_of(std::string_view key) {
    for (const qn::Procedure& p : dsml::model_accessor().procedures)
        if (p.key == key) return &p;
    return nullptr;
}

std::string key_of(const FormFigures& f) { return f.where.substr(0, f.where.find(' ')); }

struct Swept {
    std::string name;
    bool entry = false;  // one entry of a list
};

// The swept input as a sweep's caption names it ("… as k runs from 1 to 7, …", "… as entry 2
// of y_true runs from …").
Swept swept_of(const qn::Figure& fig) {
    static const std::regex runs(R"( as (entry [0-9]+ of )?(\S+) runs from )");
    std::smatch m;
    if (!std::regex_search(fig.caption, m, runs)) return {};
    return {m[2].str(), m[1].matched};
}

const qn::InputSpec* input_named(const qn::Procedure& p, std::string_view name) {
    for (const qn::InputSpec& s : p.inputs)
        if (s.symbol == name) return &s;
    return nullptr;
}

// The figure units of one step of x, read from two numbered ticks of the x axis.
std::optional<double> units_per_step(const std::string& svg) {
    std::vector<std::pair<double, double>> at;  // value, position
    for (const Tick& t : x_ticks(svg))
        if (const std::optional<double> v = number_of(t.text)) at.push_back({*v, t.x});
    if (at.size() < 2 || at[1].first == at[0].first) return std::nullopt;
    return (at[1].second - at[0].second) / (at[1].first - at[0].first);
}

// The ends of the range a sweep's caption names ("… runs from 45 to 85, …").
std::optional<std::pair<double, double>> caption_range(const qn::Figure& fig) {
    static const std::regex runs(R"( runs from (-?[0-9][0-9,.]*) to (-?[0-9][0-9,.]*), )");
    std::smatch m;
    if (!std::regex_search(fig.caption, m, runs)) return std::nullopt;
    const std::optional<double> lo = number_of(m[1].str()), hi = number_of(m[2].str());
    if (!lo || !hi) return std::nullopt;
    return std::pair{*lo, *hi};
}

// Every two neighbouring whole numbers of the caption's range are joined by some line.
bool joined_at_every_whole_number(const qn::Figure& fig, const std::vector<Segment>& segments, double step) {
    const std::optional<std::pair<double, double>> range = caption_range(fig);
    if (!range) return false;
    std::set<long> starts;
    for (const Segment& s : segments) starts.insert(std::lround(std::min(s.x0, s.x1) / std::fabs(step)));
    return static_cast<double>(starts.size()) == range->second - range->first;
}

TEST(FigureSweepTruth, NoLinePassesOverAWholeNumberItDoesNotShow) {
    std::vector<std::string> faults;
    std::size_t sweeps = 0, joined = 0;
    for (const FormFigures& f : every_solved_form()) {
        const qn::Procedure* p = procedure_of(key_of(f));
        ASSERT_TRUE(p) << f.where;
        for (const qn::Figure& fig : f.figures) {
            const Swept swept = swept_of(fig);
            const qn::InputSpec* in = input_named(*p, swept.name);
            if (!in || !(swept.entry ? in->whole || in->labels : in->type == qn::InputType::Integer)) continue;
            const std::vector<Segment> segments = series_segments(fig.svg);
            const std::optional<double> step = units_per_step(fig.svg);
            if (segments.empty() || !step) continue;
            ++sweeps;
            if (joined_at_every_whole_number(fig, segments, *step)) ++joined;
            for (const Segment& s : segments)
                if (std::fabs(s.x1 - s.x0) > std::fabs(*step) * 1.02 + 0.2) {
                    faults.push_back(f.where + " " + fig.slug + ": a line over " + std::to_string(std::fabs(s.x1 - s.x0) / *step) + " whole numbers");
                    break;
                }
        }
    }
    EXPECT_GE(sweeps, 10u);
    // A sweep samples every whole number of its range when the budget allows: the worked
    // examples' sweeps over whole numbers are lines, not strided dots.
    EXPECT_GE(joined, 79u) << sweeps << " sweeps over whole numbers";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The classes present in the entered label lists of a form, ascending.
std::set<double> classes_present(const qn::Procedure& p, const qn::Json& inputs) {
    std::set<double> out;
    for (const qn::InputSpec& s : p.inputs) {
        const qn::Json* v = s.labels ? inputs.find(s.symbol) : nullptr;
        if (!v || !v->is_string()) continue;
        static const std::regex number(R"(-?[0-9.]+)");
        const std::string text(*v->as_string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
            out.insert(std::stod(it->str()));
    }
    return out;
}

// A sweep of one entry of a label list: its figure and the classes its form holds.
struct LabelSweep {
    std::string where;
    const qn::Figure* figure;
    std::set<double> classes;
};

std::vector<LabelSweep> label_sweeps(const std::vector<FormFigures>& forms, const std::vector<const qn::Json*>& inputs) {
    std::vector<LabelSweep> out;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const qn::Procedure* p = procedure_of(key_of(forms[i]));
        for (const qn::Figure& fig : forms[i].figures) {
            const Swept swept = swept_of(fig);
            const qn::InputSpec* in = input_named(*p, swept.name);
            if (in && in->labels && swept.entry)
                out.push_back({forms[i].where, &fig, classes_present(*p, *inputs[i])});
        }
    }
    return out;
}

// The inputs of each form, in the order of every_solved_form().
std::vector<const qn::Json*> form_inputs() {
    std::vector<const qn::Json*> out;
    for (const qn::Json& f : dsml::model_accessor().forms)
        if (f.find("key") && f.find("inputs")) out.push_back(f.find("inputs"));
    return out;
}

void expect_classes_as_categories(const std::vector<LabelSweep>& sweeps, std::vector<std::string>& faults) {
    for (const LabelSweep& s : sweeps) {
        std::vector<std::string> want;
        for (double c : s.classes) want.push_back(qn::figures::list_sig4(c));
        std::vector<std::string> got;
        for (const Tick& t : x_ticks(s.figure->svg)) got.push_back(t.text);
        if (got != want)
            faults.push_back(s.where + " " + s.figure->slug + ": ticks " + qn::join_texts(got, " ") + ", classes " +
                             qn::join_texts(want, " "));
    }
}

TEST(FigureSweepTruth, ALabelsSweepHasOneTickPerClassPresent) {
    std::vector<std::string> faults;
    const std::vector<LabelSweep> sweeps = label_sweeps(every_solved_form(), form_inputs());
    expect_classes_as_categories(sweeps, faults);
    EXPECT_GE(sweeps.size(), 3u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// Tick labels that belong to one axis: under the x axis, left of the y axis, a heat map's rows
// (right-aligned) and its columns (one row of texts).
std::vector<std::vector<std::string>> axes_labels(const std::string& svg) {
    std::map<std::string, std::vector<std::string>> axes;
    for (const Tick& t : ticks_of(svg)) {
        if (t.css_class == "qnp-t") axes[t.y == 298 || t.y == 315 ? "x" : t.anchor == "end" ? "y" : "other"].push_back(t.text);
        else if (t.anchor == "end") axes["rows " + std::to_string(t.x)].push_back(t.text);
        else if (t.anchor == "middle") axes["columns " + std::to_string(t.y)].push_back(t.text);
    }
    std::vector<std::vector<std::string>> out;
    for (auto& [name, labels] : axes) out.push_back(std::move(labels));
    return out;
}

void expect_cut_labels_apart(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    for (const std::vector<std::string>& labels : axes_labels(fig.svg)) {
        std::set<std::string> seen;
        for (const std::string& l : labels)
            if (l.find(qn::figures::kEllipsis) != std::string::npos && !seen.insert(l).second)
                faults.push_back(where + " " + fig.slug + ": two labels read \"" + l + "\"");
    }
}

// A cut axis title: what stands before its "…" ends on no word of a formula.
void expect_no_formula_cut(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    for (const test::DrawnText& t : test::drawn_texts(fig.svg)) {
        if (t.css_class != "qnp-l") continue;
        const std::size_t cut = t.text.find(qn::figures::kEllipsis);
        if (cut == std::string::npos) continue;
        const std::string head = t.text.substr(0, cut);
        const std::string last = head.substr(head.rfind(' ') == std::string::npos ? 0 : head.rfind(' ') + 1);
        if (qn::figures::formula_word(last) || qn::figures::leaves_bracket_open(head))
            faults.push_back(where + " " + fig.slug + ": \"" + t.text + "\"");
    }
}

// No class label is written with digit groups: a tick, legend or marker text that is a grouped
// whole number names a class of the form.
void expect_classes_ungrouped(const std::string& where, const qn::Figure& fig, const std::set<double>& classes,
                              std::vector<std::string>& faults) {
    for (double c : classes) {
        if (std::fabs(c) < 1000) continue;
        const std::string grouped = qn::figures::grouped_whole(c);
        for (const test::DrawnText& t : test::drawn_texts(fig.svg))
            if (t.css_class != "qnp-ht" && t.css_class != "qnp-hs" && t.css_class != "qnp-bt" &&
                t.text.find(grouped) != std::string::npos)
                faults.push_back(where + " " + fig.slug + ": class " + qn::figures::list_sig4(c) + " as \"" + t.text + "\"");
    }
}

// A series line that runs along an edge of the frame (within a pixel) cannot be seen.
void expect_no_curve_on_the_frame(const std::string& where, const qn::Figure& fig, std::vector<std::string>& faults) {
    auto on = [](double a, double b, double edge) { return std::fabs(a - edge) < 1 && std::fabs(b - edge) < 1; };
    for (const Segment& s : series_segments(fig.svg)) {
        const bool along = (on(s.y0, s.y1, 44) || on(s.y0, s.y1, 278)) && std::fabs(s.x1 - s.x0) > 1;
        const bool up = (on(s.x0, s.x1, 96) || on(s.x0, s.x1, 504)) && std::fabs(s.y1 - s.y0) > 1;
        if (along || up) {
            faults.push_back(where + " " + fig.slug + ": a line on the frame");
            return;
        }
    }
}

// Every check of one figure that needs no other figure.
void expect_every_truth(const std::string& where, const qn::Figure& fig, const std::set<double>& classes,
                        std::vector<std::string>& faults) {
    expect_cut_labels_apart(where, fig, faults);
    expect_no_formula_cut(where, fig, faults);
    expect_classes_ungrouped(where, fig, classes, faults);
    expect_no_curve_on_the_frame(where, fig, faults);
}

TEST(FigureSweepTruth, AxesTellTheirLabelsApartAndShowEveryCurve) {
    std::vector<std::string> faults;
    const std::vector<const qn::Json*> inputs = form_inputs();
    ASSERT_EQ(inputs.size(), every_solved_form().size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const FormFigures& f = every_solved_form()[i];
        const std::set<double> classes = classes_present(*procedure_of(key_of(f)), *inputs[i]);
        for (const qn::Figure& fig : f.figures) {
            expect_every_truth(f.where, fig, classes, faults);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// ---- Changed inputs ----

struct Changed {
    const char* key;
    const char* inputs;  // the form's inputs as JSON
};

FormFigures changed_figures(const Changed& c) {
    const qn::Json in = qn::parse_json(c.inputs).value();
    return {std::string(c.key) + " " + c.inputs, test::figures_of_form(c.key, in)};
}

const qn::Figure* titled(const FormFigures& f, std::string_view part) {
    for (const qn::Figure& fig : f.figures)
        if (fig.title.find(part) != std::string::npos) return &fig;
    return nullptr;
}

std::string titles(const FormFigures& f) {
    std::string out;
    for (const qn::Figure& fig : f.figures) out += fig.title + "\n";
    return out;
}

TEST(FigureSweepTruth, ChangedInputsTellTheTruth) {
    const Changed confusion{"ml_multiclass_confusion_matrix",
                            R"({"y_true":"[0, 1, 2, 3, 1000, 0, 1, 2]","y_pred":"[0, 1, 2, 3, 1000, 1, 1, 3]"})"};
    const Changed one_hot{"ml_one_hot_encoding",
                          R"({"categories":"extraordinarily_long_category_alpha, extraordinarily_long_category_beta, extraordinarily_long_category_alpha, short"})"};
    const Changed bayes{"ml_gaussian_naive_bayes",
                        R"({"X":"[[1, 2], [2, 1], [1.5, 1.8], [5, 6], [6, 5], [5.5, 5.2], [9, 1], [8, 2], [8.5, 1.5]]","y":"[3, 3, 3, 7, 7, 7, 12, 12, 12]","x":"[5, 4]"})"};
    std::vector<std::string> faults;
    for (const Changed& c : {confusion, one_hot, bayes}) {
        const FormFigures f = changed_figures(c);
        EXPECT_FALSE(f.figures.empty()) << c.key;
        const std::set<double> classes = classes_present(*procedure_of(c.key), qn::parse_json(c.inputs).value());
        for (const qn::Figure& fig : f.figures) {
            expect_every_truth(f.where, fig, classes, faults);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);

    // The confusion matrix: both axes name class 1000 as the result writes it, and each labels
    // sweep runs over the five classes present, one category each.
    const FormFigures c = changed_figures(confusion);
    const qn::Figure* matrix = titled(c, "matrix (5 x 5)");
    ASSERT_TRUE(matrix) << titles(c);
    std::size_t named = 0;
    for (const Tick& t : ticks_of(matrix->svg)) named += t.text == "1000";
    EXPECT_EQ(named, 2u) << matrix->svg;
    std::vector<std::string> sweep_faults;
    const qn::Json confusion_inputs = qn::parse_json(confusion.inputs).value();
    // The sweeps point into the forms: the list of forms outlives them.
    const std::vector<FormFigures> forms = {c};
    const std::vector<LabelSweep> sweeps = label_sweeps(forms, {&confusion_inputs});
    expect_classes_as_categories(sweeps, sweep_faults);
    EXPECT_FALSE(sweeps.empty());
    EXPECT_TRUE(sweep_faults.empty()) << listed(sweep_faults);

    // The one-hot bars and columns keep the part where the long names differ.
    bool apart = false;
    for (const qn::Figure& fig : changed_figures(one_hot).figures)
        for (const Tick& t : ticks_of(fig.svg)) apart = apart || t.text.find("_beta") != std::string::npos;
    EXPECT_TRUE(apart);
}

// A query whose two nearest rows are of class 2 while every k from 5 on votes for class 0 (k = 4
// ties): the sweep of k shows which class wins where.
TEST(FigureSweepTruth, TheSweepOfKShowsWhichClassWins) {
    const FormFigures f = changed_figures(
        {"ml_knn_classify", R"({"X":"[[0.5], [1], [1.5], [2], [2.5], [3], [6], [7], [8]]","y":"[2, 2, 0, 0, 0, 0, 1, 1, 1]","x":"[0]","k":5,"metric":"euclidean"})"});
    const qn::Figure* sweep = nullptr;
    for (const qn::Figure& fig : f.figures)
        if (fig.caption.find(" as k runs from ") != std::string::npos) sweep = &fig;
    ASSERT_TRUE(sweep) << titles(f);
    EXPECT_NE(sweep->svg.find("<rect class=\"qnp-s\""), std::string::npos);
    EXPECT_NE(sweep->svg.find(">prediction = 2</text>"), std::string::npos) << sweep->svg;
    EXPECT_NE(sweep->svg.find(">prediction = 0</text>"), std::string::npos);
    EXPECT_NE(sweep->caption.find("prediction = 2"), std::string::npos) << sweep->caption;
}

}  // namespace
}  // namespace desk
