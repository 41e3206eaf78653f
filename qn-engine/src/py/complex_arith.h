// Complex products and quotients by the runtime's own formulas (no C99 Annex G recovery of
// infinities, which would change results), shared by the operators and the power kernels.
#pragma once

#include <cmath>

#include "qn/py/error.h"
#include "qn/py/power.h"

namespace qn {

inline ComplexParts complex_mul(ComplexParts a, ComplexParts b) {
    return {a.first * b.first - a.second * b.second, a.first * b.second + a.second * b.first};
}

// Smith's division, scaled by the larger part of the divisor.
inline Result<ComplexParts> complex_div(ComplexParts a, ComplexParts b) {
    const auto [ar, ai] = a;
    const auto [c, d] = b;
    if (std::fabs(c) < std::fabs(d)) {
        double r = c / d, t = c * r + d;
        return ComplexParts{(ar * r + ai) / t, (ai * r - ar) / t};
    }
    if (c != 0.0 || std::isnan(c)) {
        double r = d / c, t = d * r + c;
        return ComplexParts{(ar + ai * r) / t, (ai - ar * r) / t};
    }
    // c is zero: only a zero divisor divides by zero; a NaN imaginary part gives NaNs.
    if (d == 0.0) return zero_division();
    return ComplexParts{NAN, NAN};
}

}  // namespace qn
