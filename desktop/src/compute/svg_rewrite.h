// The text rewriting of a figure's SVG before it is parsed: numbers in geometry attributes
// bounded, far-off move/line paths clipped to a window around the figure, and the greys of
// the figure style sheet lightened for the dark palette. Pure functions of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

// The largest coordinate handed to the SVG parser.
inline constexpr double kSvgNumberLimit = 100000;
// A path whose coordinates all stay within this is copied as it is.
inline constexpr double kPathClipThreshold = 3000;

struct ClipWindow {
    double x0, x1, y0, y1;
};
// The planner's 520 x 340 figure widened by 4000 on every side.
inline constexpr ClipWindow kClipWindow{-4000, 4520, -4000, 4340};

struct PathSegment {
    char command;
    std::vector<double> numbers;
};

// A token as a decimal number (an optional sign, digits, point, exponent), or nothing.
std::optional<double> read_decimal(std::string_view token);

std::string format_svg_number(double x);
void write_svg_number(std::string_view token, std::string& out);
std::string clamp_svg_numbers(std::string_view value);
std::string clip_path_data(const std::vector<PathSegment>& segments);
// The "d" attribute rule: clipped when it is an absolute move/line path reaching past the
// threshold, clamped number by number when it is not such a path.
std::string rewrite_path_data(std::string_view value);

// Every number attribute of the document rewritten, all other bytes unchanged.
std::string rewrite_number_attributes(std::string_view svg);
// The style sheet's dark palette: its greys lighter, the dark text of strong heat-map cells light.
std::string darken_figure_greys(std::string svg);

}  // namespace desk
