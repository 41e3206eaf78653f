// The two charts the figure kinds draw with: lines over a shared x range, and grouped bars.
// Each returns only the SVG body of the drawing.
#pragma once

#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "qn/figures/axes.h"

namespace qn::figures {

struct LineSeries {
    std::string label;
    std::vector<OptPoint> points;
    // The palette entry of a class's line (its place among the result's classes); else its order.
    std::optional<std::size_t> colour = {};
    // A count of the shaded class: each stretch takes the colour of the band it crosses.
    bool band_coloured = false;
    // Where the label's class or category name begins, as LegendEntry's.
    std::optional<std::size_t> name_at = {};
};

// One x position of the shaded bands; consecutive positions with the same label form one band.
struct BandMark {
    double x;
    std::optional<std::string> label;
    std::optional<std::size_t> colour = {};  // as LineSeries::colour
};

struct LineChart {
    std::vector<LineSeries> series;
    std::vector<BandMark> bands;
    std::string x_label, y_label;
    double x_low = 0, x_high = 1;
    OptPoint marker;
    std::string marker_label, marker_line;
    bool discrete = false;  // separate steps: pad the x range, always draw dots
    bool log_x_allowed = false;
    bool whole_x = false;  // x takes whole numbers only: whole-number ticks
    bool joined = true;    // false: dots alone, for values with nothing between them (classes)
    // Names of categories placed at x = 0, 1, …: one tick each, named, instead of a scale.
    std::vector<std::string> x_names = {};
};

std::string line_chart(const LineChart& chart);
// The values of 0 the chart's logarithmic y axis leaves out (0 on a linear axis).
std::size_t zeros_left_out(const LineChart& chart);

struct BarSeries {
    std::string label;
    std::vector<std::optional<double>> values;  // value k belongs to category k
    // The class of each value, when one series' bars are coloured by class (a colour per class in
    // order of first appearance, named in the legend "{classes_name} {class}"); empty: none.
    std::vector<std::string> classes = {};
    std::string classes_name = {};
    // The palette entry of each bar when the categories are the result's classes (each class's
    // place among them, as in every figure of the answer); empty: none. The categories name them.
    std::vector<std::size_t> class_colours = {};
    // The series' palette entry when it is one class's (its place among the result's classes);
    // absent: its order.
    std::optional<std::size_t> colour = {};
    // Where the label's class or category name begins, as LegendEntry's.
    std::optional<std::size_t> name_at = {};
};

// A bar whose value text finds no room right at it goes without one: `unwritten` (when given)
// receives each such bar as (series, category), for the caption to say.
using BarPlaces = std::vector<std::pair<std::size_t, std::size_t>>;
// Past this many bars none carries its value text.
inline constexpr std::size_t kMaxBarValueTexts = 16;
std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlights, std::string_view x_label, std::string_view y_label,
                      std::string_view marker_line, BarPlaces* unwritten = nullptr);
// The caption's sentence of the values no bar carries (" Values not on their bars: …."), empty
// when there are none.
std::string unwritten_values(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                             const BarPlaces& unwritten);

std::string bar_chart_highlight(const std::vector<std::string>& categories, const BarSeries& series,
                                std::optional<std::size_t> highlight, std::string_view x_label,
                                std::string_view y_label, std::string_view marker_line, BarPlaces* unwritten = nullptr);

}  // namespace qn::figures
