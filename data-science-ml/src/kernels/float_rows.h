// Checked lists and matrices of floats as plain doubles, for procedures whose arithmetic is
// float from end to end: each runtime operation on floats rounds once, as a double does.
#pragma once

#include <span>
#include <vector>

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

// The correctly rounded sum of the rounded products row[j] * w[j], over the shorter of the two.
inline double fsum_dot(std::span<const double> row, std::span<const double> w) {
    thread_local std::vector<double> products;
    products.clear();
    for (std::size_t j = 0; j < row.size() && j < w.size(); ++j) products.push_back(row[j] * w[j]);
    return qn::fsum_of(products);
}

// A list of floats as a runtime list.
inline qn::PyValue float_list(std::span<const double> xs) {
    qn::ValueVec items;
    items.reserve(xs.size());
    for (double x : xs) items.push_back(qn::py_float(x));
    return qn::new_list(std::move(items));
}

}  // namespace dsml::kernels
