#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "qn/figures/charts.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxDots = 64;
// A line's casing in the card's colour (the dark theme swaps it as it swaps the card).
const std::string kCasing = " fill=\"none\" stroke=\"" + std::string(kLightCard) +
                            "\" stroke-width=\"6\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
constexpr std::size_t kDotsUpTo = 12;  // a longer, continuous series is drawn as a line only

// A long continuous series is drawn as a line only; an answer with no line on either side (the
// sweep left the way to its neighbours open) still shows as a dot.
bool line_only(const LineChart& c, const LineSeries& s) {
    const auto present = static_cast<std::size_t>(std::count_if(s.points.begin(), s.points.end(), [](const OptPoint& p) { return p.has_value(); }));
    return !c.discrete && c.joined && present > kDotsUpTo;
}

bool drawn_as_dot(const LineSeries& s, std::size_t i, bool line_only) {
    if (!s.points[i]) return false;
    return !line_only || !((i > 0 && s.points[i - 1]) || (i + 1 < s.points.size() && s.points[i + 1]));
}

// A dot at either end of the x range, which the frame would cut in half.
bool dot_at_end(const LineChart& c) {
    for (const LineSeries& s : c.series) {
        const bool only = line_only(c, s);
        for (std::size_t i = 0; i < s.points.size(); ++i)
            if (drawn_as_dot(s, i, only) && (s.points[i]->x <= c.x_low || s.points[i]->x >= c.x_high)) return true;
    }
    return false;
}

Axis x_axis_of(const LineChart& c) {
    double lo = c.x_low, hi = c.x_high;
    const bool log = c.log_x_allowed && lo > 0 && hi > lo;
    // The user's marker at an end of the range would sit half over the frame, as an end dot does.
    const bool marker_at_end = c.marker && (c.marker->x <= c.x_low || c.marker->x >= c.x_high);
    const bool pad = lo == hi || c.discrete || dot_at_end(c) || marker_at_end;
    if (log) {
        if (pad) {
            lo /= 1.3;
            hi *= 1.3;
        }
    } else {
        if (lo >= hi || !std::isfinite(hi - lo)) {
            const double p = lo == 0 ? 1 : std::fabs(lo) * 0.1;
            lo -= p;
            hi += p;
        }
        if (pad) {
            const double d = (hi - lo) * 0.06;
            lo -= d;
            hi += d;
        }
    }
    Axis a = Axis::horizontal(lo, hi, log);
    if (log) {
        a.top_value = c.x_high;
        reach_log_top(a);
    }
    a.names = c.x_names;
    a.whole = c.whole_x;
    if (!a.whole && c.discrete) {
        std::vector<double> xs;
        for (const LineSeries& s : c.series)
            for (const OptPoint& p : s.points)
                if (p) xs.push_back(p->x);
        if (c.marker) xs.push_back(c.marker->x);
        a.whole = whole_numbers(xs);
    }
    return a;
}

std::vector<double> chart_ys(const LineChart& c) {
    std::vector<double> ys;
    for (const LineSeries& s : c.series)
        for (const OptPoint& p : s.points)
            if (p) ys.push_back(p->y);
    if (c.marker) ys.push_back(c.marker->y);
    return ys;
}

// Positive values over more than three decades take a logarithmic axis; so do they beside
// zeros (none negative) when most of them would sit within a pixel of 0 on a linear one.
bool logarithmic_y(const std::vector<double>& ys) {
    double low = INFINITY, high = 0;
    std::size_t positive = 0, zeros = 0;
    for (double y : ys) {
        if (std::isnan(y)) continue;
        if (y < 0) return false;
        if (y == 0) {
            ++zeros;
            continue;
        }
        ++positive;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    if (positive == 0 || !(high / low > 1000)) return false;
    if (zeros == 0) return true;
    const std::size_t flat = static_cast<std::size_t>(
        std::count_if(ys.begin(), ys.end(), [&](double y) { return y > 0 && y / high * (kFrameBottom - kFrameTop) < 1; }));
    return 2 * flat > positive;
}

std::optional<Axis> y_axis_of(const LineChart& c) {
    const std::vector<double> ys = chart_ys(c);
    if (ys.empty()) return std::nullopt;
    const bool log = logarithmic_y(ys);
    double ymin = INFINITY, ymax = -INFINITY;
    for (double y : ys)
        if (!std::isnan(y) && (!log || y > 0)) {
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
    if (log) {
        // Padded by a share of the decades shown, as a linear axis is: over many decades a
        // factor of 1.3 is too thin for a curve at either end to stand off the frame.
        const double l0 = std::log10(ymin), l1 = std::log10(ymax);
        const double d = std::max(0.06 * (l1 - l0), std::log10(1.3));
        const double low = std::max(std::pow(10.0, l0 - d), std::numeric_limits<double>::min());
        const double high = std::min(std::pow(10.0, l1 + d), std::numeric_limits<double>::max());
        Axis a = Axis::vertical(std::min(low, ymin / 1.3), std::max(high, ymax * 1.3), true);
        a.top_value = ymax;
        reach_log_top(a);
        return a;
    }
    if (ys.size() >= 10) {
        // A few outliers should not flatten the rest of the curve.
        std::vector<double> sorted = ys;
        std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
            if (std::isnan(a)) return false;
            return std::isnan(b) || a < b;
        });
        const std::size_t n = sorted.size();
        const double q1 = sorted[n / 10], q9 = sorted[9 * n / 10];
        if (q9 > q1 && ymax - ymin > 8 * (q9 - q1)) {
            ymin = std::max(ymin, q1 - (q9 - q1));
            ymax = std::min(ymax, q9 + (q9 - q1));
            if (c.marker && !std::isnan(c.marker->y)) {
                ymin = std::min(ymin, c.marker->y);
                ymax = std::max(ymax, c.marker->y);
            }
        }
    }
    if (ymin >= ymax || !std::isfinite(ymax - ymin)) {
        const double p = ymin == 0 ? 1 : std::fabs(ymin) * 0.1;
        ymin -= p;
        ymax += p;
    }
    const double d = (ymax - ymin) * 0.06;
    Axis a = Axis::vertical(ymin - d, ymax + d, false);
    a.whole = whole_numbers(ys);
    return a;
}

// A series' palette entry: its class's when every series names one, else its order.
std::size_t series_colour(const LineChart& c, std::size_t i) {
    const bool by_class = std::all_of(c.series.begin(), c.series.end(), [](const LineSeries& s) { return s.colour.has_value(); });
    return by_class ? *c.series[i].colour : i;
}

// The stretches a series is drawn along, in figure units; a lone point is a stretch of no length.
struct Stretch {
    double x0, y0, x1, y1;
};

std::vector<Stretch> series_stretches(const LineChart& c, const Axis& x, const Axis& y) {
    std::vector<Stretch> out;
    for (const LineSeries& s : c.series) {
        Point prev{0, 0};
        bool joined = false;  // prev is the point before, on the same stretch
        for (const OptPoint& p : s.points) {
            const bool drawable = p && !(x.logarithmic && !(p->x > 0)) && !(y.logarithmic && !(p->y > 0));
            const Point q = drawable ? Point{axis_position(x, p->x), axis_position(y, p->y)} : Point{NAN, NAN};
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
                joined = false;
                continue;
            }
            out.push_back(joined ? Stretch{prev.x, prev.y, q.x, q.y} : Stretch{q.x, q.y, q.x, q.y});
            prev = q;
            joined = true;
        }
    }
    return out;
}

// Whether the stretch passes through the box (Liang-Barsky clipping).
bool crosses(const Stretch& s, const TextBox& b) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    double t0 = 0, t1 = 1;
    const std::array<std::pair<double, double>, 4> sides{
        {{-dx, s.x0 - b.x0}, {dx, b.x1 - s.x0}, {-dy, s.y0 - b.y0}, {dy, b.y1 - s.y0}}};
    for (auto [p, q] : sides) {
        if (p == 0) {
            if (q < 0) return false;
            continue;
        }
        const double r = q / p;
        if (p < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

// A card-coloured backing under a text drawn over the bands: a band under the text would take
// its contrast below 4.5:1.
void backing(std::string& out, const TextBox& b) {
    constexpr double pad = 2;
    out += "<rect class=\"qnp-bk\" x=\"" + f1(b.x0 - pad) + "\" y=\"" + f1(b.y0 - pad) + "\" width=\"" + f1(b.x1 - b.x0 + 2 * pad) +
           "\" height=\"" + f1(b.y1 - b.y0 + 2 * pad) + "\"/>";
}

// The bands' distinct labels in order of first appearance, each label's palette entry (its
// class's when every band names one), and each mark's entry (none without a label).
struct BandColours {
    std::vector<std::string> labels;
    std::vector<std::size_t> colours;
    std::vector<std::optional<std::size_t>> of_mark;
};

BandColours band_colours(const std::vector<BandMark>& bands) {
    BandColours out;
    const bool by_class = std::all_of(bands.begin(), bands.end(), [](const BandMark& b) { return !b.label || b.colour; });
    for (const BandMark& b : bands) {
        if (!b.label) {
            out.of_mark.push_back(std::nullopt);
            continue;
        }
        auto it = std::find(out.labels.begin(), out.labels.end(), *b.label);
        if (it == out.labels.end()) {
            out.labels.push_back(*b.label);
            out.colours.push_back(by_class ? *b.colour : out.labels.size() - 1);
            it = out.labels.end() - 1;
        }
        out.of_mark.push_back(out.colours[static_cast<std::size_t>(it - out.labels.begin())]);
    }
    return out;
}

// The mark whose band holds x: a band reaches halfway to its neighbours.
std::size_t band_at(const std::vector<BandMark>& bands, double x) {
    std::size_t i = 0;
    while (i + 1 < bands.size() && x > (bands[i].x + bands[i + 1].x) / 2) ++i;
    return i;
}

// A band-coloured series cut into pieces of one band each, in palette entries: a stretch that
// crosses from one band into the next ends on their border, where the next piece begins.
std::vector<std::pair<std::size_t, std::vector<OptPoint>>> band_pieces(const LineSeries& s, const std::vector<BandMark>& bands,
                                                                       const BandColours& bc, std::size_t fallback) {
    auto colour_at = [&](std::size_t mark) { return bc.of_mark.empty() ? fallback : bc.of_mark[mark].value_or(fallback); };
    std::vector<std::pair<std::size_t, std::vector<OptPoint>>> out;
    std::optional<std::size_t> last_mark;
    for (const OptPoint& p : s.points) {
        if (!p) {
            if (!out.empty()) out.back().second.push_back(std::nullopt);
            continue;
        }
        const std::size_t mark = band_at(bands, p->x);
        const bool joined = !out.empty() && !out.back().second.empty() && out.back().second.back().has_value();
        if (joined && colour_at(*last_mark) != colour_at(mark)) {
            // The border between the first two marks of differing colour on the way.
            const Point a = *out.back().second.back();
            std::size_t t = *last_mark;
            while (t + 1 < mark && colour_at(t + 1) == colour_at(*last_mark)) ++t;
            const double bx = (bands[t].x + bands[t + 1].x) / 2;
            const double share = p->x == a.x ? 0 : (bx - a.x) / (p->x - a.x);
            const Point border{bx, a.y + share * (p->y - a.y)};
            out.back().second.push_back(border);
            out.push_back({colour_at(mark), {border}});
        } else if (!joined) {
            out.push_back({colour_at(mark), {}});
        }
        out.back().second.push_back(p);
        last_mark = mark;
    }
    return out;
}

// The shaded bands under everything, and their legend in the first corner of the frame (then
// the first place along its sides) where no series runs through it; else in the legend row.
void draw_bands(std::string& out, const std::vector<BandMark>& bands, const Axis& x, std::vector<TextBox>& taken,
                const std::vector<Stretch>& lines, std::vector<LegendEntry>& row, std::string& over_lines) {
    const BandColours bc = band_colours(bands);
    const std::vector<std::string>& labels = bc.labels;
    const std::vector<std::size_t>& colours = bc.colours;
    const std::size_t count = colours.empty() ? 0 : *std::max_element(colours.begin(), colours.end()) + 1;
    out += area_patterns("qnp-s", count) + area_patterns("qnp-d", count);
    for (std::size_t i = 0; i < bands.size();) {
        if (!bands[i].label) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < bands.size() && bands[j].label == bands[i].label) ++j;
        const std::size_t k = *bc.of_mark[i];
        const double left = i == 0 ? bands[0].x : (bands[i - 1].x + bands[i].x) / 2;
        const double right = j == bands.size() ? bands[j - 1].x : (bands[j - 1].x + bands[j].x) / 2;
        const double x0 = std::max(axis_position(x, left), kFrameLeft);
        const double x1 = std::min(axis_position(x, right), kFrameRight);
        if (x1 > x0)
            out += "<rect " + area_fill("qnp-s", k) + " x=\"" + f1(x0) + "\" y=\"44\" width=\"" + f1(x1 - x0) + "\" height=\"234\"/>";
        i = j;
    }
    // A key for every band: past four colours the marks tell them apart.
    const std::size_t m = labels.size();
    std::vector<std::string> texts;
    double w = 0;
    for (std::size_t k = 0; k < m; ++k) {
        texts.push_back(truncate_chars(labels[k], 40));
        w = std::max(w, 16 + text_width(texts.back(), kLegendStyle));
    }
    const double height = 16.0 * (static_cast<double>(m) - 1);
    struct Corner {
        double left, first;  // the swatches' left edge, the first entry's baseline
    };
    std::vector<Corner> corners = {{104, 270 - height}, {104, 60}, {496 - w, 270 - height}, {496 - w, 60}};
    // Then further along the left and right sides of the frame.
    for (double first = 68; first < 270 - height; first += 8)
        for (double left : {104.0, 496 - w}) corners.push_back({left, first});
    auto boxes_at = [&](const Corner& c) {
        std::vector<TextBox> out_boxes;
        for (std::size_t k = 0; k < m; ++k) {
            TextBox box = text_box(texts[k], kLegendStyle, c.left + 16, c.first + 16.0 * static_cast<double>(k), Anchor::Start);
            box.x0 = c.left;
            out_boxes.push_back(box);
        }
        return out_boxes;
    };
    std::optional<Corner> clear;
    for (const Corner& c : corners) {
        const std::vector<TextBox> boxes = boxes_at(c);
        if (std::none_of(boxes.begin(), boxes.end(), [&](const TextBox& b) {
                return std::any_of(lines.begin(), lines.end(), [&](const Stretch& s) { return crosses(s, b); });
            })) {
            clear = c;
            break;
        }
    }
    // No clear place inside the frame: the legend row above it names the bands, when it holds
    // them beside the lines' keys; else the first corner does, drawn over the lines on its backing.
    std::string* legend_out = &out;
    if (!clear) {
        std::vector<LegendEntry> with_bands = row;
        for (std::size_t k = 0; k < m; ++k) with_bands.push_back(area_key(texts[k], "qnp-s", colours[k], shade_value_at(texts[k])));
        if (legend_holds_all(with_bands)) {
            row = std::move(with_bands);
            return;
        }
        clear = corners.front();
        legend_out = &over_lines;
    }
    const Corner at = *clear;
    const std::vector<TextBox> boxes = boxes_at(at);
    for (std::size_t k = 0; k < m; ++k) {
        const double y = at.first + 16.0 * static_cast<double>(k);
        backing(*legend_out, boxes[k]);
        // Solid: a shade's swatch drawn over another band would blend into a third colour.
        *legend_out += "<rect " + area_fill("qnp-d", colours[k]) + " x=\"" + f1(at.left) + "\" y=\"" + f1(y - 9) +
               "\" width=\"12\" height=\"10\"/><text class=\"qnp-lt\" x=\"" + f1(at.left + 16) + "\" y=\"" + f1(y) + "\">" +
               xml_escape(texts[k]) + "</text>";
        taken.push_back(boxes[k]);
    }
}

// Room kept between the marker's text and the lines, the marker and the frame.
// The marker's text keeps twice as far from the frame: nearer, it reads as touching the frame line.
constexpr double kMarkerClear = 4, kMarkerFrameGap = 8, kMarkerRadius = 6, kMarkerOffset = 10, kMarkerBelow = 22, kMarkerScan = 12,
                 kMarkerLineStep = 19;
constexpr int kMarkerScans = 20;

struct MarkerPlace {
    double x, baseline;
    Anchor anchor;
};

// Beside the marker first, then ever further above and below it: the first place inside the
// frame where no series runs through the text's lines, clear of the marker and the band legend.
std::optional<MarkerPlace> clear_place_within(const std::vector<std::string>& texts, double px, double py,
                                              const std::vector<Stretch>& lines, const std::vector<TextBox>& taken, double gap) {
    double w = 0;
    for (const std::string& t : texts) w = std::max(w, text_width(t, kMarkerStyle));
    const double below = kMarkerLineStep * static_cast<double>(texts.size() - 1);
    const TextBox dot{px - kMarkerRadius, py - kMarkerRadius, px + kMarkerRadius, py + kMarkerRadius};
    const double middle = std::clamp(px, kFrameLeft + gap + w / 2, kFrameRight - gap - w / 2);
    auto clear = [&](const MarkerPlace& p) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const double baseline = p.baseline + kMarkerLineStep * static_cast<double>(i);
            const TextBox b = text_box(texts[i], kMarkerStyle, p.x, baseline, p.anchor);
            const TextBox wide{b.x0 - kMarkerClear, b.y0 - kMarkerClear, b.x1 + kMarkerClear, b.y1 + kMarkerClear};
            if (b.x0 < kFrameLeft + gap || b.x1 > kFrameRight - gap || wide.y0 < kFrameTop ||
                wide.y1 > kFrameBottom)
                return false;
            if (wide.overlaps(dot)) return false;
            for (const TextBox& t : taken)
                if (wide.overlaps(t)) return false;
            if (std::any_of(lines.begin(), lines.end(), [&](const Stretch& s) { return crosses(s, wide); })) return false;
        }
        return true;
    };
    for (int k = 0; k < kMarkerScans; ++k) {
        const double dy = kMarkerScan * k;
        for (double baseline : {py - kMarkerOffset - below - dy, py + kMarkerBelow + dy})
            for (const MarkerPlace& p :
                 {MarkerPlace{px + kMarkerOffset, baseline, Anchor::Start}, MarkerPlace{px - kMarkerOffset, baseline, Anchor::End},
                  MarkerPlace{middle, baseline, Anchor::Middle}, MarkerPlace{kFrameLeft + gap, baseline, Anchor::Start},
                  MarkerPlace{kFrameRight - gap, baseline, Anchor::End}})
                if (clear(p)) return p;
    }
    // Then anywhere along each line of the frame.
    for (double baseline = kFrameTop + kMarkerClear + kMarkerScan; baseline < kFrameBottom; baseline += kMarkerScan / 2)
        for (double left = kFrameLeft + gap; left + w <= kFrameRight - gap; left += kMarkerScan)
            if (clear(MarkerPlace{left, baseline, Anchor::Start})) return MarkerPlace{left, baseline, Anchor::Start};
    return std::nullopt;
}

void draw_marker(std::string& out, const LineChart& c, const Axis& x, const Axis& y,
                 const std::vector<TextBox>& taken) {
    const Point m = *c.marker;
    const double px = axis_position(x, m.x), py = axis_position(y, m.y);
    const double room = kFrameRight - kFrameLeft - 2 * kMarkerFrameGap;
    auto fits = [&](std::string_view t) { return text_width(t, kMarkerStyle) <= room; };
    const std::string& label = c.marker_label;
    // A long text takes two lines, the value, then where it is read; it is never cut while they fit.
    std::vector<std::string> two;
    const std::size_t at = label.find(" at ");
    if (at != std::string::npos && fits(label.substr(0, at)) && fits(label.substr(at + 1)))
        two = {label.substr(0, at), label.substr(at + 1)};
    const std::vector<Stretch> lines = series_stretches(c, x, y);
    std::vector<std::string> texts{fit_width(label, kMarkerStyle, room)};
    std::optional<MarkerPlace> place;
    // Well inside the frame first, in every form of the text; then nearer its lines rather than
    // over a series.
    for (const double gap : {kMarkerFrameGap, kMarkerClear}) {
        auto try_texts = [&](std::vector<std::string> t) {
            if ((place = clear_place_within(t, px, py, lines, taken, gap))) texts = std::move(t);
            return place.has_value();
        };
        if ((fits(label) || two.empty()) && try_texts({fit_width(label, kMarkerStyle, room)})) break;
        // Where the value is read is left out before the text is drawn over a line.
        if (!two.empty() && (try_texts(two) || try_texts({two.front()}))) break;
        // Still no room: the value alone, as the caption says where it is read.
        if (at != std::string::npos && try_texts({label.substr(0, at)})) break;
    }
    if (!place && !two.empty() && !fits(label)) texts = two;
    if (!place) {
        // Nowhere clear: beside the marker, as far inside the frame as it goes.
        double w = 0;
        for (const std::string& t : texts) w = std::max(w, text_width(t, kMarkerStyle));
        const double below = kMarkerLineStep * static_cast<double>(texts.size() - 1);
        // Its lines stay inside the frame, clear of the legend above it.
        const double baseline = std::clamp(py < 74 ? py + kMarkerBelow : py - kMarkerOffset - below,
                                           kFrameTop + text_ascent(kMarkerStyle) + kMarkerClear,
                                           kFrameBottom - text_descent(kMarkerStyle) - below);
        place = MarkerPlace{std::clamp(px + kMarkerOffset, kFrameLeft + kMarkerFrameGap, std::max(kFrameLeft + kMarkerFrameGap, kFrameRight - kMarkerFrameGap - w)),
                            baseline, Anchor::Start};
    }
    out += "<circle class=\"qnp-m\" cx=\"" + f1(px) + "\" cy=\"" + f1(py) + "\" r=\"6\"/>";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!c.bands.empty())
            backing(out, text_box(texts[i], kMarkerStyle, place->x, place->baseline + kMarkerLineStep * static_cast<double>(i), place->anchor));
        out += "<text class=\"qnp-mt\" x=\"" + f1(place->x) + "\" y=\"" +
               f1(place->baseline + kMarkerLineStep * static_cast<double>(i)) + "\" text-anchor=\"" +
               anchor_name(place->anchor) + "\">" + xml_escape(texts[i]) + "</text>";
    }
}

}  // namespace

std::size_t zeros_left_out(const LineChart& c) {
    if (!logarithmic_y(chart_ys(c))) return 0;
    std::size_t n = 0;
    for (const LineSeries& s : c.series) n += static_cast<std::size_t>(std::count_if(s.points.begin(), s.points.end(), [](const OptPoint& p) { return p && p->y == 0; }));
    return n;
}

std::string line_chart(const LineChart& c) {
    std::string out;
    const Axis x = x_axis_of(c);
    const std::optional<Axis> y = y_axis_of(c);
    std::vector<TextBox> taken;
    std::vector<LegendEntry> legend;
    if (y && c.series.size() >= 2)
        for (std::size_t i = 0; i < c.series.size(); ++i) legend.push_back(line_key(c.series[i].label, series_colour(c, i), c.series[i].name_at));
    std::string over_lines;
    if (!c.bands.empty())
        draw_bands(out, c.bands, x, taken, y ? series_stretches(c, x, *y) : std::vector<Stretch>{}, legend, over_lines);
    draw_axes(out, x, y, c.x_label, c.y_label, c.marker_line, legend);
    if (!y) return out;
    out += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
           "<g clip-path=\"url(#CLIPID)\">";
    const BandColours marks = band_colours(c.bands);
    // Over the bands every line and dot stands on a casing of the card's colour: a class's line
    // over its own shade would fall below 3:1.
    const bool cased = !c.bands.empty();
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const LineSeries& s = c.series[i];
        const std::size_t colour = series_colour(c, i);
        const bool by_band = s.band_coloured && !c.bands.empty();
        if (c.joined) {
            const std::vector<std::pair<std::size_t, std::vector<OptPoint>>> pieces =
                by_band ? band_pieces(s, c.bands, marks, colour) : std::vector<std::pair<std::size_t, std::vector<OptPoint>>>{{colour, s.points}};
            for (const auto& [k, points] : pieces)
                if (const std::string d = path_data(points, x, *y); !d.empty()) {
                    if (cased) out += "<path" + kCasing + " d=\"" + d + "\"/>";
                    out += "<path class=\"" + palette_class("qnp-c", k) + "\"" + line_dash(k) + " d=\"" + d + "\"/>";
                }
        }
        const bool only = line_only(c, s);
        std::size_t seen = 0;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const OptPoint& p = s.points[i];
            if (!drawn_as_dot(s, i, only)) continue;
            if (seen++ >= kMaxDots) break;
            if ((y->logarithmic && !(p->y > 0)) || (x.logarithmic && !(p->x > 0))) continue;
            const std::size_t dot = by_band ? marks.of_mark[band_at(c.bands, p->x)].value_or(colour) : colour;
            if (cased)
                out += "<circle fill=\"" + std::string(kLightCard) + "\" cx=\"" + f1(axis_position(x, p->x)) + "\" cy=\"" +
                       f1(axis_position(*y, p->y)) + "\" r=\"4.5\"/>";
            out += class_dot("qnp-d", dot, axis_position(x, p->x), axis_position(*y, p->y), 3);
        }
    }
    out += "</g>" + over_lines;
    if (c.marker && !(y->logarithmic && c.marker->y <= 0)) draw_marker(out, c, x, *y, taken);
    return out;
}

}  // namespace qn::figures
