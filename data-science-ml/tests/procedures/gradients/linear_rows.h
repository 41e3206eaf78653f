// Exact references of the linear model's loss, gradient and one gradient-descent step
// (reference_values.py): both gradient capabilities are checked against the same rows.
#pragma once

#include <vector>

#include "qn/py/value.h"

namespace dsml::test {

// Rows are filled by position, so reordering or inserting a field silently shifts the numbers in
// linear_rows(). y has one value per row of X; w, grad_w and w_new have one per column.
struct LinearRow {
    std::vector<std::vector<double>> X;
    std::vector<double> y, w;
    double b, lr;
    // Mean of the squared residuals at the starting w and b, with no factor 1/2; the gradients
    // therefore carry a factor 2 / n.
    double loss;
    std::vector<double> grad_w;
    double grad_b;
    // w - lr * grad_w: in the first row 0.965 - 0.1 * 18.90148836 = -0.925148836.
    std::vector<double> w_new;
    // The loss is taken again with w_new and b_new together, both stepped from the old gradient.
    double b_new, loss_after;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
inline const std::vector<LinearRow>& linear_rows() {
    static const std::vector<LinearRow> rows = {
        {{{1.9, -1.79}, {-2.8, -1.92}, {-2.51, 2.39}, {1.63, 0.68}, {-2.91, -0.67}}, {2.57, 4.41, 1.29, -0.28, 3.25}, {0.965, 0.057}, 0.25, 0.1, 19.7551400401, {18.90148836, 4.74523812}, -5.836208, {-0.925148836, -0.417523812}, 0.8336208, 1.82014838193},
        {{{0.58, -2.65}, {0.15, -0.21}, {-0.45, -0.8}}, {-3.99, -2.97, 0.9}, {0.642, 0.923}, 0.77, 0.01, 7.27457655967, {1.7501822, -4.63871013333}, 3.44772, {0.624498178, 0.969387101333}, 0.7355228, 6.92134373525},
        {{{-2.3, -3.48}, {-3.62, 3.89}, {-0.95, -2.42}, {1.9, -0.16}, {2.26, -1.46}}, {-4.08, 4.08, 2.2, 2.77, -2.24}, {-0.01, 0.841}, 0.41, 0.1, 5.09681897642, {-0.12993736, 0.26524164}, -1.482292, {0.002993736, 0.814475836}, 0.5582292, 4.9008936182},
        {{{0.15, -1.23, -2.53}, {3.07, 3.36, 1.81}, {-3.89, -1.88, -2.17}}, {3.6, -2.62, 4.42}, {0.335, -0.365, -0.132}, 0.53, 0.05, 10.0590774142, {16.274378, 13.2013258667, 13.1523181333}, -2.49614666667, {-0.4787189, -1.02506629333, -0.789615906667}, 0.654807333333, 4.16401443002},
        {{{-3.23, 1.58}, {3.38, -0.62}}, {-1.87, -0.62}, {-0.569, -0.959}, -0.76, 0.01, 2.10469473605, {-9.5914627, 3.1741438}, -0.03599, {-0.473085373, -0.990741438}, -0.7596401, 1.20787040454},
    };
    return rows;
}

// Turns a reference vector into the engine's list, as the capabilities take their arguments; an
// empty vector gives an empty list.
inline qn::PyValue float_list(const std::vector<double>& xs) {
    qn::ValueVec items;
    for (double x : xs) items.push_back(qn::py_float(x));
    return qn::new_list(std::move(items));
}

// Builds row by row through float_list and checks no lengths, so a ragged matrix would pass
// through unchanged.
inline qn::PyValue float_rows(const std::vector<std::vector<double>>& rows) {
    qn::ValueVec items;
    for (const auto& row : rows) items.push_back(float_list(row));
    return qn::new_list(std::move(items));
}

}  // namespace dsml::test
