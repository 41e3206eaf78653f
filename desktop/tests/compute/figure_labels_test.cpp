// The worked examples of every capability that declares labels, drawn as the planner draws
// them: a legend entry of a value names a list declared as labels, every point set has a mark
// of its own, and bars and rows of classes carry the result's own labels.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/form_figures.h"
#include "qn/base/number_text.h"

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
            if (fig.caption.starts_with("Every entry of ")) {
                const std::vector<std::string> ticks = texts_of(fig.svg, "qnp-t", "y=\"298\"");
                for (const std::vector<std::string>& labels : result_labels)
                    if (labels.size() == ticks.size() && labels != ticks)
                        faults.push_back(where + "bars not named by the result's labels");
            }
            if (fig.caption.starts_with("Each cell is one entry of ")) {
                const std::vector<std::string> rows = texts_of(fig.svg, "qnp-lt", "text-anchor=\"end\"");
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

}  // namespace
}  // namespace desk
