#include "qn/figures/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qn/base/saturating.h"
#include "qn/figures/svg.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxLinearTicks = 12;
// A jump across zero taller than 60 % of the frame starts a new subpath.
constexpr double kZeroJump = 140.4;

std::vector<double> linear_ticks(double low, double high, bool whole) {
    const double range = high - low;
    if (!(range > 0) || !std::isfinite(range)) return {low};
    const double raw = range / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double multiplier = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    // Whole numbers have no ticks between them; steps of 1 and more start on a whole number.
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

void draw_axes(std::string& out, const std::optional<Axis>& x, const std::optional<Axis>& y, std::string_view x_title,
               std::string_view y_title, std::string_view marker_line) {
    if (x)
        for (double v : axis_ticks(*x)) {
            const std::string px = f1(axis_position(*x, v));
            out += "<line class=\"qnp-g\" x1=\"" + px + "\" y1=\"44\" x2=\"" + px + "\" y2=\"278\"/>";
            out += "<text class=\"qnp-t\" x=\"" + px + "\" y=\"298\" text-anchor=\"middle\">" + xml_escape(sig4(v)) +
                   "</text>";
        }
    if (y)
        for (double v : axis_ticks(*y)) {
            const double py = axis_position(*y, v);
            const std::string s = f1(py);
            out += "<line class=\"qnp-g\" x1=\"96\" y1=\"" + s + "\" x2=\"504\" y2=\"" + s + "\"/>";
            out += "<text class=\"qnp-t\" x=\"90\" y=\"" + f1(py + 5) + "\" text-anchor=\"end\">" + xml_escape(sig4(v)) +
                   "</text>";
        }
    out += "<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    if (!x_title.empty())
        out += "<text class=\"qnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" +
               xml_escape(truncate_chars(x_title, 62)) + "</text>";
    if (!y_title.empty())
        out += "<text class=\"qnp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">" +
               xml_escape(truncate_chars(y_title, 34)) + "</text>";
    marker_text(out, marker_line);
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
    double x = 504;
    std::size_t drawn = 0;
    for (auto it = entries.rbegin(); it != entries.rend() && drawn < 4; ++it) {
        if (it->label.empty()) continue;
        const std::string label = truncate_chars(it->label, 22);
        x -= 7.0 * static_cast<double>(char_count(label)) + 22;
        out += "<rect class=\"" + it->css_class + "\" x=\"" + f1(x) + "\" y=\"28\" width=\"12\" height=\"10\"/>";
        out += "<text class=\"qnp-lt\" x=\"" + f1(x + 16) + "\" y=\"37\">" + xml_escape(label) + "</text>";
        ++drawn;
    }
}

void marker_text(std::string& out, std::string_view text) {
    if (text.empty()) return;
    out += "<text class=\"qnp-mt\" x=\"96\" y=\"20\">" + xml_escape(text) + "</text>";
}

}  // namespace qn::figures
