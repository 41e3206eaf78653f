// The generated reference table of the information measures (reference_rows.inc, made by
// reference_values.py beside it), each row in one unit.
#pragma once

#include <array>
#include <vector>

namespace dsml::test {

// mutual_info_score and the entropies of the label counts.
struct LabelInformationRow {
    const char* what;
    std::vector<int> x, y;
    const char* unit;
    double mutual_information, h_x, h_y, h_x_given_y;
};
struct EntropyRow {
    const char* what;
    std::vector<double> p;
    const char* unit;
    double entropy, perplexity, max_entropy, normalized_entropy;
};
// scipy's KL divergences, the squared Jensen-Shannon distance, the cross-entropy and H(p).
struct DivergenceRow {
    const char* what;
    std::vector<double> p, q;
    const char* unit;
    double kl_pq, kl_qp, js_divergence, cross_entropy, entropy_p;
};
// H_XY, H_X, H_Y, H_Y_given_X, H_X_given_Y, mutual_information.
struct JointRow {
    const char* what;
    std::vector<std::vector<double>> P;
    const char* unit;
    std::array<double, 6> want;
};

#include "reference_rows.inc"

}  // namespace dsml::test
