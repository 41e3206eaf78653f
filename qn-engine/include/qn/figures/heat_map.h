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
std::string heat_cells(const MatrixRows& rows, std::size_t row_count, const std::vector<std::string>& row_labels,
                       const std::vector<std::string>& column_labels, std::string_view marker_line);
// "The computed {}" or "{}, as computed" for a label that starts with "the ".
std::string computed_title(std::string_view label);

}  // namespace qn::figures
