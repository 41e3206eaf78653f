#include "qn/figures/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qn/base/number_text.h"
#include "qn/base/saturating.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxLinearTicks = 12;
// A jump across zero taller than 60 % of the frame starts a new subpath.
constexpr double kZeroJump = 140.4;
// Texts keep clear of the figure's last pixel column (519 to 520) and of each other.
constexpr double kRightEdge = 518;
constexpr double kTextGap = 6;
constexpr double kXTitleCentre = 300, kYTitleCentre = 161;
// An axis title of two lines: the x title's below the tick labels, the y title's left of them.
constexpr double kTitleLineStep = 18, kXTitleFirst = 316;
constexpr double kYTitleBaseline = 16, kYTitleFirst = 14, kYTitleSecond = kYTitleFirst + kTitleLineStep, kYTickRight = 90;
constexpr double kYTitleRoom = 2 * kYTitleCentre - 2 * kTextGap, kYTitleTickGap = 2;
// The y tick labels have room for about 7 characters; larger counts are written compactly.
constexpr double kFullYCount = 999999;
constexpr double kMarkerLeft = 96, kMarkerBaseline = 20, kMarkerFirstBaseline = 16, kMarkerSecondBaseline = 34;
constexpr double kLegendRoom = kFrameRight - kFrameLeft;
constexpr double kLegendSwatch = 16, kLegendGap = 10;
constexpr std::size_t kLegendEntries = 4, kMostLegendEntries = 12;

std::vector<double> linear_ticks(double low, double high, bool whole) {
    const double range = high - low;
    if (!(range > 0) || !std::isfinite(range)) return {low};
    const double raw = range / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double multiplier = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    // A whole-number quantity steps by whole numbers (1, 2, 5, 10, ...).
    const double step = whole ? std::max(multiplier * magnitude, 1.0) : multiplier * magnitude;
    const double eps = 1e-9 * step;
    std::vector<double> ticks;
    // Repeated addition, as the ticks have always been placed.
    for (double v = std::ceil(low / step) * step; v <= high + eps && ticks.size() < kMaxLinearTicks; v += step)
        ticks.push_back(std::fabs(v) < eps ? 0.0 : v);
    return ticks;
}

// 10^e by repeated multiplication; the loop ends once the value is no longer finite.
double power_of_ten(std::int64_t e) {
    double p = 1;
    for (std::int64_t i = 0; i < (e < 0 ? -e : e) && std::isfinite(p); ++i) p *= 10;
    return e < 0 ? 1 / p : p;
}

std::vector<double> log_ticks(double low, double high, std::optional<double> top) {
    const std::int64_t e0 = saturating_cast<std::int32_t>(std::ceil(std::log10(low)));
    const std::int64_t e1 = saturating_cast<std::int32_t>(std::floor(std::log10(high)));
    if (e1 < e0) return {low * std::sqrt(high / low)};
    const std::int64_t n = e1 - e0 + 1;
    const std::int64_t k = std::max<std::int64_t>((n + 5) / 6, 1);
    // Every k-th decade counted from the one at or below the largest value as written (4
    // significant digits): 0.9999998 is written "1", and its decade is 1's.
    std::int64_t anchor = e0;
    if (top && *top > 0 && std::isfinite(*top)) {
        std::int64_t e = saturating_cast<std::int32_t>(std::floor(std::log10(*top)));
        if (*top >= 9.9995 * power_of_ten(e)) ++e;
        anchor = std::clamp<std::int64_t>(e, e0, e1);
    }
    std::vector<double> ticks;
    for (std::int64_t e = anchor - (anchor - e0) / k * k; e <= e1; e += k) {
        const double p = power_of_ten(e);
        // Beyond the float range a power is 0 or infinite: such a tick cannot be placed.
        if (std::isfinite(p) && p > 0) ticks.push_back(p);
        if (e + k > std::numeric_limits<std::int32_t>::max()) break;
    }
    return ticks;
}

}  // namespace

LegendEntry line_key(std::string label, std::size_t i, std::optional<std::size_t> name_at) {
    if (mark_round(i) == 0) return {std::move(label), palette_class("qnp-b", i), {}, name_at};
    return {std::move(label), palette_class("qnp-b", i),
            [i](double x, double y) {
                return "<line class=\"" + palette_class("qnp-c", i) + "\"" + line_dash(i) + " x1=\"" + f1(x - 6) + "\" y1=\"" + f1(y) +
                       "\" x2=\"" + f1(x + 8) + "\" y2=\"" + f1(y) + "\"/>";
            },
            name_at};
}

LegendEntry area_key(std::string label, std::string_view prefix, std::size_t i, std::optional<std::size_t> name_at) {
    if (mark_round(i) == 0) return {std::move(label), palette_class(prefix, i), {}, name_at};
    return {std::move(label), palette_class(prefix, i),
            [fill = area_fill(prefix, i)](double x, double y) {
                return "<rect " + fill + " x=\"" + f1(x - 6) + "\" y=\"" + f1(y - 5) + "\" width=\"12\" height=\"10\"/>";
            },
            name_at};
}

double axis_position(const Axis& a, double value) {
    if (a.logarithmic) {
        const double l0 = std::log10(a.low), l1 = std::log10(a.high);
        return (std::log10(value) - l0) / (l1 - l0) * (a.pixel_end - a.pixel_start) + a.pixel_start;
    }
    return (value - a.low) / (a.high - a.low) * (a.pixel_end - a.pixel_start) + a.pixel_start;
}

std::pair<Axis, Axis> square_axes(const std::vector<double>& xs, const std::vector<double>& ys) {
    auto extremes = [](const std::vector<double>& v) {
        double lo = INFINITY, hi = -INFINITY;
        for (double a : v)
            if (!std::isnan(a)) {
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
        return std::pair{lo, hi};
    };
    // A range of one value (or none finite) is padded so that it still spans the frame.
    auto widened = [](double lo, double hi) {
        if (!(lo < hi) || !std::isfinite(hi - lo)) {
            const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
            return std::pair{lo - pad, hi + pad};
        }
        return std::pair{lo, hi};
    };
    const auto [xmin, xmax] = extremes(xs);
    const auto [ymin, ymax] = extremes(ys);
    const double cx = (xmax + xmin) / 2, cy = (ymax + ymin) / 2;
    double span = -INFINITY;
    for (double s : {xmax - xmin, ymax - ymin})
        if (!std::isnan(s)) span = std::max(span, s);
    const double half = (std::isnan(span) ? 1e-300 : std::max(span, 1e-300)) * 0.58;
    const auto [xlo, xhi] = widened(cx - 408 * half / 234, cx + 408 * half / 234);
    const auto [ylo, yhi] = widened(cy - half, cy + half);
    return {Axis::horizontal(xlo, xhi, false), Axis::vertical(ylo, yhi, false)};
}

namespace {

std::string tick_label(const Axis& a, double v);

// The largest value of a logarithmic axis lies more than this factor above its highest decade:
// unlabelled, it would read as that decade.
constexpr double kUnlabelledTop = 2;

// The largest value, when the decades leave it unlabelled: labelled at its place when that stays
// clear of the label below, else nothing.
std::optional<double> top_tick(const Axis& a, const std::vector<double>& decades, bool& clear) {
    clear = true;
    if (!a.logarithmic || !a.top_value || decades.empty()) return std::nullopt;
    const double top = *a.top_value, below = decades.back();
    if (!(top > kUnlabelledTop * below) || !(top <= a.high) || !std::isfinite(top)) return std::nullopt;
    const double gap = std::fabs(axis_position(a, top) - axis_position(a, below));
    const bool vertical = a.pixel_start > a.pixel_end;
    const double need = vertical ? text_ascent(kTickStyle) + text_descent(kTickStyle) + kTextGap / 2
                                 : (text_width(tick_label(a, top), kTickStyle) + text_width(tick_label(a, below), kTickStyle)) / 2 + kTextGap;
    clear = gap >= need;
    return clear ? std::optional<double>(top) : std::nullopt;
}

}  // namespace

std::vector<double> axis_ticks(const Axis& a) {
    if (!a.names.empty()) {
        std::vector<double> at;
        for (std::size_t i = 0; i < a.names.size(); ++i) at.push_back(static_cast<double>(i));
        return at;
    }
    if (!a.logarithmic) return linear_ticks(a.low, a.high, a.whole);
    std::vector<double> ticks = log_ticks(a.low, a.high, a.top_value);
    bool clear = true;
    if (const std::optional<double> top = top_tick(a, ticks, clear)) ticks.push_back(*top);
    return ticks;
}

void reach_log_top(Axis& a) {
    // Up to the next decade tick, as often as the step between ticks grows with the decades.
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> decades = log_ticks(a.low, a.high, a.top_value);
        bool clear = true;
        if (top_tick(a, decades, clear) || clear) return;
        const double step = decades.size() >= 2 ? decades.back() / decades[decades.size() - 2] : 10;
        // A power of ten as written: 0.01 × 1000 may fall a hair short of the decade it names.
        const double next = std::pow(10.0, std::round(std::log10(decades.back() * step)));
        if (!std::isfinite(next) || next <= a.high) return;
        a.high = next;
    }
}

namespace {

std::string tick_label(const Axis& a, double v) {
    const bool vertical = a.pixel_start > a.pixel_end;
    // Past 999,999 a y tick has no room for its digits.
    if (!a.names.empty()) {
        const auto i = static_cast<std::size_t>(std::llround(v));
        return i < a.names.size() ? a.names[i] : std::string();
    }
    if (vertical && std::fabs(v) > kFullYCount) return format_held(4, v);
    if (a.whole && is_whole(v)) return grouped_whole(v);
    return sig4(v);
}

// A y axis beyond 999,999 counts in millions (or billions), the factor named in its title: its
// tick labels have room for about 7 characters.
struct Scale {
    double factor = 1;
    std::string_view title_part;
};

Scale y_scale(const Axis& y, const std::vector<double>& ticks) {
    // Decades are written as the numbers they are: a factor would rename every tick.
    if (y.logarithmic) return {};
    double top = 0;
    for (double v : ticks) top = std::max(top, std::fabs(v));
    if (!(top > kFullYCount) || !std::isfinite(top)) return {};
    const Scale scale = top < 1e12 ? Scale{1e6, " (millions)"} : top < 1e15 ? Scale{1e9, " (billions)"} : Scale{};
    // Ticks too close for the factor to tell them apart keep their own digits.
    std::vector<std::string> labels;
    for (double v : ticks) labels.push_back(sig4(v / scale.factor));
    std::sort(labels.begin(), labels.end());
    return std::adjacent_find(labels.begin(), labels.end()) == labels.end() ? scale : Scale{};
}

}  // namespace

bool whole_numbers(const std::vector<double>& values) {
    for (double v : values)
        if (std::isfinite(v) && v != std::floor(v)) return false;
    return !values.empty();
}

namespace {

// The x tick labels, every k-th one so that neighbours keep apart; each centred on its tick
// unless that would take it past the figure's edge.
void x_tick_labels(std::string& out, const Axis& x, const std::vector<double>& ticks) {
    std::vector<std::string> labels;
    std::vector<double> centres, widths;
    for (double v : ticks) {
        labels.push_back(tick_label(x, v));
        widths.push_back(text_width(labels.back(), kTickStyle));
        centres.push_back(std::min(axis_position(x, v), kRightEdge - widths.back() / 2));
    }
    std::size_t k = 1;
    auto apart = [&](std::size_t step) {
        for (std::size_t i = 0; i + step < labels.size(); i += step)
            if (centres[i + step] - centres[i] < (widths[i] + widths[i + step]) / 2 + kTextGap) return false;
        return true;
    };
    while (k < labels.size() && !apart(k)) ++k;
    for (std::size_t i = 0; i < labels.size(); i += k)
        out += "<text class=\"qnp-t\" x=\"" + f1(centres[i]) + "\" y=\"298\" text-anchor=\"middle\">" +
               xml_escape(labels[i]) + "</text>";
}

struct PlacedLegend {
    std::string label, css_class;
    double x;
    const LegendEntry* entry;
};

// The labels as a legend shows them side by side: the entries of one list name it once, on the
// first ("entry 1 of p", "entry 2", "entry 3") when the row has no room to name it on each; so do
// labels that begin alike ("class 0", "1", "2"), up to a class's or category's name at most.
std::vector<std::string> legend_labels(const std::vector<const LegendEntry*>& shown) {
    std::vector<std::string> labels;
    double width = 0;
    for (const LegendEntry* e : shown) {
        labels.push_back(e->label);
        width += kLegendSwatch + text_width(e->label, kLegendStyle) + kLegendGap;
    }
    if (width <= kLegendRoom || labels.size() < 2) return labels;
    const std::size_t of = labels.front().find(" of ");
    if (labels.front().starts_with("entry ") && of != std::string::npos) {
        const std::string list = labels.front().substr(of);
        if (std::all_of(labels.begin(), labels.end(), [&](const std::string& l) {
                return l.starts_with("entry ") && l.ends_with(list) && l.find(" of ") == l.size() - list.size();
            })) {
            // The shown entries run from the right: the leftmost, the last one, names the list.
            for (std::size_t i = 0; i + 1 < labels.size(); ++i) labels[i].resize(labels[i].size() - list.size());
            return labels;
        }
    }
    // Each run of labels that begin with the same words ("y 0", "y 1", "y 2"): the words named on
    // the run's leftmost label alone.
    for (std::size_t i = 0; i < labels.size();) {
        const std::size_t word = labels[i].find(' ');
        std::size_t j = i + 1;
        if (word != std::string::npos)
            while (j < labels.size() && labels[j].compare(0, word + 1, labels[i], 0, word + 1) == 0) ++j;
        if (j - i >= 2) {
            std::size_t common = labels[i].size();
            for (std::size_t k = i; k < j; ++k)
                common = std::min(common, static_cast<std::size_t>(std::mismatch(labels[k].begin(), labels[k].end(), labels[i].begin(),
                                                                                 labels[i].end()).first - labels[k].begin()));
            const std::size_t blank = labels[i].rfind(' ', common - 1);
            std::size_t cut = blank == std::string::npos ? 0 : blank + 1;
            // The shared characters may run on into the names ("ACGT 12", "ACGT 3"): cut before them.
            for (std::size_t k = i; k < j; ++k)
                if (shown[k]->name_at) cut = std::min(cut, *shown[k]->name_at);
            const bool longer = std::all_of(labels.begin() + static_cast<std::ptrdiff_t>(i), labels.begin() + static_cast<std::ptrdiff_t>(j),
                                            [&](const std::string& l) { return l.size() > cut; });
            if (longer)
                for (std::size_t k = i; k + 1 < j; ++k) labels[k].erase(0, cut);
        }
        i = j;
    }
    return labels;
}

// A label cut to its room keeps its last word when that tells it from the others ("posterior
// probabilities, entry 2" becomes "posterior…entry 2", never "posterior…" beside its likes).
std::string fit_legend_label(const std::string& label, const std::vector<std::string>& labels, double room) {
    const std::string cut = fit_width(label, kLegendStyle, room);
    if (cut == label) return cut;
    const std::size_t blank = label.rfind(' ');
    if (blank == std::string::npos) return cut;
    // The last word, with the word before it when it is a number alone ("entry 2").
    std::size_t from = blank + 1;
    if (std::all_of(label.begin() + static_cast<std::ptrdiff_t>(from), label.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        if (const std::size_t before = label.rfind(' ', blank - 1); blank > 0 && before != std::string::npos) from = before + 1;
    const std::string end = label.substr(from);
    const auto same_cut = [&](const std::string& o) { return &o != &label && o != label && fit_width(o, kLegendStyle, room) == cut; };
    if (std::none_of(labels.begin(), labels.end(), same_cut)) return cut;
    const std::string head = fit_width(label.substr(0, from), kLegendStyle, room - text_width(end, kLegendStyle));
    return head.empty() ? fit_width(end, kLegendStyle, room) : head + end;
}

// The legend's labelled entries, right-aligned at the frame's right edge: every one while a row
// holds them all (past four, as keys of classes, each shortened as above), else the last four.
// Labels that together are too wide share the room: each keeps what it needs up to an equal share
// of what is left.
std::vector<PlacedLegend> place_legend(const std::vector<LegendEntry>& entries) {
    std::vector<const LegendEntry*> shown;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (!it->label.empty()) shown.push_back(&*it);
    std::vector<PlacedLegend> placed;
    if (shown.empty()) return placed;
    if (shown.size() > kLegendEntries) {
        double width = 0;
        for (const std::string& l : legend_labels(shown)) width += kLegendSwatch + text_width(l, kLegendStyle) + kLegendGap;
        if (shown.size() > kMostLegendEntries || width > kLegendRoom) shown.resize(kLegendEntries);
    }
    const std::vector<std::string> labels = legend_labels(shown);
    std::vector<std::size_t> order(labels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return text_width(labels[a], kLegendStyle) < text_width(labels[b], kLegendStyle);
    });
    std::vector<double> room(labels.size());
    double left = kLegendRoom - static_cast<double>(labels.size()) * (kLegendSwatch + kLegendGap);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const double share = left / static_cast<double>(order.size() - k);
        room[order[k]] = std::min(share, text_width(labels[order[k]], kLegendStyle));
        left -= room[order[k]];
    }
    double x = kFrameRight;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string label = fit_legend_label(labels[i], labels, room[i] + 0.01);
        x -= kLegendSwatch + text_width(label, kLegendStyle) + kLegendGap;
        placed.push_back({label, shown[i]->css_class, x, shown[i]});
    }
    return placed;
}

}  // namespace

double legend_left(const std::vector<LegendEntry>& entries) {
    const std::vector<PlacedLegend> placed = place_legend(entries);
    return placed.empty() ? kRightEdge : placed.back().x;
}

bool legend_holds_all(const std::vector<LegendEntry>& entries) {
    const auto labelled = std::count_if(entries.begin(), entries.end(), [](const LegendEntry& e) { return !e.label.empty(); });
    return place_legend(entries).size() == static_cast<std::size_t>(labelled);
}

void draw_axes(std::string& out, const std::optional<Axis>& x, const std::optional<Axis>& y, std::string_view x_title,
               std::string_view y_title, std::string_view marker_line, const std::vector<LegendEntry>& legend) {
    if (x) {
        const std::vector<double> ticks = axis_ticks(*x);
        for (double v : ticks) {
            const std::string px = f1(axis_position(*x, v));
            out += "<line class=\"qnp-g\" x1=\"" + px + "\" y1=\"44\" x2=\"" + px + "\" y2=\"278\"/>";
        }
        x_tick_labels(out, *x, ticks);
    }
    std::string_view y_part;
    double widest_tick = 0;
    if (y) {
        const std::vector<double> ticks = axis_ticks(*y);
        const Scale scale = y_scale(*y, ticks);
        // The factor of the y ticks is never cut from the title.
        if (scale.factor != 1) y_part = y_title.empty() ? scale.title_part.substr(1) : scale.title_part;
        for (double v : ticks) {
            const double py = axis_position(*y, v);
            const std::string s = f1(py);
            const std::string label = scale.factor != 1 ? sig4(v / scale.factor) : tick_label(*y, v);
            widest_tick = std::max(widest_tick, text_width(label, kTickStyle));
            out += "<line class=\"qnp-g\" x1=\"96\" y1=\"" + s + "\" x2=\"504\" y2=\"" + s + "\"/>";
            out += "<text class=\"qnp-t\" x=\"90\" y=\"" + f1(py + 5) + "\" text-anchor=\"end\">" + xml_escape(label) + "</text>";
        }
    }
    out += "<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    x_axis_title(out, x_title, kXTitleBaseline);
    // A second line of the y title stands clear of the widest tick label.
    const bool y_two = kYTickRight - widest_tick - kYTitleTickGap >= kYTitleSecond + text_descent(kAxisTitleStyle);
    const std::string y_text = std::string(y_title) + std::string(y_part);
    const std::vector<std::string> y_lines = title_lines(y_text, y_part.size(), kYTitleRoom, y_two);
    for (std::size_t i = 0; i < y_lines.size(); ++i) {
        const double x = y_lines.size() == 1 ? kYTitleBaseline : i == 0 ? kYTitleFirst : kYTitleSecond;
        out += "<text class=\"qnp-l\" transform=\"translate(" + fixed(x, 0) + ",161.0) rotate(-90)\" text-anchor=\"middle\">" +
               xml_escape(y_lines[i]) + "</text>";
    }
    marker_text(out, marker_line, legend_left(legend) - kTextGap);
    legend_row(out, legend);
}

void x_axis_title(std::string& out, std::string_view title, double baseline) {
    // Two lines only where the figure has room below the tick labels for them.
    const bool two = baseline == kXTitleBaseline;
    const std::vector<std::string> lines = title_lines(title, 0, 2 * (kRightEdge - kXTitleCentre), two);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = lines.size() == 1 ? baseline : i == 0 ? kXTitleFirst : kXTitleFirst + kTitleLineStep;
        out += "<text class=\"qnp-l\" x=\"300.0\" y=\"" + fixed(y, 0) + "\" text-anchor=\"middle\">" + xml_escape(lines[i]) +
               "</text>";
    }
}

std::vector<std::string> title_lines(std::string_view title, std::size_t kept_end, double width, bool two) {
    if (title.empty()) return {};
    auto fits = [&](std::string_view t) { return text_width(t, kAxisTitleStyle) <= width; };
    if (fits(title)) return {std::string(title)};
    // The end that no cut takes: what tells the entry, a unit, and the part the caller keeps.
    const std::size_t at = std::min(protected_tail(title.substr(0, title.size() - kept_end)), title.size() - kept_end);
    const std::string tail(title.substr(at));
    auto fits_with_tail = [&](std::string_view head) { return fits(std::string(head) + tail); };
    const std::string base = drop_remarks(std::string(title.substr(0, at)), fits_with_tail);
    if (std::optional<std::string> cut = cut_words(base, fits_with_tail)) return {*cut + tail};
    if (two)
        for (const std::string& whole : {std::string(title), base + tail})
            // The first line ends at the last blank outside brackets that lets it fit; the rest
            // must fit the second.
            for (std::size_t blank = whole.rfind(' '); blank != std::string::npos && blank > 0; blank = whole.rfind(' ', blank - 1)) {
                const std::string_view first = std::string_view(whole).substr(0, blank);
                if (!fits(first) || leaves_bracket_open(first)) continue;
                const std::string_view second = std::string_view(whole).substr(blank + 1);
                if (fits(second)) return {std::string(first), std::string(second)};
                break;
            }
    // The words before a formula, the formula left out whole, rather than a cut inside it.
    if (const std::size_t formula = formula_span(base).first; formula != std::string::npos && formula > 0) {
        const std::string head = std::string(trimmed_for_ellipsis(std::string_view(base).substr(0, formula), true)) +
                                 std::string(kEllipsis);
        if (fits_with_tail(head)) return {head + tail};
    }
    // Nothing else fits: the phrase gives way to what no cut takes.
    const double tail_width = text_width(tail, kAxisTitleStyle);
    if (tail_width < width) return {fit_width(base, kAxisTitleStyle, width - tail_width) + tail};
    return {fit_width(title, kAxisTitleStyle, width)};
}

std::string path_data(const std::vector<OptPoint>& points, const Axis& x, const Axis& y) {
    std::string d;
    bool pen_up = true, drawn = false;
    double prev_y = 0, prev_py = 0;
    for (const OptPoint& p : points) {
        bool drawable = p && !(x.logarithmic && !(p->x > 0)) && !(y.logarithmic && !(p->y > 0));
        double px = 0, py = 0;
        if (drawable) {
            px = axis_position(x, p->x);
            py = axis_position(y, p->y);
            drawable = std::isfinite(px) && std::isfinite(py);
        }
        if (!drawable) {
            pen_up = true;
            continue;
        }
        const bool jump = drawn && prev_y * p->y < 0 && std::fabs(py - prev_py) > kZeroJump;
        d += (pen_up || jump) ? 'M' : 'L';
        d += f1(px) + "," + f1(py) + " ";
        pen_up = false;
        drawn = true;
        prev_y = p->y;
        prev_py = py;
    }
    while (!d.empty() && d.back() == ' ') d.pop_back();
    return d;
}

void legend_row(std::string& out, const std::vector<LegendEntry>& entries) {
    for (const PlacedLegend& e : place_legend(entries)) {
        if (e.entry->swatch)
            out += e.entry->swatch(e.x + kLegendSwatch / 2 - 2, 33);
        else
            out += "<rect class=\"" + e.css_class + "\" x=\"" + f1(e.x) + "\" y=\"28\" width=\"12\" height=\"10\"/>";
        out += "<text class=\"qnp-lt\" x=\"" + f1(e.x + kLegendSwatch) + "\" y=\"37\">" + xml_escape(e.label) + "</text>";
    }
}

namespace {

// The labels of a marker line within the width, never a value cut: the last labels go first,
// then the last entries of a list, which ends in ", …]"; empty when not even that fits.
std::string fitting_labels(std::string_view text, double width) {
    auto fits = [&](std::string_view t) { return text_width(t, kMarkerStyle) <= width; };
    while (!fits(text)) {
        const std::size_t semi = text.rfind("; ");
        if (semi == std::string_view::npos) break;
        text = text.substr(0, semi);
    }
    if (fits(text)) return std::string(text);
    const std::size_t open = text.find('['), close = text.rfind(']');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        std::string_view items = text.substr(open + 1, close - open - 1);
        if (items.ends_with(kEllipsis)) items.remove_suffix(kEllipsis.size());
        for (std::size_t comma = items.rfind(", "); comma != std::string_view::npos && comma > 0; comma = items.rfind(", ", comma - 1)) {
            items = items.substr(0, comma);
            const std::string cut = std::string(text.substr(0, open + 1)) + std::string(items) + ", " + std::string(kEllipsis) +
                                    std::string(text.substr(close));
            if (fits(cut)) return cut;
        }
    }
    return std::string();
}

}  // namespace

void marker_text(std::string& out, std::string_view text, double right) {
    if (text.empty()) return;
    auto line = [&](std::string_view t, double baseline) {
        out += "<text class=\"qnp-mt\" x=\"96\" y=\"" + fixed(baseline, 0) + "\">" + xml_escape(t) + "</text>";
    };
    const double room = kRightEdge - kMarkerLeft;
    if (text_width(text, kMarkerStyle) <= room) {
        line(text, kMarkerBaseline);
        return;
    }
    // Two lines: the first ends after the last "; " (between two values) that lets it fit, else
    // after the last ", ", else at the last blank (or mid-word when none does); the second keeps
    // what fits before the legend row begins.
    auto last_fitting = [&](std::string_view mark, std::size_t keep) {
        std::size_t cut = 0;
        for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) {
            if (text_width(text.substr(0, at + keep), kMarkerStyle) > room) break;
            cut = at + keep;
        }
        return cut;
    };
    std::size_t cut = last_fitting("; ", 1);
    if (cut == 0) cut = last_fitting(", ", 1);
    if (cut == 0) cut = last_fitting(" ", 0);
    if (cut == 0) cut = fit_width(text, kMarkerStyle, room).size() - 3;  // its start before the "…"
    std::string_view rest = text.substr(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string second = fitting_labels(rest, std::min(right, kRightEdge) - kMarkerLeft);
    if (second.empty()) {
        // What has no room is left out whole, with the semicolon that led to it.
        std::string_view first = text.substr(0, cut);
        while (!first.empty() && (first.back() == ';' || first.back() == ' ')) first.remove_suffix(1);
        line(first, kMarkerBaseline);
        return;
    }
    line(text.substr(0, cut), kMarkerFirstBaseline);
    line(second, kMarkerSecondBaseline);
}

}  // namespace qn::figures
