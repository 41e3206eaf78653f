// Checked lists and matrices of floats as plain doubles, for procedures whose arithmetic is
// float from end to end: each runtime operation on floats rounds once, as a double does.
#pragma once

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "kernels/dyadic.h"
#include "qn/libm/nearest_rounding.h"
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
inline double rounded_dot_by_parts(std::span<const double> row, std::span<const double> w, double c) {
    const qn::libm::NearestRounding nearest;  // the split and the sum are exact under it only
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

// sum row[j] w[j] + c as hi + lo (hi = fl(hi + lo)) within error of the exact sum: the
// compensated dot product (the sum and its running error in two doubles). Nothing where a
// product or the sum is near either end of the floats, where no such split is exact.
struct DotPair {
    double hi = 0.0, lo = 0.0, error = 0.0;
};

namespace nearest_held {

// compensated_dot below, for a caller that holds round-to-nearest over many of them: reading the
// mode at every call cost a short row more than its arithmetic.
inline std::optional<DotPair> compensated_dot(std::span<const double> row, std::span<const double> w, double c = 0.0) {
    constexpr double u = 0x1p-53;
    const std::size_t n = std::min(row.size(), w.size());
    double s = c, e = 0.0, size = std::fabs(c);
    for (std::size_t j = 0; j < n; ++j) {
        const double p = row[j] * w[j];
        if (!(std::fabs(p) >= 0x1p-969 && std::fabs(p) <= DBL_MAX) && row[j] != 0.0 && w[j] != 0.0) return std::nullopt;
        const double q = std::fma(row[j], w[j], -p);
        const double t = s + p, z = t - s;
        e += ((s - (t - z)) + (p - z)) + q;
        s = t;
        size += std::fabs(p);
    }
    const double r = s + e;
    if (!(std::fabs(r) >= 0x1p-900 && std::fabs(r) <= 0x1p900 && size <= 0x1p900)) return std::nullopt;
    // s + e = r + f exactly; s + e is within the bound of the exact sum (the second-order error
    // of the compensated sum, generously).
    const double z = r - s, f = (s - (r - z)) + (e - z);
    const double m = double(n + 2);
    return DotPair{r, f, 4 * m * m * u * u * size};
}

// dot_pair below, for a caller that holds round-to-nearest.
inline DotPair dot_pair(std::span<const double> row, std::span<const double> w, double c = 0.0) {
    if (std::optional<DotPair> pair = compensated_dot(row, w, c)) return *pair;
    Dyadic exact = exact_dot(row, w, c);
    const double hi = to_double(exact);
    if (!std::isfinite(hi)) return DotPair{hi, 0.0, 0.0};
    mpz_class scratch;
    add_to(exact, dyadic_of(hi), -1, scratch);
    const double lo = to_double(exact);
    return DotPair{hi, lo, 0x1p-53 * std::fabs(lo) + 0x1p-1074};
}

}  // namespace nearest_held

inline std::optional<DotPair> compensated_dot(std::span<const double> row, std::span<const double> w, double c = 0.0) {
    const qn::libm::NearestRounding nearest;  // the error-free steps and the bound hold under it only
    return nearest_held::compensated_dot(row, w, c);
}

// The same value from the compensated dot product where it serves, else from the exact sum
// (an infinite hi past the float range).
inline DotPair dot_pair(std::span<const double> row, std::span<const double> w, double c = 0.0) {
    const qn::libm::NearestRounding nearest;
    return nearest_held::dot_pair(row, w, c);
}

// sum row[j] w[j] + c rounded once: the compensated dot product's float where its error bound
// leaves no doubt which float the exact sum rounds to (r + f + bound short of the midpoints
// around r: half the gap below r, the narrower one at a power of two); otherwise, by parts.
// The common case then costs a few flops per product instead of a correctly rounded sum over
// twice as many parts.
inline double rounded_dot(std::span<const double> row, std::span<const double> w, double c = 0.0) {
    const std::optional<DotPair> pair = compensated_dot(row, w, c);
    if (pair && std::fabs(pair->lo) + pair->error < std::ldexp(1.0, std::ilogb(pair->hi) - 54)) return pair->hi;
    return rounded_dot_by_parts(row, w, c);
}

// A list of floats as a runtime list.
inline qn::PyValue float_list(std::span<const double> xs) {
    qn::ValueVec items;
    items.reserve(xs.size());
    for (double x : xs) items.push_back(qn::py_float(x));
    return qn::new_list(std::move(items));
}

}  // namespace dsml::kernels
