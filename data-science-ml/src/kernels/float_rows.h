// Checked lists and matrices of floats as plain doubles, for procedures whose arithmetic is
// float from end to end: each runtime operation on floats rounds once, as a double does.
#pragma once

#include <cfloat>
#include <cmath>
#include <span>
#include <vector>

#include "kernels/dyadic.h"
#include "qn/py/builtins.h"
#include "qn/py/value.h"

namespace dsml::kernels {

using FloatRows = std::vector<std::vector<double>>;

// The items of a checked list of floats.
inline std::vector<double> float_values(const qn::PyValue& list) {
    std::vector<double> out;
    out.reserve(list.list().items.size());
    for (const qn::PyValue& x : list.list().items) out.push_back(x.float_value());
    return out;
}

// The rows of a checked matrix of floats.
inline FloatRows float_rows(const qn::PyValue& rows) {
    FloatRows out;
    out.reserve(rows.list().items.size());
    for (const qn::PyValue& row : rows.list().items) out.push_back(float_values(row));
    return out;
}

// sum row[j] w[j] + c (all finite) rounded once, over the shorter of the two: each product split
// exactly into its float and that float's error (fma), and the lot summed correctly rounded.
// A product near or past either end of the floats has no exact split; such rows are summed as
// exact binary values instead.
inline double rounded_dot(std::span<const double> row, std::span<const double> w, double c = 0.0) {
    thread_local std::vector<double> parts;
    parts.assign(1, c);
    for (std::size_t j = 0; j < row.size() && j < w.size(); ++j) {
        const double p = row[j] * w[j];
        if (!(std::fabs(p) >= 0x1p-969 && std::fabs(p) <= DBL_MAX) && row[j] != 0.0 && w[j] != 0.0)
            return to_double(exact_dot(row, w, c));
        parts.push_back(p);
        parts.push_back(std::fma(row[j], w[j], -p));
    }
    return qn::fsum_of(parts);
}

// A list of floats as a runtime list.
inline qn::PyValue float_list(std::span<const double> xs) {
    qn::ValueVec items;
    items.reserve(xs.size());
    for (double x : xs) items.push_back(qn::py_float(x));
    return qn::new_list(std::move(items));
}

}  // namespace dsml::kernels
