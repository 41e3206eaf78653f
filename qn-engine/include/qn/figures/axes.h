// The fixed plot frame (x 96 to 504, y 44 to 278 of the 520 x 340 figure), axes with their
// ticks, the path of a series of points, the legend row and the marker line above the frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qn::figures {

inline constexpr double kFrameLeft = 96, kFrameRight = 504, kFrameTop = 44, kFrameBottom = 278;
inline constexpr double kXTitleBaseline = 326;

struct Axis {
    double low = 0, high = 1;
    double pixel_start = 0, pixel_end = 1;
    bool logarithmic = false;
    // A whole-number quantity: whole-number ticks, labelled in full with digit groups (on a
    // vertical axis up to 999,999).
    bool whole = false;
    // Categories at 0, 1, …: a tick at each, labelled with its name.
    std::vector<std::string> names = {};
    // On a logarithmic axis, the largest value drawn: the power of ten at or below it is a tick,
    // so that nothing runs a decade or more above the top label; more than twice above it, the
    // value is labelled itself (or the axis reaches the next tick, reach_log_top).
    std::optional<double> top_value = {};

    static Axis horizontal(double low, double high, bool log) { return {low, high, kFrameLeft, kFrameRight, log}; }
    static Axis vertical(double low, double high, bool log) { return {low, high, kFrameBottom, kFrameTop, log}; }
};

struct Point {
    double x, y;
};
using OptPoint = std::optional<Point>;

struct LegendEntry {
    std::string label, css_class;
    // Draws the entry's own mark centred at (x, y) instead of a box of css_class.
    std::function<std::string(double x, double y)> swatch = {};
    // Where the label's class or category name begins ("count of category ACGT 12": at "ACGT"):
    // the words a run of keys shares are cut no further, a name's blanks being its own.
    std::optional<std::size_t> name_at = {};
};

// The key of line i (a box of its colour; past four, a line of its dash) and of area i of a fill
// class prefix (a box of its fill); name_at as LegendEntry's.
LegendEntry line_key(std::string label, std::size_t i, std::optional<std::size_t> name_at = {});
LegendEntry area_key(std::string label, std::string_view prefix, std::size_t i, std::optional<std::size_t> name_at = {});

double axis_position(const Axis& axis, double value);
// On a logarithmic axis the decades, and the largest value too when it lies more than twice
// above the highest of them (only where reach_log_top left it room).
std::vector<double> axis_ticks(const Axis& axis);
// A logarithmic axis whose largest value lies more than twice above its highest decade, with no
// room to label it there, reaches up to the next decade tick.
void reach_log_top(Axis& axis);
// Axes over the points (not-a-number ignored) with one data unit as long across as up, the
// larger span centred in the frame.
std::pair<Axis, Axis> square_axes(const std::vector<double>& xs, const std::vector<double>& ys);
// Every finite value is a whole number (and there is one at least).
bool whole_numbers(const std::vector<double>& values);
// Grid, ticks, frame, titles cut to fit, the marker line and the legend row over the frame.
void draw_axes(std::string& out, const std::optional<Axis>& x, const std::optional<Axis>& y, std::string_view x_title,
               std::string_view y_title, std::string_view marker_line, const std::vector<LegendEntry>& legend = {});
// The x title centred under the frame at `baseline`, cut with "…" to fit the figure.
void x_axis_title(std::string& out, std::string_view title, double baseline);
// An axis title as drawn within `width`: whole when it fits; else its remarks, then words of its
// phrase cut (its last `kept_end` bytes and what tells the entry never); else, when `two` allows,
// on two lines split at a blank; else cut to the width.
std::vector<std::string> title_lines(std::string_view title, std::size_t kept_end, double width, bool two);
std::string path_data(const std::vector<OptPoint>& points, const Axis& x, const Axis& y);
// Every entry (up to twelve; past four, when one row holds them all), the last rightmost,
// right-aligned at the frame's right edge; else the last four.
void legend_row(std::string& out, const std::vector<LegendEntry>& entries);
// Where the legend row of these entries begins (the right edge when it draws nothing).
double legend_left(const std::vector<LegendEntry>& entries);
// Whether the legend row keys every labelled entry (a row too full keeps only the last four).
bool legend_holds_all(const std::vector<LegendEntry>& entries);
// The text above the frame; too long for one line, it wraps, its second line ending before
// `right` (where a legend row begins).
void marker_text(std::string& out, std::string_view text, double right = kFrameRight + 14);

}  // namespace qn::figures
