#include <algorithm>
#include <cmath>

#include "qn/base/join.h"
#include "qn/figures/charts.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr double kMaxBarWidth = 60;
// Category labels too wide for their group alternate between two rows; the x title moves down.
constexpr const char* kSecondRowBaseline = "315";
constexpr double kStaggeredTitleBaseline = 336;
constexpr double kLabelGap = 6;
constexpr double kLastColumn = 518, kFirstColumn = 40;

struct CategoryLabels {
    std::vector<std::string> texts;
    std::vector<double> centres;
    bool staggered = false;
};

// Every D-th category's label, whole when it fits the width it has: its group, or two groups when
// the labels alternate between rows because one row would run them together; else cut to
// `chars` characters, or to that width.
CategoryLabels category_labels(const std::vector<std::string>& categories, double group, std::size_t D,
                               std::size_t chars) {
    CategoryLabels out;
    out.texts.resize(categories.size());
    out.centres.resize(categories.size());
    const double room = group * static_cast<double>(D) - kLabelGap;
    bool fits = true;
    for (std::size_t k = 0; k < categories.size(); k += D) {
        out.texts[k] = categories[k];
        out.centres[k] = (static_cast<double>(k) + 0.5) * group + kFrameLeft;
        fits = fits && text_width(out.texts[k], kTickStyle) <= room;
    }
    if (fits) return out;
    out.staggered = categories.size() > D;
    const double span = out.staggered ? 2 * room + kLabelGap : room;
    auto limits = [&](std::size_t k) {
        // A label at either end keeps inside the figure (and clear of the y title), moving inwards
        // within its span rather than being cut.
        const double cx = out.centres[k];
        return std::pair{std::max(cx - span / 2, kFirstColumn), std::min(cx + span / 2, kLastColumn)};
    };
    std::vector<std::string> shown, cut;
    for (std::size_t k = 0; k < categories.size(); k += D) {
        const auto [lo, hi] = limits(k);
        // Only a label that two rows leave too wide is cut: as the heat map cuts it, after a word
        // boundary; else to its characters, or to the width.
        if (text_width(out.texts[k], kTickStyle) > hi - lo)
            out.texts[k] = whole_or_word_cut(categories[k], categories, [&](std::string_view t) { return text_width(t, kTickStyle) <= hi - lo; })
                               .value_or(truncate_chars(categories[k], chars));
        if (text_width(out.texts[k], kTickStyle) > hi - lo) out.texts[k] = fit_width(categories[k], kTickStyle, hi - lo);
        shown.push_back(categories[k]);
        cut.push_back(out.texts[k]);
    }
    cut = distinct_cuts(shown, std::move(cut));
    for (std::size_t k = 0, i = 0; k < categories.size(); k += D, ++i) {
        out.texts[k] = cut[i];
        const auto [lo, hi] = limits(k);
        const double half = text_width(out.texts[k], kTickStyle) / 2;
        out.centres[k] = std::clamp(out.centres[k], lo + half, std::max(lo + half, hi - half));
    }
    return out;
}

// The value texts stay inside the frame, this far from it and from each other.
constexpr double kValueGap = 4, kValueAbove = 4, kValueBelow = 13;

// The share of the frame's height kept free above and below the bars: 6 %, or room for a value
// text over the tallest bar (and under the deepest one) when the bars carry their values.
struct Headroom {
    double top = 0.06, bottom = 0.06;
};

Headroom value_headroom(bool labels, bool below) {
    Headroom h;
    if (!labels) return h;
    const double height = kFrameBottom - kFrameTop;
    // One unit more than the text needs, so that rounding never puts it on the frame.
    h.top = std::max(h.top, (kValueGap + text_ascent(kBarTextStyle) + kValueAbove + 1) / height);
    if (below) h.bottom = std::max(h.bottom, (kValueGap + text_descent(kBarTextStyle) + kValueBelow + 1) / height);
    return h;
}

Axis bar_axis(double ymin, double ymax, Headroom room) {
    const double share = 1 - room.top - room.bottom;
    // Bars span more decades than lines before the scale turns logarithmic.
    if (ymin > 0 && ymax / ymin > 10000) {
        const double l0 = std::log10(ymin / 1.3), l1 = std::log10(ymax), span = (l1 - l0) / (1 - room.top);
        Axis a = Axis::vertical(ymin / 1.3, std::max(ymax * 1.3, std::pow(10.0, l0 + span)), true);
        a.top_value = ymax;
        reach_log_top(a);
        return a;
    }
    double lo = std::min(ymin, 0.0), hi = std::max(ymax, 0.0);
    if (hi <= lo || !std::isfinite(hi - lo)) {
        const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    const double span = (hi - lo) / share;
    return Axis::vertical(lo - room.bottom * span, hi + room.top * span, false);
}

}  // namespace

std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlights, std::string_view x_label, std::string_view y_label,
                      std::string_view marker_line, BarPlaces* unwritten) {
    double ymin = INFINITY, ymax = -INFINITY;
    std::vector<double> values;
    for (const BarSeries& s : series)
        for (const std::optional<double>& v : s.values)
            if (v) {
                values.push_back(*v);
                if (!std::isnan(*v)) {
                    ymin = std::min(ymin, *v);
                    ymax = std::max(ymax, *v);
                }
            }
    if (categories.empty() || values.empty()) return std::string();
    const std::size_t C = categories.size(), S = std::max<std::size_t>(series.size(), 1);
    const bool value_labels = C * series.size() <= kMaxBarValueTexts;
    Axis y = bar_axis(ymin, ymax, value_headroom(value_labels, ymin < 0));
    y.whole = !y.logarithmic && whole_numbers(values);

    const double group = 408.0 / static_cast<double>(C);
    const std::size_t D = std::max<std::size_t>((C + 13) / 14, 1);
    const CategoryLabels labels = category_labels(categories, group, D, C < 9 ? 12 : 6);
    // A series of one class keeps that class's palette entry, as in every figure of the answer.
    const bool by_class_series = std::all_of(series.begin(), series.end(), [](const BarSeries& s) { return s.colour.has_value(); });
    auto series_colour = [&](std::size_t s) { return by_class_series ? *series[s].colour : s; };
    std::vector<LegendEntry> legend;
    if (series.size() >= 2)
        for (std::size_t s = 0; s < series.size(); ++s) legend.push_back(area_key(series[s].label, "qnp-b", series_colour(s), series[s].name_at));
    // One series coloured by class: a colour per class, the legend names them.
    std::vector<std::string> classes;
    const bool by_class = series.size() == 1 && series.front().classes.size() == C;
    const bool class_categories = series.size() == 1 && series.front().class_colours.size() == C;
    if (by_class)
        for (const std::string& c : series.front().classes)
            if (std::find(classes.begin(), classes.end(), c) == classes.end()) {
                classes.push_back(c);
                legend.push_back(area_key(series.front().classes_name + " " + c, "qnp-b", classes.size() - 1,
                                          series.front().classes_name.size() + 1));
            }
    std::string out;
    // Past four classes the bars of the others take the marks of their round.
    std::size_t areas = series.size() >= 2 ? series.size() : by_class ? classes.size() : 0;
    for (std::size_t s = 0; s < series.size() && by_class_series; ++s) areas = std::max(areas, series_colour(s) + 1);
    if (class_categories) areas = *std::max_element(series.front().class_colours.begin(), series.front().class_colours.end()) + 1;
    out += area_patterns("qnp-b", areas);
    draw_axes(out, std::nullopt, y, "", y_label, marker_line, legend);
    x_axis_title(out, x_label, labels.staggered ? kStaggeredTitleBaseline : kXTitleBaseline);

    const double w = std::min(0.78 * group / static_cast<double>(S), kMaxBarWidth);
    const std::string bw = f1(std::max(w - 1, 1.0));
    const double baseline = y.logarithmic ? kFrameBottom : axis_position(y, 0);
    const bool highlighting = series.size() < 2 && !highlights.empty();
    std::vector<TextBox> placed;

    // Every bar first, then the value texts, which keep clear of all of them: a text drawn before
    // a neighbouring bar would be covered by it.
    struct Drawn {
        TextBox box;
        double centre, v;
        std::size_t series, category;
    };
    std::vector<Drawn> bars;
    for (std::size_t k = 0; k < C; ++k) {
        const double cx = (static_cast<double>(k) + 0.5) * group + 96;
        for (std::size_t s = 0; s < series.size(); ++s) {
            if (k >= series[s].values.size() || !series[s].values[k]) continue;
            const double v = *series[s].values[k];
            if (y.logarithmic && !(v > 0)) continue;
            const double x = cx - static_cast<double>(S) * w / 2 + static_cast<double>(s) * w;
            const double py = axis_position(y, v);
            const double top = std::min(py, baseline), h = std::fabs(py - baseline);
            std::string fill = area_fill("qnp-b", series_colour(s));
            if (class_categories)
                fill = area_fill("qnp-b", series[s].class_colours[k]);
            else if (by_class)
                fill = area_fill("qnp-b", static_cast<std::size_t>(
                                              std::find(classes.begin(), classes.end(), series[s].classes[k]) - classes.begin()));
            else if (highlighting)
                fill = std::find(highlights.begin(), highlights.end(), k) != highlights.end() ? "class=\"qnp-b\"" : "class=\"qnp-b4\"";
            out += "<rect " + fill + " x=\"" + f1(x) + "\" y=\"" + f1(top) + "\" width=\"" + bw +
                   "\" height=\"" + f1(std::max(h, 0.5)) + "\"/>";
            bars.push_back({TextBox{x, top, x + std::max(w - 1, 1.0), top + std::max(h, 0.5)}, x + w / 2, v, s, k});
        }
    }
    if (value_labels)
        for (const Drawn& b : bars) {
            const bool above = y.logarithmic || b.v >= 0;
            const double ty = above ? b.box.y0 - kValueAbove : b.box.y1 + kValueBelow;
            const std::string text = sig4(b.v);
            // A value stands right at its bar: one that would run into another text or bar, or
            // out of the frame, is left to the caption (a text away from its bar reads as another's).
            auto box_at = [&](double at) { return text_box(text, kBarTextStyle, b.centre, at, Anchor::Middle); };
            auto clear = [&](const TextBox& t) {
                const TextBox wide{t.x0 - kValueGap, t.y0 - kValueGap, t.x1 + kValueGap, t.y1 + kValueGap};
                return wide.y0 >= kFrameTop && wide.y1 <= kFrameBottom &&
                       std::none_of(placed.begin(), placed.end(), [&](const TextBox& o) { return o.overlaps(wide); }) &&
                       std::none_of(bars.begin(), bars.end(), [&](const Drawn& o) { return o.box.overlaps(t); });
            };
            const TextBox box = box_at(ty);
            if (!clear(box)) {
                if (unwritten) unwritten->emplace_back(b.series, b.category);
                continue;
            }
            placed.push_back(box);
            out += "<text class=\"qnp-bt\" x=\"" + f1(b.centre) + "\" y=\"" + f1(ty) + "\" text-anchor=\"middle\">" +
                   xml_escape(text) + "</text>";
        }
    for (std::size_t k = 0; k < C; k += D)
        out += "<text class=\"qnp-t\" x=\"" + f1(labels.centres[k]) + "\" y=\"" +
               (labels.staggered && (k / D) % 2 ? kSecondRowBaseline : "298") + "\" text-anchor=\"middle\">" +
               xml_escape(labels.texts[k]) + "</text>";
    return out;
}

std::string bar_chart_highlight(const std::vector<std::string>& categories, const BarSeries& series,
                                std::optional<std::size_t> highlight, std::string_view x_label,
                                std::string_view y_label, std::string_view marker_line, BarPlaces* unwritten) {
    std::vector<std::size_t> highlights;
    if (highlight) highlights.push_back(*highlight);
    return bar_chart(categories, {series}, highlights, x_label, y_label, marker_line, unwritten);
}

std::string unwritten_values(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                             const BarPlaces& unwritten) {
    std::vector<std::string> said;
    for (const auto& [s, k] : unwritten) {
        const std::string where = series.size() >= 2 && !series[s].label.empty() ? series[s].label + " at " + categories[k] : categories[k];
        said.push_back(where + ": " + sig4(*series[s].values[k]));
    }
    return said.empty() ? std::string() : " Values not on their bars: " + join_texts(said, "; ") + ".";
}

}  // namespace qn::figures
