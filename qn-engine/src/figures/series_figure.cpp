// List answers: lists of fractions against a rising list of the same length, or else every
// entry of the first list (and up to two lists like it) as bars or lines.
#include <algorithm>
#include <cmath>
#include <functional>

#include "qn/base/join.h"
#include "qn/base/utf8.h"
#include "qn/figures/charts.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/kinds.h"
#include "qn/figures/svg.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxListItems = 400;
constexpr std::size_t kMinRising = 4;
constexpr std::size_t kMaxLists = 3;
constexpr std::size_t kMaxDots = 200;
constexpr std::size_t kStemsUpTo = 40;
constexpr std::size_t kBarsUpTo = 40;
constexpr std::size_t kCaptionValues = 8;
constexpr std::size_t kNamedSamples = 8;  // more bars than this are numbered under "Row of X"

struct NumericList {
    const ResultOutput* output;
    std::vector<double> values;
};

bool whole(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return x - std::trunc(x) == 0; });
}

// Never falls and ends above its start: repeated x values (a ROC curve's steps) still run along x.
bool rises(const std::vector<double>& v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if (!(v[i] >= v[i - 1])) return false;
    return v.front() < v.back();
}

// One entry per class of the result's `classes`: its entries are classes, no scale along x.
bool per_class(const std::vector<ResultOutput>& outputs, const NumericList& l) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const ResultOutput& o) {
        return o.name == "classes" && o.labels && o.value.is_array() && o.value.size() == l.values.size();
    });
}

// Names of one family: equal, or the same first or last three characters, or both very short.
bool names_alike(const std::string& a, const std::string& b) {
    if (a == b || (a.size() < 3 && b.size() < 3)) return true;
    const std::u32string ua = decode_utf8(a), ub = decode_utf8(b);
    if (ua.size() < 3 || ub.size() < 3) return false;
    return ua.substr(0, 3) == ub.substr(0, 3) || ua.substr(ua.size() - 3) == ub.substr(ub.size() - 3);
}

std::pair<double, double> padded(double lo, double hi) {
    if (!(lo < hi) || !std::isfinite(hi - lo)) {
        const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    const double d = (hi - lo) * 0.06;
    return {lo - d, hi + d};
}

std::string list_label(const std::vector<ResultOutput>& outs, const NumericList& l) {
    return series_label(outs, SeriesRef::whole(l.output->name));
}

OptDraft against_rising(const FigureContext& ctx, const NumericList& xs, const std::vector<const NumericList*>& ys) {
    double xlo = INFINITY, xhi = -INFINITY, ylo = 0, yhi = 0;
    for (double x : xs.values) {
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
    }
    for (const NumericList* y : ys)
        for (double v : y->values) {
            ylo = std::min(ylo, v);
            yhi = std::max(yhi, v);
        }
    const auto [x0, x1] = padded(xlo, xhi);
    const auto [y0, y1] = padded(ylo, yhi);
    const Axis ax = Axis::horizontal(x0, x1, false), ay = Axis::vertical(y0, y1, false);
    const std::string x_label = list_label(ctx.outputs, xs);
    const std::string y_label = ys.size() == 1 ? list_label(ctx.outputs, *ys.front()) : "Value";
    std::vector<LegendEntry> legend;
    if (ys.size() >= 2)
        for (std::size_t i = 0; i < ys.size(); ++i) legend.push_back({ys[i]->output->name, palette_class("qnp-b", i)});
    std::string body;
    draw_axes(body, ax, ay, x_label, y_label, ctx.marker_line, legend);
    const double py0 = axis_position(ay, 0);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        std::vector<OptPoint> pts;
        for (std::size_t k = 0; k < xs.values.size(); ++k) pts.push_back(Point{xs.values[k], ys[i]->values[k]});
        body += "<path class=\"" + palette_class("qnp-c", i) + "\" d=\"" + path_data(pts, ax, ay) + "\"/>";
        for (std::size_t k = 0; k < pts.size() && k < kMaxDots; ++k) {
            const std::string px = f1(axis_position(ax, pts[k]->x)), py = f1(axis_position(ay, pts[k]->y));
            if (pts.size() <= kStemsUpTo)
                body += "<line class=\"qnp-g\" x1=\"" + px + "\" y1=\"" + f1(py0) + "\" x2=\"" + px + "\" y2=\"" + py + "\"/>";
            body += "<circle class=\"" + palette_class("qnp-d", i) + "\" cx=\"" + px + "\" cy=\"" + py + "\" r=\"3.5\"/>";
        }
        names.push_back(ys[i]->output->name);
    }
    FigureDraft d;
    const std::vector<std::string> symbols = title_symbols(ctx);
    d.title = truncate_keeping_entry(ys.size() == 1 ? title_start(ctx.outputs, SeriesRef::whole(ys.front()->output->name), symbols)
                                            : std::string("Value"),
                             50) +
              " against " + lower_first(truncate_keeping_entry(title_label(ctx.outputs, SeriesRef::whole(xs.output->name), symbols), 50));
    d.body = std::move(body);
    d.caption = "The computed " + join_texts(names, " and ") + " plotted against " + xs.output->name + " (" +
                std::to_string(xs.values.size()) + " points, from your inputs).";
    return d;
}

// What names the n entries of a list: its rank ("1st nearest") for a list in rank order; else
// a list of labels of the same length, when its labels are distinct and ascending (the classes
// that per-class values belong to); else texts of the result; else, beside a class of each
// sample, the samples themselves ("row 1 of X"), their class shown by colour; else 1, 2, ….
struct EntryNames {
    std::vector<std::string> categories;
    std::string x_label = "Entry";
    std::optional<std::pair<std::string, std::vector<std::string>>> classes;  // the label list's name and texts
    std::vector<std::size_t> class_colours;  // when the categories are the result's classes: each one's place
};

std::vector<std::string> entry_texts(const ResultOutput& o) {
    std::vector<std::string> out;
    for (const Json& j : o.value.items()) out.push_back(class_text(j));
    return out;
}

bool names_entries(const ResultOutput& o) {
    const auto items = o.value.items();
    if (const std::optional<std::vector<double>> xs = json_numbers(items))
        return std::adjacent_find(xs->begin(), xs->end(), std::greater_equal<>()) == xs->end();
    std::vector<std::string_view> texts;
    for (const Json& j : items) texts.push_back(*j.as_string());
    return std::adjacent_find(texts.begin(), texts.end(), std::greater_equal<>()) == texts.end();
}

// The rows of the first matrix input with n rows, else the entries of the first vector input
// with n entries: "row 1 of X" under each bar, or, with more bars than such names fit under,
// the numbers under an axis title "Row of X".
bool name_samples(const FigureContext& ctx, std::size_t n, EntryNames& out) {
    if (!ctx.inputs) return false;
    for (const bool rows : {true, false})
        for (const auto& [name, value] : *ctx.inputs) {
            const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
            const std::optional<TypedInput> t = d ? coerced_input(*d, value) : std::nullopt;
            if (!t) continue;
            const Matrix* m = std::get_if<Matrix>(&t->v);
            const std::vector<double>* v = std::get_if<std::vector<double>>(&t->v);
            if (rows ? !m || m->size() != n : !v || v->size() != n) continue;
            const std::string word = rows ? "row" : "entry";
            out.categories.clear();
            for (std::size_t i = 1; i <= n; ++i)
                out.categories.push_back(n <= kNamedSamples ? word + " " + std::to_string(i) + " of " + name : std::to_string(i));
            out.x_label = n <= kNamedSamples ? "" : capitalize_first(word) + " of " + name;
            return true;
        }
    return false;
}

EntryNames entry_names(const FigureContext& ctx, const NumericList& list, std::size_t n) {
    EntryNames out;
    if (!list.output->ranks.empty()) {
        for (std::size_t i = 1; i <= n; ++i) out.categories.push_back(ordinal(i) + " " + list.output->ranks);
        out.x_label = capitalize_first(list.output->ranks) + " first";
        return out;
    }
    const ResultOutput* per_sample = nullptr;
    for (const bool by_labels : {true, false}) {
        for (const ResultOutput& o : ctx.outputs) {
            if (!o.value.is_array() || o.value.size() != n || o.labels != by_labels || !o.ranks.empty()) continue;
            const auto items = o.value.items();
            if (by_labels ? !std::all_of(items.begin(), items.end(), [](const Json& j) { return j.is_string() || finite_number(j); })
                          : !std::all_of(items.begin(), items.end(), [](const Json& j) { return j.is_string(); }))
                continue;
            if (by_labels && !names_entries(o)) {
                if (!per_sample) per_sample = &o;
                continue;
            }
            for (std::string& t : entry_texts(o)) out.categories.push_back(std::move(t));
            // The result's classes keep the colours they have in every figure of the answer.
            for (const Json& j : items)
                if (const std::optional<std::size_t> at = by_labels ? class_place(ctx, j) : std::nullopt)
                    out.class_colours.push_back(*at);
            if (out.class_colours.size() != n) out.class_colours.clear();
            // Texts of the result name categories; "Entry" would read as a position.
            out.x_label = by_labels ? capitalize_first(o.meaning.empty() ? o.name : o.meaning) : "Category";
            return out;
        }
    }
    if (per_sample && name_samples(ctx, n, out)) {
        out.classes.emplace(per_sample->name, entry_texts(*per_sample));
        return out;
    }
    for (std::size_t i = 1; i <= n; ++i) out.categories.push_back(std::to_string(i));
    return out;
}

OptDraft every_entry(const FigureContext& ctx, const std::vector<NumericList>& lists) {
    const NumericList& l0 = lists.front();
    std::vector<const NumericList*> group;
    for (const NumericList& l : lists)
        if (group.size() < kMaxLists && l.values.size() == l0.values.size() && l.output->unit == l0.output->unit &&
            whole(l.values) == whole(l0.values) && names_alike(l.output->name, l0.output->name))
            group.push_back(&l);
    const std::size_t n = l0.values.size();
    const EntryNames names_of = entry_names(ctx, l0, n);
    const std::vector<std::string>& categories = names_of.categories;
    const std::string& x_label = names_of.x_label;
    const std::string y_label = group.size() == 1 ? list_label(ctx.outputs, l0)
                                                  : "Value" + (has_unit(l0.output->unit) ? " (" + l0.output->unit + ")" : std::string());
    std::vector<std::string> names;
    for (const NumericList* l : group) names.push_back(l->output->name);
    FigureDraft d;
    std::string unwritten;
    if (n <= kBarsUpTo) {
        std::vector<BarSeries> bars;
        for (const NumericList* l : group) bars.push_back({l->output->name, {l->values.begin(), l->values.end()}});
        if (bars.size() == 1) bars.front().class_colours = names_of.class_colours;
        if (bars.size() == 1 && names_of.classes) {
            bars.front().classes = names_of.classes->second;
            bars.front().classes_name = names_of.classes->first;
        }
        BarPlaces places;
        d.body = bar_chart(categories, bars, {}, x_label, y_label, ctx.marker_line, &places);
        // The caption lists the first values of each list; a later one off its bar is added.
        std::erase_if(places, [](const auto& p) { return p.second < kCaptionValues; });
        unwritten = unwritten_values(categories, bars, places);
    } else {
        LineChart c;
        for (const NumericList* l : group) {
            LineSeries s{l->output->name, {}};
            for (std::size_t i = 0; i < n; ++i) s.points.push_back(Point{static_cast<double>(i + 1), l->values[i]});
            c.series.push_back(std::move(s));
        }
        c.x_label = "Entry";
        c.y_label = y_label;
        c.x_low = 1;
        c.x_high = static_cast<double>(n);
        c.marker_line = ctx.marker_line;
        d.body = line_chart(c);
    }
    d.title = group.size() == 1 ? computed_title(title_label(ctx.outputs, SeriesRef::whole(l0.output->name), title_symbols(ctx)))
                                : "The computed " + join_texts(names, ", ");
    // The values of every list drawn: a bar whose value finds no room on it is read here.
    auto values_of = [&](const NumericList& l) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < n && i < kCaptionValues; ++i) shown.push_back(list_sig4(l.values[i]));
        return join_texts(shown, ", ") + (n > kCaptionValues ? ", \u2026" : "");
    };
    std::string values = values_of(l0);
    if (group.size() >= 2) {
        std::vector<std::string> each;
        for (const NumericList* l : group) each.push_back(l->output->name + " " + values_of(*l));
        values = join_texts(each, "; ");
    }
    d.caption = "Every entry of " + join_texts(names, ", ") + " as computed for your inputs (" + std::to_string(n) + " entries: " +
                values + ")." + unwritten;
    return d;
}

}  // namespace

OptDraft series_figure(const FigureContext& ctx) {
    std::vector<NumericList> lists;
    for (const ResultOutput& o : ctx.outputs) {
        // A list of labels or indices is no quantity: no bars, no curve.
        if (o.labels || !o.value.is_array() || o.value.size() < 1 || o.value.size() > kMaxListItems) continue;
        std::optional<std::vector<double>> xs = json_numbers(o.value.items());
        if (xs && xs->size() >= 2) lists.push_back({&o, std::move(*xs)});
    }
    if (lists.empty()) return std::nullopt;
    for (const NumericList& x : lists) {
        if (x.values.size() < kMinRising || !rises(x.values) || per_class(ctx.outputs, x)) continue;
        std::vector<const NumericList*> partners;
        for (const NumericList& y : lists)
            if (partners.size() < kMaxLists && y.output->name != x.output->name && y.values.size() == x.values.size() &&
                !whole(y.values))
                partners.push_back(&y);
        if (!partners.empty()) return against_rising(ctx, x, partners);
    }
    return every_entry(ctx, lists);
}

}  // namespace qn::figures
