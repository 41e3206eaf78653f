// The logistic fit's last digits. Newton's method in floats lands within a few ulps of the
// optimum, measured against the largest weight: a small weight or intercept keeps few right
// digits, and one that symmetry makes exactly 0 comes out as rounding noise whose sign follows
// the rounding. The fit therefore goes on at rising precision from the float optimum, with the
// zeros that a symmetry of the samples proves held at 0, until a bound proves 12 digits of
// every output.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kernels/float_rows.h"
#include "qn/py/value.h"

namespace dsml::linear {

// The fit on column j of X times 2^-column_exponent[j] and C times 4^e: weight j there is
// the given one times 2^column_exponent[j], the objective times 4^e.
struct ScaledLogisticFit {
    const kernels::FloatRows& X;  // as given
    const std::vector<double>& labels;
    const std::vector<int>& column_exponent;
    int e;
    double C;
};

// Which of the d weights and the intercept (last) a sign symmetry of the samples holds at 0:
// when flipping the signs of some weights (and of the intercept, with every label swapped)
// maps the samples onto themselves, the strictly convex objective takes the same value at the
// flipped parameters, so its one minimum has those components 0.
std::vector<bool> zero_by_symmetry(const kernels::FloatRows& X, const std::vector<double>& labels);

struct RefinedFit {
    std::vector<double> w;  // given scale; one below the normal floats is the smallest subnormal of its sign
    double b = 0.0;         // the same
    double objective = 0.0;
    std::int64_t correct = 0;  // samples whose logit's sign matches the label (0 counts as class 0)
};

// Newton's method continued from start (the float optimum at the scaled columns, intercept
// last), the components in zero held at 0. A value past the floats is refused naming blamed.
qn::Result<RefinedFit> refined_fit(const ScaledLogisticFit& fit, const std::vector<double>& start,
                                   const std::vector<bool>& zero, std::string_view blamed);

}  // namespace dsml::linear
