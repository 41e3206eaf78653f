// What the figures of every SOLVED form of the model's data and of a few changed inputs say, read
// off the drawing and checked against the capability itself: a class is written as the result
// writes it, each naive-Bayes line names its class, no curve runs a decade above a logarithmic
// axis's top label, no line slopes across a jump the answer makes (the inner samples are
// computed), a cut label starts at a word boundary and no two marker labels run together.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compute/drawn_figures.h"
#include "compute/svg_rewrite.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/kinds.h"
#include "qn/figures/svg.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace desk {
namespace {

using test::DrawnText;
using test::FormFigures;
using test::listed;
using test::number_of;
using test::Segment;

struct Form {
    std::string key;
    qn::Json inputs;
    FormFigures drawn;
};

// The issue's changed inputs: classes of four digits, long category names and a query far from
// one class.
const char* const kChanged[][2] = {
    {"ml_knn_classify",
     R"({"X":"[[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]]","y":"[1000, 1000, 7, 7, 1000, 7]","x":"[3, 2.2]","k":3,"metric":"manhattan"})"},
    {"ml_bernoulli_naive_bayes", R"({"X":"1 0 1; 1 1 0; 0 1 1; 0 0 1; 1 1 1","y":"1000, 1000, 2000, 2000, 1000","x":"1, 0, 0","alpha":"1"})"},
    {"ml_gaussian_naive_bayes",
     R"({"X":"[[1, 2], [2, 1], [1.5, 1.8], [5, 6], [6, 5], [5.5, 5.2]]","y":"[1000, 1000, 1000, 7, 7, 7]","x":"[3, 4]"})"},
    {"ml_one_hot_encoding",
     R"({"categories":"measurement_device_alpha, measurement_device_beta, measurement_device_alpha, measurement_device_gamma, measurement_device_beta"})"},
    {"ml_one_hot_encoding",
     R"({"categories":"measurement_device_alpha, measurement_device_beta, measurement_device_alpha, measurement_device_gamma, measurement_device_beta, measurement_device_alpha, measurement_device_gamma, measurement_device_beta"})"},
    // Classes far apart, a count over a large n, values down to 0 over 250 decades, and one
    // short name among long ones.
    {"ml_multinomial_naive_bayes", R"({"X":"[[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2]]","y":"[3, 3, 1000, 1000]","x":"[1, 0, 1, 0]","alpha":1})"},
    {"ml_train_test_split_sizes", R"({"n":100000,"test_size":0.2})"},
    {"ml_rbf_kernel_matrix", R"({"X":"[[0, 0], [1, 0], [0, 2]]","gamma":500})"},
    {"ml_one_hot_encoding",
     R"({"categories":"extraordinarily_long_category_alpha, extraordinarily_long_category_beta, short, extraordinarily_long_category_alpha, medium_length_name, x, y, z"})"},
    // A query whose sweep crosses a tie the capability refuses, and folds that outgrow the drawn lines.
    {"ml_knn_classify", R"({"X":"[[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]]","y":"[0, 0, 1, 1, 0, 1]","x":"[3.1, 2.2]","k":3,"metric":"euclidean"})"},
};

const std::vector<Form>& every_form() {
    static const std::vector<Form> all = [] {
        std::vector<Form> out;
        std::size_t i = 0;
        for (const qn::Json& f : dsml::model_accessor().forms) {
            const qn::Json* key = f.find("key");
            const qn::Json* in = f.find("inputs");
            if (!key || !in) continue;
            out.push_back({std::string(*key->as_string()), *in, test::every_solved_form()[i++]});
        }
        for (const auto& [key, inputs] : kChanged) {
            const qn::Json in = qn::parse_json(inputs).value();
            out.push_back({key, in, {std::string(key) + " " + inputs, test::figures_of_form(key, in)}});
        }
        return out;
    }();
    return all;
}

// One axis read off its numbered ticks: figure units to values and back.
struct ReadAxis {
    double v0 = 0, p0 = 0, v1 = 1, p1 = 1;
    bool log = false;
    double top = 0;  // the largest tick value

    double value(double p) const {
        const double t = (p - p0) / (p1 - p0);
        return log ? std::pow(10.0, std::log10(v0) + t * (std::log10(v1) - std::log10(v0))) : v0 + t * (v1 - v0);
    }
    double position(double v) const {
        const double t = log ? (std::log10(v) - std::log10(v0)) / (std::log10(v1) - std::log10(v0)) : (v - v0) / (v1 - v0);
        return p0 + t * (p1 - p0);
    }
};

// From (value, position) ticks in order: logarithmic when the values grow by a constant factor
// other than a constant step.
std::optional<ReadAxis> read_axis(std::vector<std::pair<double, double>> ticks) {
    if (ticks.size() < 2) return std::nullopt;
    std::sort(ticks.begin(), ticks.end());
    ReadAxis a{ticks.front().first, ticks.front().second, ticks.back().first, ticks.back().second};
    if (a.v1 == a.v0 || a.p1 == a.p0) return std::nullopt;
    a.top = a.v1;
    if (ticks.size() >= 3 && ticks.front().first > 0) {
        const double d0 = ticks[1].first - ticks[0].first, d1 = ticks[2].first - ticks[1].first;
        a.log = std::fabs(d1 - d0) > 1e-6 * std::fabs(d1);
    }
    return a;
}

std::optional<ReadAxis> x_axis(const std::string& svg) {
    std::vector<std::pair<double, double>> ticks;
    for (const DrawnText& t : test::drawn_texts(svg))
        if (t.css_class == "qnp-t" && (t.box.y1 > 286 && t.box.y0 < 300))
            if (const std::optional<double> v = number_of(t.text)) ticks.push_back({*v, (t.box.x0 + t.box.x1) / 2});
    return read_axis(ticks);
}

std::optional<ReadAxis> y_axis(const std::string& svg) {
    static const std::regex tick(R"re(<text class="qnp-t" x="90" y="([-0-9.]+)" text-anchor="end">([^<]*)</text>)re");
    double factor = 1;
    if (svg.find(" (millions)</text>") != std::string::npos) factor = 1e6;
    if (svg.find(" (billions)</text>") != std::string::npos) factor = 1e9;
    std::vector<std::pair<double, double>> ticks;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator(); ++it)
        if (const std::optional<double> v = number_of((*it)[2].str())) ticks.push_back({*v * factor, std::stod((*it)[1].str()) - 5});
    return read_axis(ticks);
}

const qn::Procedure* procedure_of(std::string_view key) {
    for (const qn::Procedure& p : dsml::model_accessor().procedures)
        if (p.key == key) return &p;
    return nullptr;
}

// The swept input a sweep's caption names ("… as entry 2 of x runs from …").
std::optional<std::string> swept_text(const qn::Figure& fig) {
    static const std::regex runs(R"( as (.+?) runs from )");
    std::smatch m;
    if (!std::regex_search(fig.caption, m, runs)) return std::nullopt;
    return m[1].str();
}

// ---- Steps ----

// The capability evaluated along one swept input, each x once.
struct Evaluator {
    const Form& form;
    qn::InputPairs inputs;
    qn::figures::SweepInput in;
    std::map<double, std::vector<qn::figures::ResultOutput>> seen;

    const std::vector<qn::figures::ResultOutput>& at(double x) {
        auto it = seen.find(x);
        if (it != seen.end()) return it->second;
        const qn::ModelPack& pack = dsml::model_accessor();
        const qn::EngineResult r = qn::compute(pack, form.key, qn::figures::with_swept_value(inputs, in, x));
        std::vector<qn::figures::ResultOutput> outs;
        if (r.outcome == "SOLVED") outs = qn::figures::result_outputs(pack, form.key, r);
        return seen.emplace(x, std::move(outs)).first->second;
    }
};

// Every plotted number a line could stand for: each numeric output and each entry of a list.
std::vector<qn::figures::SeriesRef> numbers_of(const std::vector<qn::figures::ResultOutput>& outs) {
    std::vector<qn::figures::SeriesRef> refs;
    for (const qn::figures::ResultOutput& o : outs) {
        if (o.labels) continue;
        if (qn::figures::finite_number(o.value)) refs.push_back(qn::figures::SeriesRef::whole(o.name));
        else if (o.value.is_array())
            for (std::size_t i = 0; i < o.value.size() && i < 64; ++i) refs.push_back(qn::figures::SeriesRef::element(o.name, i));
    }
    return refs;
}

bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

// The continuous swept input of a sweep figure, or nothing.
std::optional<qn::figures::SweepInput> continuous_sweep(const Form& f, const qn::Figure& fig) {
    const std::optional<std::string> swept = swept_text(fig);
    if (!swept) return std::nullopt;
    const qn::ModelPack& pack = dsml::model_accessor();
    for (const qn::figures::SweepInput& in :
         qn::figures::sweep_inputs(qn::figures::input_descriptors(pack, f.key), qn::request_inputs(f.inputs), 4000))
        if (qn::figures::swept_name(in) == *swept) {
            if (in.integer || in.step || in.values || in.labels || in.search_outward) return std::nullopt;
            return in;
        }
    return std::nullopt;
}

// The joined segments of one sweep whose inner samples all take one of the segment's two end
// values: a slope where the answer jumps.
std::size_t sloped_jumps(const Form& f, const qn::Figure& fig, const qn::figures::SweepInput& in, std::string& first) {
    const std::optional<ReadAxis> xa = x_axis(fig.svg), ya = y_axis(fig.svg);
    if (!xa || !ya) return 0;
    Evaluator ev{f, qn::request_inputs(f.inputs), in, {}};
    std::size_t faults = 0;
    for (const Segment& s : test::series_segments(fig.svg)) {
        if (s.x1 - s.x0 < 0.5 || std::fabs(s.y1 - s.y0) < 0.5) continue;
        const double a = xa->value(s.x0), b = xa->value(s.x1);
        const auto& oa = ev.at(a);
        const auto& ob = ev.at(b);
        // The number this line draws: the one whose values sit at both ends of the segment.
        std::optional<qn::figures::SeriesRef> drawn;
        for (const qn::figures::SeriesRef& r : numbers_of(oa)) {
            const std::optional<double> u = qn::figures::series_value(oa, r), w = qn::figures::series_value(ob, r);
            if (u && w && std::fabs(ya->position(*u) - s.y0) < 0.6 && std::fabs(ya->position(*w) - s.y1) < 0.6) {
                drawn = r;
                break;
            }
        }
        if (!drawn) continue;
        const double u = *qn::figures::series_value(oa, *drawn), w = *qn::figures::series_value(ob, *drawn);
        bool ends_only = true;
        for (double t : {0.5, 0.25, 0.75}) {
            const std::optional<double> m = qn::figures::series_value(ev.at(xa->value(s.x0 + t * (s.x1 - s.x0))), *drawn);
            if (!m || !(same(*m, u) || same(*m, w))) {
                ends_only = false;
                break;
            }
        }
        if (ends_only && faults++ == 0)
            first = qn::figures::display_label(*drawn) + " from " + std::to_string(a) + " to " + std::to_string(b);
    }
    return faults;
}

TEST(FigureStepTruth, NoLineSlopesAcrossAJump) {
    std::vector<std::string> faults;
    std::size_t sweeps = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            const std::optional<qn::figures::SweepInput> in = continuous_sweep(f, fig);
            if (!in) continue;
            ++sweeps;
            std::string first;
            if (const std::size_t n = sloped_jumps(f, fig, *in, first))
                faults.push_back(f.drawn.where + " " + fig.slug + ": " + std::to_string(n) + " sloped jumps, " + first);
        }
    EXPECT_GE(sweeps, 60u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " figures:\n" << listed(faults);
}

// ---- Texts ----

// The classes a form holds: the numbers of its label inputs.
std::set<double> classes_of(const Form& f) {
    std::set<double> out;
    const qn::Procedure* p = procedure_of(f.key);
    for (const qn::InputSpec& s : p->inputs) {
        const qn::Json* v = s.labels ? f.inputs.find(s.symbol) : nullptr;
        if (!v) continue;
        const std::string text = v->is_string() ? std::string(*v->as_string()) : v->to_string();
        static const std::regex number(R"(-?[0-9.]+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
            out.insert(std::stod(it->str()));
    }
    return out;
}

TEST(FigureStepTruth, TextsSayWhatTheResultSays) {
    std::vector<std::string> faults;
    std::size_t bayes_legends = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            const std::string where = f.drawn.where + " " + fig.slug;
            const std::vector<DrawnText> texts = test::drawn_texts(fig.svg);
            // A class of four digits or more, in the marker line, the marker text or the caption.
            for (double c : classes_of(f)) {
                if (std::fabs(c) < 1000) continue;
                const std::string grouped = qn::figures::grouped_whole(c);
                for (const DrawnText& t : texts)
                    if (t.css_class == "qnp-mt" && t.text.find(grouped) != std::string::npos)
                        faults.push_back(where + ": class as \"" + t.text + "\"");
                if (fig.caption.find(" = " + grouped) != std::string::npos)
                    faults.push_back(where + ": class " + grouped + " in the caption");
            }
            // Naive Bayes: each line of posteriors names its class.
            if (f.key.find("naive_bayes") != std::string::npos && swept_text(fig))
                for (const DrawnText& t : texts)
                    if (t.css_class == "qnp-lt" && t.box.y1 < 44) {
                        ++bayes_legends;
                        if (!std::regex_match(t.text, std::regex("posterior of class -?[0-9.]+")))
                            faults.push_back(where + ": legend \"" + t.text + "\"");
                    }
            // A logarithmic y axis: no curve a decade or more above its top label.
            if (const std::optional<ReadAxis> ya = y_axis(fig.svg); ya && ya->log)
                for (const Segment& s : test::series_segments(fig.svg))
                    for (double py : {s.y0, s.y1})
                        if (ya->value(py) >= 10 * ya->top) {
                            faults.push_back(where + ": a curve at " + std::to_string(ya->value(py)) + " over the top tick " +
                                             std::to_string(ya->top));
                            goto next_figure;
                        }
        next_figure:;
        }
    EXPECT_GE(bayes_legends, 6u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The names a form's texts hold: the parts of its text inputs and its result's texts.
std::vector<std::string> names_of(const Form& f) {
    std::vector<std::string> out;
    static const std::regex part(R"([^,;\[\]"]+)");
    for (const auto& [name, value] : f.inputs.members()) {
        if (!value.is_string()) continue;
        const std::string text(*value.as_string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), part); it != std::sregex_iterator(); ++it) {
            std::string p = it->str();
            p.erase(0, p.find_first_not_of(' '));
            p.erase(p.find_last_not_of(' ') + 1);
            if (!p.empty()) out.push_back(p);
        }
    }
    return out;
}

TEST(FigureStepTruth, ACutStartsAtAWordBoundary) {
    std::vector<std::string> faults;
    std::size_t cuts = 0;
    const std::string ellipsis(qn::figures::kEllipsis);
    for (const Form& f : every_form()) {
        const std::vector<std::string> names = names_of(f);
        for (const qn::Figure& fig : f.drawn.figures)
            for (const DrawnText& t : test::drawn_texts(fig.svg)) {
                if (!t.text.starts_with(ellipsis)) continue;
                std::string kept = t.text.substr(ellipsis.size());
                if (kept.ends_with(ellipsis)) kept.resize(kept.size() - ellipsis.size());
                for (const std::string& name : names) {
                    const std::size_t at = name.rfind(kept);
                    if (kept.empty() || at == std::string::npos || at == 0) continue;
                    ++cuts;
                    if (!qn::figures::word_boundary(name[at]) && !qn::figures::word_boundary(name[at - 1]))
                        faults.push_back(f.drawn.where + " " + fig.slug + ": \"" + t.text + "\" cuts \"" + name + "\"");
                    break;
                }
            }
    }
    // The one-hot columns of the changed inputs at least.
    EXPECT_GE(cuts, 6u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// Marker texts inside the frame and tip labels ("w (1, -2)") on it: each clear of the others.
TEST(FigureStepTruth, MarkerLabelsStandApart) {
    std::vector<std::string> faults;
    std::size_t labels = 0;
    static const std::regex tip(R"(.+ \(-?[0-9.]+, -?[0-9.]+\).*)");
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            std::vector<DrawnText> marks;
            for (const DrawnText& t : test::drawn_texts(fig.svg)) {
                const bool marker = t.css_class == "qnp-mt" && t.box.y0 > 44;
                const bool tip_label = t.css_class == "qnp-bt" && std::regex_match(t.text, tip);
                if (!marker && !tip_label) continue;
                ++labels;
                // Well inside where the plot leaves room (the binary metrics' sweep of TP does);
                // never nearer than the clearance kept from any line.
                const double inset = f.key == "ml_binary_metrics_from_counts" ? 8 : 4;
                if (marker && (t.box.x0 < 96 + inset || t.box.x1 > 504 - inset || t.box.y1 > 278))
                    faults.push_back(f.drawn.where + " " + fig.slug + ": \"" + t.text + "\" on the frame");
                for (const DrawnText& o : marks) {
                    // A gap narrower than two characters runs the two together.
                    const bool apart = t.box.x0 >= o.box.x1 + 16 || o.box.x0 >= t.box.x1 + 16 || t.box.y0 >= o.box.y1 ||
                                       o.box.y0 >= t.box.y1;
                    if (!apart && !(marker && o.css_class == "qnp-mt"))
                        faults.push_back(f.drawn.where + " " + fig.slug + ": \"" + t.text + "\" runs into \"" + o.text + "\"");
                }
                marks.push_back(t);
            }
        }
    EXPECT_GE(labels, 100u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// ---- Colours, runs and axes ----

// The palette entry of a class: "qnp-d" is the first, "qnp-d3" the third.
std::size_t palette_entry(const std::string& digit) { return digit.empty() ? 0 : static_cast<std::size_t>(std::stoi(digit)) - 1; }

TEST(FigureStepTruth, AClassKeepsOneColourInEveryFigureOfAnAnswer) {
    // A swatch and the legend text after it: a band's "prediction = 1", a line's "posterior of class 0".
    static const std::regex entry(
        R"re(<rect class="qnp-[bcds]([234]?)" [^>]*width="12" height="10"/><text class="qnp-lt"[^>]*>([^<]*)</text>)re");
    static const std::regex band(R"(.+ = (-?[0-9.]+))"), line(R"(.+ of class (-?[0-9.]+))");
    std::vector<std::string> faults;
    std::size_t both = 0;
    for (const Form& f : every_form()) {
        std::map<std::string, std::pair<std::size_t, std::string>> colour;  // class: palette entry, where first seen
        bool bands = false, lines = false;
        for (const qn::Figure& fig : f.drawn.figures)
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), entry); it != std::sregex_iterator(); ++it) {
                const std::string text = (*it)[2].str();
                std::smatch m;
                const bool is_band = std::regex_match(text, m, band);
                if (!is_band && !std::regex_match(text, m, line)) continue;
                (is_band ? bands : lines) = true;
                const std::size_t k = palette_entry((*it)[1].str());
                const auto [at, fresh] = colour.emplace(m[1].str(), std::pair{k, fig.slug + " \"" + text + "\""});
                if (!fresh && at->second.first != k)
                    faults.push_back(f.drawn.where + ": class " + m[1].str() + " in " + at->second.second + " and " + fig.slug + " \"" +
                                     text + "\"");
            }
        both += bands && lines;
    }
    // Naive Bayes draws both, in the worked examples and the changed inputs.
    EXPECT_GE(both, 3u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// A bar chart whose categories are the result's classes, in its order, draws each bar in its
// class's colour, as the lines and bands of the answer's other figures do.
TEST(FigureStepTruth, APerClassBarTakesItsClassColour) {
    static const std::regex bar(R"re(<rect class="qnp-b([234]?)" x="([-0-9.]+)" y="[-0-9.]+" width="([0-9.]+)" height="([0-9.]+)"/>)re");
    const qn::ModelPack& pack = dsml::model_accessor();
    std::vector<std::string> faults;
    std::size_t charts = 0;
    for (const Form& f : every_form()) {
        const qn::EngineResult result = qn::compute(pack, f.key, qn::request_inputs(f.inputs));
        if (result.outcome != "SOLVED") continue;
        std::vector<std::string> classes;
        for (const qn::figures::ResultOutput& o : qn::figures::result_outputs(pack, f.key, result))
            if (o.name == "classes" && o.labels && o.value.is_array())
                for (const qn::Json& c : o.value.items()) classes.push_back(qn::figures::class_text(c));
        if (classes.size() < 2) continue;
        for (const qn::Figure& fig : f.drawn.figures) {
            if (swept_text(fig)) continue;  // a sweep's bars highlight the entered value
            std::vector<std::pair<double, std::string>> ticks;
            for (const DrawnText& t : test::drawn_texts(fig.svg))
                if (t.css_class == "qnp-t" && t.box.y1 > 286) ticks.push_back({(t.box.x0 + t.box.x1) / 2, t.text});
            std::sort(ticks.begin(), ticks.end());
            std::vector<std::pair<double, std::size_t>> bars;  // left edge, palette entry
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), bar); it != std::sregex_iterator(); ++it)
                if ((*it)[3].str() != "12") bars.push_back({std::stod((*it)[2].str()), palette_entry((*it)[1].str())});
            std::sort(bars.begin(), bars.end());
            if (ticks.size() != classes.size() || bars.size() != classes.size()) continue;
            bool named = true;
            for (std::size_t k = 0; k < classes.size(); ++k) named = named && ticks[k].second == classes[k];
            if (!named) continue;
            ++charts;
            for (std::size_t k = 0; k < classes.size(); ++k)
                if (bars[k].second != k % 4)
                    faults.push_back(f.drawn.where + " " + fig.slug + ": the bar of class " + classes[k] + " in colour " +
                                     std::to_string(bars[k].second + 1));
        }
    }
    // The three naive Bayes, the classification report and the class weights at least.
    EXPECT_GE(charts, 5u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The k-NN votes count neighbours of the predicted class: each stretch of their line takes the
// colour of the band it runs over.
TEST(FigureStepTruth, ACountOfTheShadedClassTakesItsBandsColour) {
    static const std::regex band(R"re(<rect class="qnp-s([234]?)" x="([-0-9.]+)" y="44" width="([-0-9.]+)" height="234"/>)re"),
        path(R"re(<path class="qnp-c([234]?)" d="([^"]+)"/>)re"), point(R"(([ML])([-0-9.]+),([-0-9.]+))");
    std::vector<std::string> faults;
    std::size_t stretches = 0;
    for (const Form& f : every_form()) {
        if (f.key != "ml_knn_classify") continue;
        for (const qn::Figure& fig : f.drawn.figures) {
            if (!swept_text(fig) || fig.svg.find("eighbours of that class") == std::string::npos) continue;
            std::vector<std::tuple<double, double, std::size_t>> bands;
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), band); it != std::sregex_iterator(); ++it) {
                const double x = std::stod((*it)[2].str());
                bands.emplace_back(x, x + std::stod((*it)[3].str()), palette_entry((*it)[1].str()));
            }
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), path); it != std::sregex_iterator(); ++it) {
                const std::size_t colour = palette_entry((*it)[1].str());
                const std::string d = (*it)[2].str();
                std::optional<double> last;
                for (auto p = std::sregex_iterator(d.begin(), d.end(), point); p != std::sregex_iterator(); ++p) {
                    const double x = std::stod((*p)[2].str());
                    if ((*p)[1].str() == "L" && last && x - *last > 1) {
                        // The band under the middle of the stretch.
                        const double m = (x + *last) / 2;
                        for (const auto& [x0, x1, k] : bands)
                            if (m > x0 && m < x1) {
                                ++stretches;
                                if (k != colour)
                                    faults.push_back(f.drawn.where + " " + fig.slug + ": a stretch at " + std::to_string(m) + " in colour " +
                                                     std::to_string(colour + 1) + " over band " + std::to_string(k + 1));
                            }
                    }
                    last = x;
                }
            }
        }
    }
    EXPECT_GE(stretches, 4u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// Every flat stretch of a continuous sweep's line longer than 2 px holds its value at each whole
// pixel inside it: nothing drawn flat where the answer moves.
TEST(FigureStepTruth, AFlatRunHoldsItsValueAtEveryPixel) {
    std::vector<std::string> faults;
    std::size_t runs = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            const std::optional<qn::figures::SweepInput> in = continuous_sweep(f, fig);
            if (!in) continue;
            const std::optional<ReadAxis> xa = x_axis(fig.svg), ya = y_axis(fig.svg);
            if (!xa || !ya) continue;
            Evaluator ev{f, qn::request_inputs(f.inputs), *in, {}};
            for (const Segment& s : test::series_segments(fig.svg)) {
                if (s.y0 != s.y1 || s.x1 - s.x0 <= 2) continue;
                const auto& oa = ev.at(xa->value(s.x0));
                const auto& ob = ev.at(xa->value(s.x1));
                // The numbers the run may stand for: those drawn at its height with one value at both
                // ends (a slope too gentle to leave its pixel row claims no value between).
                std::vector<std::pair<qn::figures::SeriesRef, double>> drawn;
                for (const qn::figures::SeriesRef& r : numbers_of(oa)) {
                    const std::optional<double> u = qn::figures::series_value(oa, r), w = qn::figures::series_value(ob, r);
                    if (u && w && same(*u, *w) && std::fabs(ya->position(*u) - s.y0) < 0.6)
                        drawn.push_back({r, *u});
                }
                if (drawn.empty()) continue;
                ++runs;
                // Each whole pixel inside, half a pixel off either end (a rise is placed to half a pixel).
                for (double p = std::ceil(s.x0 + 0.5); p < s.x1 - 0.5 && !drawn.empty(); ++p) {
                    const auto& op = ev.at(xa->value(p));
                    std::string moved;
                    std::erase_if(drawn, [&](const auto& d) {
                        const std::optional<double> v = qn::figures::series_value(op, d.first);
                        if (v && same(*v, d.second)) return false;
                        moved = qn::figures::display_label(d.first) + " " + std::to_string(d.second) + " to " + (v ? std::to_string(*v) : "none");
                        return true;
                    });
                    if (drawn.empty())
                        faults.push_back(f.drawn.where + " " + fig.slug + ": flat from " + std::to_string(xa->value(s.x0)) + " to " +
                                         std::to_string(xa->value(s.x1)) + ", " + moved + " at " + std::to_string(xa->value(p)));
                }
            }
        }
    EXPECT_GE(runs, 10u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The figures of one form of the changed inputs.
const Form& changed_form(std::string_view key, std::string_view inputs_part) {
    for (const Form& f : every_form())
        if (f.key == key && f.drawn.where.find(inputs_part) != std::string::npos) return f;
    ADD_FAILURE() << key << " " << inputs_part;
    return every_form().front();
}

const qn::Figure* figure_titled(const Form& f, std::string_view title) {
    for (const qn::Figure& fig : f.drawn.figures)
        if (fig.title.starts_with(title)) return &fig;
    return nullptr;
}

TEST(FigureStepTruth, LogarithmicAxesShowTheirTopAndNoScale) {
    std::vector<std::string> faults;
    std::size_t logs = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            const std::optional<ReadAxis> ya = y_axis(fig.svg);
            if (!ya || !ya->log) continue;
            ++logs;
            const std::string where = f.drawn.where + " " + fig.slug;
            if (fig.svg.find(" (millions)</text>") != std::string::npos || fig.svg.find(" (billions)</text>") != std::string::npos)
                faults.push_back(where + ": a unit scale on a logarithmic axis");
            // The largest value as written on a bar, else as drawn by a line away from a decade's ends.
            double top = 0;
            bool written = false;
            for (const DrawnText& t : test::drawn_texts(fig.svg))
                if (t.css_class == "qnp-bt")
                    if (const std::optional<double> v = number_of(t.text)) {
                        top = std::max(top, *v);
                        written = true;
                    }
            if (!written)
                for (const Segment& s : test::series_segments(fig.svg))
                    for (double py : {s.y0, s.y1}) top = std::max(top, ya->value(py));
            if (!(top > 0)) continue;
            const double decade = std::pow(10.0, std::floor(std::log10(top) + 1e-9));
            if (!written && (top / decade < 1.05 || top / decade > 9.5)) continue;
            bool ticked = false;
            static const std::regex tick(R"re(<text class="qnp-t" x="90" y="[-0-9.]+" text-anchor="end">([^<]*)</text>)re");
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), tick); it != std::sregex_iterator(); ++it)
                if (const std::optional<double> v = number_of((*it)[1].str())) ticked = ticked || std::fabs(*v / decade - 1) < 1e-6;
            if (!ticked) faults.push_back(where + ": no tick at " + std::to_string(decade) + " under " + std::to_string(top));
        }
    EXPECT_GE(logs, 5u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);

    // The kernel's mean from 1.7e-55 down to exactly 0: its positive values on a log axis.
    const Form& rbf = changed_form("ml_rbf_kernel_matrix", "\"gamma\":500");
    const qn::Figure* mean = figure_titled(rbf, "Mean of the off-diagonal entries as ");
    ASSERT_TRUE(mean) << rbf.drawn.figures.size();
    const std::optional<ReadAxis> ya = y_axis(mean->svg);
    ASSERT_TRUE(ya);
    EXPECT_TRUE(ya->log) << mean->svg;
    EXPECT_TRUE(std::regex_search(mean->caption, std::regex(" [0-9]+ values? of 0, which a logarithmic axis cannot show, (is|are) left out\\.")))
        << mean->caption;
}

TEST(FigureStepTruth, ATitleNamesAListWholeWhenItDrawsSeveralEntries) {
    static const std::regex entry(R"(<text class="qnp-lt"[^>]*>entry ([0-9]+) of ([^<]+)</text>)");
    std::vector<std::string> faults;
    std::size_t lists = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            std::map<std::string, std::set<std::string>> entries;
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), entry); it != std::sregex_iterator(); ++it)
                entries[(*it)[2].str()].insert((*it)[1].str());
            if (std::none_of(entries.begin(), entries.end(), [](const auto& e) { return e.second.size() >= 2; })) continue;
            ++lists;
            // What the title says is drawn: the part before " as … varies".
            const std::string drawn = fig.title.substr(0, fig.title.find(" as "));
            if (drawn.find("entry ") != std::string::npos) faults.push_back(f.drawn.where + " " + fig.slug + ": \"" + fig.title + "\"");
            const std::string named = fig.caption.substr(0, fig.caption.find(" as "));
            if (named.find("entry ") != std::string::npos) faults.push_back(f.drawn.where + " " + fig.slug + ": \"" + fig.caption + "\"");
        }
    EXPECT_GE(lists, 9u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST(FigureStepTruth, HeatMapColumnsAreWholeOrCutAtAWordAndDistinct) {
    std::vector<std::string> faults;
    std::size_t maps = 0, compared = 0;
    const std::string ellipsis(qn::figures::kEllipsis);
    for (const Form& f : every_form()) {
        if (f.key != "ml_one_hot_encoding") continue;
        const std::vector<std::string> names = names_of(f);
        // The cut names of the bar chart's categories and of the heat map's columns: the same.
        std::vector<std::set<std::string>> cut_sets;
        for (const qn::Figure& fig : f.drawn.figures) {
            std::set<std::string> cut;
            for (const DrawnText& t : test::drawn_texts(fig.svg))
                if ((t.css_class == "qnp-t" || t.css_class == "qnp-hl") && t.box.y0 > 278 && t.text.starts_with(ellipsis)) cut.insert(t.text);
            if (!cut.empty()) cut_sets.push_back(std::move(cut));
        }
        if (cut_sets.size() == 2 && ++compared && cut_sets[0] != cut_sets[1])
            faults.push_back(f.drawn.where + ": the bar chart and the heat map cut the names apart");
        for (const qn::Figure& fig : f.drawn.figures) {
            // The column labels: one row (or two) of texts below the cells, centred under them.
            std::vector<std::string> columns;
            static const std::regex column(R"re(<text class="qnp-hl" x="[-0-9.]+" y="[-0-9.]+" text-anchor="middle" font-size="[0-9]+">([^<]*)</text>)re");
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), column); it != std::sregex_iterator(); ++it)
                columns.push_back(test::unescaped((*it)[1].str()));
            if (columns.empty()) continue;
            ++maps;
            const std::set<std::string> distinct(columns.begin(), columns.end());
            if (distinct.size() != columns.size()) faults.push_back(f.drawn.where + " " + fig.slug + ": two columns read the same");
            for (const std::string& c : columns) {
                if (std::find(names.begin(), names.end(), c) != names.end()) continue;
                // A cut keeps a name's end from a word boundary: "…_alpha" of "…_category_alpha".
                const std::string kept = c.starts_with(ellipsis) ? c.substr(ellipsis.size()) : c;
                const bool at_word = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                    const std::size_t at = n.size() - kept.size();
                    return n.size() > kept.size() && n.ends_with(kept) &&
                           (qn::figures::word_boundary(n[at]) || qn::figures::word_boundary(n[at - 1]));
                });
                if (!at_word) faults.push_back(f.drawn.where + " " + fig.slug + ": column \"" + c + "\"");
            }
        }
    }
    EXPECT_GE(maps, 3u);
    EXPECT_GE(compared, 1u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The band colour as drawn over the card: the style sheet's colour with its alpha.
qn::figures::Rgb over_card(const std::string& svg, const std::string& css_class, qn::figures::Rgb card) {
    const std::string rule = "." + css_class + "{fill:";
    const std::size_t at = svg.find(rule);
    if (at == std::string::npos) return card;
    const qn::figures::Rgb c = qn::figures::hex_colour(svg.substr(at + rule.size(), 7));
    const double a = std::stoi(svg.substr(at + rule.size() + 7, 2), nullptr, 16) / 255.0;
    auto mix = [&](double x, double y) { return x * a + y * (1 - a); };
    return {mix(c.r, card.r), mix(c.g, card.g), mix(c.b, card.b)};
}

TEST(FigureStepTruth, TextOverABandReadsInBothPalettes) {
    static const std::regex rect(R"re(<rect class="(qnp-s[234]?|qnp-bk)" x="([-0-9.]+)" y="([-0-9.]+)" width="([-0-9.]+)" height="([-0-9.]+)"/>)re");
    std::vector<std::string> faults;
    std::size_t over = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            if (fig.svg.find("class=\"qnp-s") == std::string::npos) continue;
            for (bool dark : {false, true}) {
                const std::string svg = dark ? darken_figure_greys(fig.svg) : fig.svg;
                const qn::figures::Rgb card = qn::figures::hex_colour(dark ? qn::figures::kDarkCard : qn::figures::kLightCard);
                struct Area {
                    std::string css_class;
                    test::Box box;
                    std::size_t at;
                };
                std::vector<Area> areas;
                for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
                    const double x = std::stod((*it)[2].str()), y = std::stod((*it)[3].str());
                    areas.push_back({(*it)[1].str(), {x, y, x + std::stod((*it)[4].str()), y + std::stod((*it)[5].str())},
                                     static_cast<std::size_t>(it->position())});
                }
                std::size_t from = 0;
                for (const DrawnText& t : test::drawn_texts(svg)) {
                    from = svg.find("<text ", from) + 1;
                    auto inside = [&](const test::Box& b) { return t.box.x0 < b.x1 && b.x0 < t.box.x1 && t.box.y0 < b.y1 && b.y0 < t.box.y1; };
                    // What lies under the text: the last band or backing drawn before it.
                    std::optional<qn::figures::Rgb> under;
                    for (const Area& a : areas)
                        if (a.at < from && inside(a.box))
                            under = a.css_class == "qnp-bk" ? test::class_fill(svg, "qnp-bk") : over_card(svg, a.css_class, card);
                    if (!under) continue;
                    ++over;
                    const double c = qn::figures::contrast_ratio(test::class_fill(svg, t.css_class), *under);
                    if (c < 4.5)
                        faults.push_back(f.drawn.where + " " + fig.slug + (dark ? " (dark)" : " (light)") + ": \"" + t.text + "\" at " +
                                         std::to_string(c));
                }
            }
        }
    EXPECT_GE(over, 10u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// The number with the fewest significant digits strictly inside (a, b), read from its text.
std::optional<double> shortest_inside(double a, double b) {
    for (int digits = 1; digits <= 17; ++digits)
        for (double from : {a, b}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*g", digits, from);
            const double x = std::stod(text);
            for (double y : {x, std::nextafter(x, a), std::nextafter(x, b)})
                if (y > a && y < b) {
                    std::snprintf(text, sizeof text, "%.*g", digits, y);
                    if (std::stod(text) == y) return y;
                }
        }
    return std::nullopt;
}

// A rise drawn where the answer jumps stands on no point the capability refuses: the shortest
// decimal within half a pixel of it (where a tie of round inputs lies) is answered.
TEST(FigureStepTruth, NoRiseStandsOnARefusedPoint) {
    std::vector<std::string> faults;
    std::size_t rises = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            const std::optional<qn::figures::SweepInput> in = continuous_sweep(f, fig);
            if (!in) continue;
            const std::optional<ReadAxis> xa = x_axis(fig.svg);
            if (!xa) continue;
            Evaluator ev{f, qn::request_inputs(f.inputs), *in, {}};
            for (const Segment& s : test::series_segments(fig.svg)) {
                if (std::fabs(s.x1 - s.x0) > 0.05 || std::fabs(s.y1 - s.y0) < 0.5) continue;
                ++rises;
                const std::optional<double> x = shortest_inside(xa->value(s.x0 - 0.5), xa->value(s.x0 + 0.5));
                if (x && ev.at(*x).empty())
                    faults.push_back(f.drawn.where + " " + fig.slug + ": a rise through " + std::to_string(*x) + ", which is refused");
            }
        }
    EXPECT_GE(rises, 10u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);

    // k-NN with x = 3.1, 2.2: the tie at 3.5 is left open and counted.
    const Form& knn = changed_form("ml_knn_classify", "[3.1, 2.2]");
    std::size_t open = 0;
    for (const qn::Figure& fig : knn.drawn.figures)
        if (swept_text(fig) == "entry 1 of x") {
            ++open;
            EXPECT_TRUE(std::regex_search(fig.caption, std::regex(R"(admit no answer \([1-9][0-9]* of [0-9]+\) are left out)"))) << fig.caption;
        }
    EXPECT_EQ(open, 1u);
}

// A sweep of a list's first entries says which are drawn wherever the list holds more.
TEST(FigureStepTruth, APartialDrawSaysWhichEntriesAreDrawn) {
    // Legends name the first line's list only: "entry 1 of w", "entry 2", "entry 3".
    static const std::regex entry(R"(<text class="qnp-l[t]?"[^>]*>entry ([0-9]+)(?: of ([^<( ]+))?[^<]*</text>)"),
        range(R"( runs from (\S+) to (\S+?),? )");
    const qn::ModelPack& pack = dsml::model_accessor();
    std::vector<std::string> faults;
    std::size_t partial = 0;
    for (const Form& f : every_form())
        for (const qn::Figure& fig : f.drawn.figures) {
            const std::optional<std::string> swept = swept_text(fig);
            std::smatch r;
            if (!swept || !std::regex_search(fig.caption, r, range)) continue;
            std::size_t drawn = 0;
            std::string list;
            for (auto it = std::sregex_iterator(fig.svg.begin(), fig.svg.end(), entry); it != std::sregex_iterator(); ++it) {
                drawn = std::max<std::size_t>(drawn, std::stoul((*it)[1].str()));
                if ((*it)[2].matched) list = (*it)[2].str();
            }
            if (list.empty()) continue;
            for (const qn::figures::SweepInput& in :
                 qn::figures::sweep_inputs(qn::figures::input_descriptors(pack, f.key), qn::request_inputs(f.inputs), 4000)) {
                if (qn::figures::swept_name(in) != *swept) continue;
                Evaluator ev{f, qn::request_inputs(f.inputs), in, {}};
                std::size_t most = 0;
                for (const std::string& end : {r[1].str(), r[2].str()})
                    if (const std::optional<double> x = number_of(end))
                        for (const qn::figures::ResultOutput& o : ev.at(*x))
                            if (o.name == list && o.value.is_array()) most = std::max<std::size_t>(most, o.value.size());
                if (most <= drawn) break;
                ++partial;
                // Where every x holds as many, the caption counts them once ("Folds 1 to 4 of 5 are
                // drawn."), else it says where the most are ("...; at k = 7 there are 7.").
                const std::string upto = drawn == 1 ? " 1" : " 1 to " + std::to_string(drawn);
                const bool counted = fig.caption.find(upto + " of " + std::to_string(most) + " ") != std::string::npos ||
                                     fig.caption.find(upto + " of the " + std::to_string(most) + " " + list + " ") != std::string::npos;
                if (fig.caption.find(upto + (drawn == 1 ? " is" : " are") + " drawn; ") == std::string::npos && !counted)
                    faults.push_back(f.drawn.where + " " + fig.slug + ": " + std::to_string(drawn) + " of " + std::to_string(most) +
                                     " entries of " + list + " drawn, unsaid: " + fig.caption);
                break;
            }
        }
    EXPECT_GE(partial, 1u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

}  // namespace
}  // namespace desk
