// The worked examples of every capability that declares labels, drawn as the planner draws
// them: a legend entry of a value names a list declared as labels, every point set has a mark
// of its own, and bars and rows of classes carry the result's own labels.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/form_figures.h"
#include "qn/base/number_text.h"
#include "qn/figures/texts.h"

namespace desk {
namespace {

std::vector<std::string> texts_of(const std::string& svg, const std::string& css_class, const std::string& also = "") {
    std::vector<std::string> out;
    const std::string open = "<text class=\"" + css_class + "\"";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t end = svg.find('>', at);
        if (!also.empty() && svg.substr(at, end - at).find(also) == std::string::npos) continue;
        out.push_back(svg.substr(end + 1, svg.find("</text>", end) - end - 1));
    }
    return out;
}

// The distinct marks inside the plot other than the points' circles.
std::set<std::string> other_marks(const std::string& svg) {
    std::set<std::string> out;
    const std::size_t from = svg.find("<g clip-path"), to = svg.find("</g>", from);
    const std::string plot = svg.substr(from, to - from);
    for (const char* tag : {"<rect ", "<path "})
        for (std::size_t at = plot.find(tag); at != std::string::npos; at = plot.find(tag, at + 1)) {
            const std::string e = plot.substr(at, plot.find("/>", at) - at);
            const std::size_t c = e.find("class=\"") + 7;
            out.insert(std::string(tag) + e.substr(c, e.find('"', c) - c) + " " +
                       std::to_string(std::count(e.begin(), e.end(), 'L')) + "L" +
                       std::to_string(std::count(e.begin(), e.end(), 'M')) + "M");
        }
    return out;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Worked {
    const qn::Procedure* procedure;
    qn::EngineResult result;
    std::vector<qn::Figure> figures;
};

// The worked example of each capability with a list declared as labels.
const std::vector<Worked>& worked_examples_with_labels() {
    static const std::vector<Worked> all = [] {
        std::vector<Worked> out;
        const qn::ModelPack& pack = dsml::model_accessor();
        for (const qn::Procedure& p : pack.procedures) {
            const bool labels = std::any_of(p.inputs.begin(), p.inputs.end(), [](const qn::InputSpec& s) { return s.labels; }) ||
                                std::any_of(p.outputs.begin(), p.outputs.end(), [](const qn::OutputSpec& s) { return s.labels; });
            if (!labels || p.questions.empty()) continue;
            for (const qn::Json& f : pack.forms) {
                const qn::Json* q = f.find("q");
                const qn::Json* in = f.find("inputs");
                if (!q || !in || q->as_string() != std::string_view(p.questions.front())) continue;
                out.push_back({&p, qn::compute(pack, p.key, qn::request_inputs(*in)), test::figures_of_form(p.key, *in)});
                break;
            }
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

// The texts a list output gives its entries, or nothing when it is no list of labels.
std::optional<std::vector<std::string>> label_texts(const qn::ResultItem& item) {
    if (!item.value.is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const qn::Json& j : item.value.items()) {
        if (j.is_string()) out.emplace_back(*j.as_string());
        else if (const std::optional<double> x = j.as_double()) out.push_back(qn::format_sig(4, *x));
        else return std::nullopt;
    }
    return out;
}

// The texts under the bars of a bar chart, on either row.
std::vector<std::string> bar_ticks(const std::string& svg) {
    std::vector<std::string> out;
    const std::string open = "<text class=\"qnp-t\"";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t end = svg.find('>', at);
        const std::string element = svg.substr(at, end - at);
        if (element.find("y=\"298\"") == std::string::npos && element.find("y=\"315\"") == std::string::npos) continue;
        out.push_back(svg.substr(end + 1, svg.find("</text>", end) - end - 1));
    }
    return out;
}

// Labels that can name entries: distinct and ascending, as classes in sorted order are.
bool names_entries(const std::vector<std::string>& labels) {
    std::vector<double> xs;
    for (const std::string& t : labels) {
        char* end = nullptr;
        xs.push_back(std::strtod(t.c_str(), &end));
        if (*end) return std::adjacent_find(labels.begin(), labels.end(), std::greater_equal<>()) == labels.end();
    }
    return std::adjacent_find(xs.begin(), xs.end(), std::greater_equal<>()) == xs.end();
}

// The figure draws the entries of a list in rank order (nearest first).
const qn::OutputSpec* ranked_output(const qn::Procedure& p, const qn::Figure& fig) {
    for (const qn::OutputSpec& o : p.outputs)
        if (!o.ranks.empty() && fig.caption.starts_with("Every entry of " + o.symbol + " ")) return &o;
    return nullptr;
}
bool ranked_bars(const qn::Procedure& p, const qn::Figure& fig) { return ranked_output(p, fig) != nullptr; }

TEST(FigureLabels, WorkedExamplesSayOnlyWhatTheResultSays) {
    std::vector<std::string> faults;
    ASSERT_GE(worked_examples_with_labels().size(), 40u);
    for (const Worked& w : worked_examples_with_labels()) {
        std::vector<std::string> label_lists;  // declared label inputs and outputs
        for (const qn::InputSpec& s : w.procedure->inputs)
            if (s.labels) label_lists.push_back(s.symbol);
        std::vector<std::vector<std::string>> result_labels;
        for (const qn::OutputSpec& s : w.procedure->outputs)
            if (s.labels) {
                label_lists.push_back(s.symbol);
                for (const qn::ResultItem& item : w.result.values)
                    if (item.name == s.symbol)
                        if (auto texts = label_texts(item)) result_labels.push_back(*texts);
            }
        for (const qn::Figure& fig : w.figures) {
            const std::string where = fig.slug + ": ";
            if (fig.title.starts_with("The points of ")) {
                // A legend entry "name value" names a label list; any other names a drawn set.
                for (std::string entry : texts_of(fig.svg, "qnp-lt")) {
                    // A legend cut to its room keeps the start of the name.
                    const bool cut = entry.ends_with("\u2026");
                    if (cut) entry.resize(entry.size() - std::string("\u2026").size());
                    const std::string name = entry.substr(0, entry.find(' '));
                    const bool label = entry.find(' ') != std::string::npos &&
                                       std::find(label_lists.begin(), label_lists.end(), name) != label_lists.end();
                    const std::string end = cut ? "" : " (";
                    const bool set = fig.title == "The points of " + entry + " in the plane" ||
                                     fig.caption.find(": " + entry + end) != std::string::npos ||
                                     fig.caption.find(" Star: " + entry + (cut ? "" : " = ")) != std::string::npos;
                    if (!label && !set) faults.push_back(where + "legend entry \"" + entry + "\" names no labels");
                }
                const std::size_t sets = count_of(fig.caption, " points).") + (fig.caption.find(" Star: ") != std::string::npos);
                if (other_marks(fig.svg).size() != sets)
                    faults.push_back(where + std::to_string(sets) + " point sets besides the points, " +
                                     std::to_string(other_marks(fig.svg).size()) + " marks");
            }
            if (fig.caption.starts_with("Every entry of ") && !ranked_bars(*w.procedure, fig)) {
                const std::vector<std::string> ticks = bar_ticks(fig.svg);
                // Classes (distinct, ascending) name the bars; a class of each sample colours them.
                for (const std::vector<std::string>& labels : result_labels)
                    if (labels.size() == ticks.size() && names_entries(labels) && labels != ticks)
                        faults.push_back(where + "bars not named by the result's labels");
                std::vector<std::string> sorted = ticks;
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                    faults.push_back(where + "two bars with one name: " + listed(ticks));
            }
            if (fig.caption.starts_with("Each cell is one entry of ")) {
                const std::vector<std::string> rows = texts_of(fig.svg, "qnp-hl", "text-anchor=\"end\"");
                for (const std::vector<std::string>& labels : result_labels) {
                    // Labels that point at rows (cluster k is row k) name the rows from 0.
                    const bool indices = labels.size() > rows.size() &&
                                         std::all_of(labels.begin(), labels.end(), [&](const std::string& t) {
                                             return t.size() == 1 && t[0] >= '0' && t[0] < char('0' + rows.size());
                                         });
                    if (indices && !rows.empty() && rows.front() != "0") faults.push_back(where + "rows not numbered as the labels");
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// A list in rank order (the neighbours' distances, nearest first) stands beside a label list
// sorted by index: its bars are named by rank, never by a row index they do not belong to.
TEST(FigureLabels, RankedListsAreNamedByRank) {
    static const char* const kOrdinals[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th", "11th", "12th"};
    std::vector<std::string> faults;
    std::size_t ranked = 0;
    for (const Worked& w : worked_examples_with_labels())
        for (const qn::Figure& fig : w.figures) {
            const qn::OutputSpec* o = ranked_output(*w.procedure, fig);
            if (!o) continue;
            ++ranked;
            const std::vector<std::string> ticks = bar_ticks(fig.svg);
            for (std::size_t i = 0; i < ticks.size(); ++i)
                if (i >= std::size(kOrdinals) || ticks[i] != std::string(kOrdinals[i]) + " " + o->ranks)
                    faults.push_back(fig.slug + ": bar " + std::to_string(i + 1) + " named \"" + ticks[i] + "\"");
            for (const qn::ResultItem& item : w.result.values)
                for (const qn::OutputSpec& l : w.procedure->outputs)
                    if (l.labels && l.symbol == item.name)
                        for (const std::string& t : label_texts(item).value_or(std::vector<std::string>{}))
                            if (std::find(ticks.begin(), ticks.end(), t) != ticks.end())
                                faults.push_back(fig.slug + ": a bar named by " + l.symbol + " " + t);
            if (w.procedure->key == "ml_knn_classify" || w.procedure->key == "ml_knn_regress")
                if (fig.title != "The computed neighbor distances") faults.push_back(fig.slug + ": titled " + fig.title);
        }
    EXPECT_GE(ranked, 2u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

// A class is a name, not an amount: no output declared as labels is a bar's height or a line's
// y, which a figure shows by its axis title, its legend, its marker or the name under a bar.
TEST(FigureLabels, NoClassIsDrawnAsAnAmount) {
    std::vector<std::string> faults;
    std::size_t classes = 0;
    for (const Worked& w : worked_examples_with_labels()) {
        std::vector<qn::figures::ResultOutput> outs;
        for (const qn::ResultItem& item : w.result.values) {
            const auto spec = std::find_if(w.procedure->outputs.begin(), w.procedure->outputs.end(),
                                           [&](const qn::OutputSpec& o) { return o.symbol == item.name; });
            outs.push_back({item.name, item.unit, spec == w.procedure->outputs.end() ? "" : spec->meaning, item.value});
        }
        for (const qn::OutputSpec& o : w.procedure->outputs) {
            if (!o.labels) continue;
            ++classes;
            const std::string title = qn::figures::series_label(outs, qn::figures::SeriesRef::whole(o.symbol));
            for (const qn::Figure& fig : w.figures) {
                const std::string where = fig.slug + ": " + o.symbol + " as ";
                for (const std::string& t : texts_of(fig.svg, "qnp-l", "rotate(-90)"))
                    if (t == title || t.starts_with(title + ", entry ")) faults.push_back(where + "the y axis: " + t);
                // The marker's own text, "y = v at x = u" (the line above the frame only states the answer).
                for (const std::string& t : texts_of(fig.svg, "qnp-mt"))
                    if (t.find(" at ") != std::string::npos &&
                        (t.starts_with(o.symbol + " = ") || (t.starts_with("entry ") && t.find(" of " + o.symbol + " = ") != std::string::npos)))
                        faults.push_back(where + "the marked value: " + t);
                for (const std::string& t : texts_of(fig.svg, "qnp-lt"))
                    if (t == o.symbol || (t.starts_with("entry ") && t.ends_with(" of " + o.symbol)))
                        faults.push_back(where + "a legend entry: " + t);
                for (const std::string& t : bar_ticks(fig.svg))
                    if (t == o.symbol) faults.push_back(where + "a bar");
            }
        }
    }
    EXPECT_GE(classes, 15u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

}  // namespace
}  // namespace desk
