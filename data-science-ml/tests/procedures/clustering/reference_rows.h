// The generated reference table of the clustering comparisons (reference_rows.inc, made by
// reference_values.py beside it): seeded random labellings beside the worked examples.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace dsml::test {

// mutual_info_score and normalized_mutual_info_score for arithmetic, geometric, min, max.
struct MutualInformationRow {
    const char* what;
    std::vector<int> labels_true, labels_pred;
    double mutual_information;
    std::array<double, 4> nmi;
};
// The expected mutual information and adjusted_mutual_info_score for the four methods.
struct AdjustedRow {
    const char* what;
    std::vector<int> labels_true, labels_pred;
    double expected_mi;
    std::array<double, 4> ami;
};
struct VMeasureRow {
    const char* what;
    std::vector<int> labels_true, labels_pred;
    double beta, homogeneity, completeness, v_measure;
};
// Exact pair counts; both Rand indices as their rationals' 12-digit roundings.
struct RandRow {
    const char* what;
    std::vector<int> labels_true, labels_pred;
    std::int64_t both, first, second, all;
    double rand_index, adjusted_rand_index, fowlkes_mallows;
};

inline constexpr std::array<const char*, 4> kMethods = {"arithmetic", "geometric", "min", "max"};

#include "reference_rows.inc"

}  // namespace dsml::test
