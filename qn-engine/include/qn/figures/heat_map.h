// A matrix read from a result, drawn as shaded cells, and the title of a computed quantity.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/json/json.h"

namespace qn::figures {

using MatrixRows = std::vector<std::vector<double>>;

inline constexpr std::size_t kMaxMatrixSide = 40;

// 1 to 40 rows of one length, 1 to 40, every entry a finite number; nothing otherwise.
std::optional<MatrixRows> matrix_rows(const Json& value);
// What the rows and the columns of a table are ("True class", "Predicted class"); empty: unsaid.
struct HeatAxes {
    std::string rows, columns;
};
std::string heat_cells(const MatrixRows& rows, std::size_t row_count, const std::vector<std::string>& row_labels,
                       const std::vector<std::string>& column_labels, std::string_view marker_line,
                       const HeatAxes& axes = {});
// "The computed {}" or "{}, as computed" for a label that starts with "the ".
std::string computed_title(std::string_view label);

// Colours as a reader sees them: a cell's colour at its opacity over the card, and the contrast
// ratio of two colours by their relative luminance (4.5 and more reads well).
struct Rgb {
    double r, g, b;
};
// "#rrggbb" (lower-case hex digits).
Rgb hex_colour(std::string_view hex);
Rgb over_card(Rgb fill, double opacity, Rgb card);
double contrast_ratio(Rgb a, Rgb b);

}  // namespace qn::figures
