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
// The y tick labels have room for about 7 characters; larger counts are written compactly.
constexpr double kFullYCount = 999999;
constexpr double kMarkerLeft = 96, kMarkerBaseline = 20, kMarkerFirstBaseline = 16, kMarkerSecondBaseline = 34;
constexpr double kLegendRoom = kFrameRight - kFrameLeft;
constexpr double kLegendSwatch = 16, kLegendGap = 10;
constexpr std::size_t kLegendEntries = 4;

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

std::vector<double> log_ticks(double low, double high) {
    const std::int64_t e0 = saturating_cast<std::int32_t>(std::ceil(std::log10(low)));
    const std::int64_t e1 = saturating_cast<std::int32_t>(std::floor(std::log10(high)));
    if (e1 < e0) return {low * std::sqrt(high / low)};
    const std::int64_t n = e1 - e0 + 1;
    const std::int64_t k = std::max<std::int64_t>((n + 5) / 6, 1);
    std::vector<double> ticks;
    for (std::int64_t e = e0; e <= e1; e += k) {
        const double p = power_of_ten(e);
        // Beyond the float range a power is 0 or infinite: such a tick cannot be placed.
        if (std::isfinite(p) && p > 0) ticks.push_back(p);
        if (e + k > std::numeric_limits<std::int32_t>::max()) break;
    }
    return ticks;
}

}  // namespace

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

std::vector<double> axis_ticks(const Axis& a) {
    return a.logarithmic ? log_ticks(a.low, a.high) : linear_ticks(a.low, a.high, a.whole);
}

namespace {

std::string tick_label(const Axis& a, double v) {
    const bool vertical = a.pixel_start > a.pixel_end;
    // Past 999,999 a y tick has no room for its digits.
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

Scale y_scale(const std::vector<double>& ticks) {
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

// The last four labelled entries, right-aligned at the frame's right edge, each label cut so
// that all of them fit over the frame.
std::vector<PlacedLegend> place_legend(const std::vector<LegendEntry>& entries) {
    std::vector<const LegendEntry*> shown;
    for (auto it = entries.rbegin(); it != entries.rend() && shown.size() < kLegendEntries; ++it)
        if (!it->label.empty()) shown.push_back(&*it);
    std::vector<PlacedLegend> placed;
    if (shown.empty()) return placed;
    const double n = static_cast<double>(shown.size());
    const double room = (kLegendRoom - n * (kLegendSwatch + kLegendGap)) / n;
    double x = kFrameRight;
    for (const LegendEntry* e : shown) {
        const std::string label = fit_width(truncate_chars(e->label, 22), kLegendStyle, room);
        x -= kLegendSwatch + text_width(label, kLegendStyle) + kLegendGap;
        placed.push_back({label, e->css_class, x, e});
    }
    return placed;
}

}  // namespace

double legend_left(const std::vector<LegendEntry>& entries) {
    const std::vector<PlacedLegend> placed = place_legend(entries);
    return placed.empty() ? kRightEdge : placed.back().x;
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
    // The factor of the y ticks is never cut from the title.
    const double y_room = 2 * kYTitleCentre - 2 * kTextGap;
    std::string y_text = fit_width(y_title, kAxisTitleStyle, y_room);
    if (y) {
        const std::vector<double> ticks = axis_ticks(*y);
        const Scale scale = y_scale(ticks);
        if (scale.factor != 1)
            y_text = y_title.empty() ? std::string(scale.title_part.substr(1))
                                     : fit_width(y_title, kAxisTitleStyle, y_room - text_width(scale.title_part, kAxisTitleStyle)) +
                                           std::string(scale.title_part);
        for (double v : ticks) {
            const double py = axis_position(*y, v);
            const std::string s = f1(py);
            out += "<line class=\"qnp-g\" x1=\"96\" y1=\"" + s + "\" x2=\"504\" y2=\"" + s + "\"/>";
            out += "<text class=\"qnp-t\" x=\"90\" y=\"" + f1(py + 5) + "\" text-anchor=\"end\">" +
                   xml_escape(scale.factor != 1 ? sig4(v / scale.factor) : tick_label(*y, v)) + "</text>";
        }
    }
    out += "<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    x_axis_title(out, x_title, kXTitleBaseline);
    if (!y_text.empty())
        out += "<text class=\"qnp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">" +
               xml_escape(y_text) + "</text>";
    marker_text(out, marker_line, legend_left(legend) - kTextGap);
    legend_row(out, legend);
}

void x_axis_title(std::string& out, std::string_view title, double baseline) {
    if (title.empty()) return;
    out += "<text class=\"qnp-l\" x=\"300.0\" y=\"" + fixed(baseline, 0) + "\" text-anchor=\"middle\">" +
           xml_escape(fit_width(title, kAxisTitleStyle, 2 * (kRightEdge - kXTitleCentre))) + "</text>";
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
    // after the last ", ", else at the last blank (or mid-word when none does); the second is cut
    // where the legend row begins.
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
    line(text.substr(0, cut), kMarkerFirstBaseline);
    line(fit_width(rest, kMarkerStyle, std::min(right, kRightEdge) - kMarkerLeft), kMarkerSecondBaseline);
}

}  // namespace qn::figures
