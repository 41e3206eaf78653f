// The generated reference table of node impurities and split gains (split_rows.inc, made by
// split_reference_values.py beside it). Exact quantities are stored as their 12-digit roundings.
#pragma once

#include <array>
#include <vector>

namespace dsml::test {

struct ImpurityRow {
    const char* what;
    std::vector<double> counts;
    double entropy_bits, gini, misclassification;
};
// gini_parent, gini_children, gini_decrease.
struct GiniSplitRow {
    const char* what;
    std::vector<int> y, g;
    std::array<double, 3> want;
};
// parent_entropy, conditional_entropy, information_gain, split_info, gain_ratio.
struct GainRow {
    const char* what;
    std::vector<int> y, x;
    std::array<double, 5> want;
};

#include "split_rows.inc"

}  // namespace dsml::test
