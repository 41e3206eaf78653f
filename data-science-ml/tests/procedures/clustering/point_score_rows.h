// The generated reference table of the scores of labelled points (point_score_rows.inc, made
// by point_score_reference_values.py beside it): one row serves the three scores.
#pragma once

#include <array>
#include <vector>

#include "procedures/reference_outputs.h"

namespace dsml::test {

struct PointScoreRow {
    const char* what;
    std::vector<std::vector<double>> X;
    std::vector<int> labels;
    double silhouette;
    std::vector<double> samples;
    std::array<double, 3> calinski_harabasz;  // index, between, within: the exact values to 12 digits
    double davies_bouldin;
};

#include "point_score_rows.inc"

// Rows of floats, as the engine hands a matrix over.
inline PyValue points_of(const std::vector<std::vector<double>>& X) {
    qn::ValueVec rows;
    for (const auto& row : X) rows.push_back(floats_of(row));
    return qn::new_list(std::move(rows));
}

}  // namespace dsml::test
