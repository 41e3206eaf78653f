// The relative difference between a result value and the same result of the check run.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// 0.0 when the two agree; +infinity for a mismatch of shape or kind and for values that are
// not numbers (None, dicts, sets) even when equal; never NaN. Sequences give the largest
// residual of their items at any depth. Only the step budget and a too large integer fail.
qn::Result<double> value_residual(const qn::PyValue& a, const qn::PyValue& b);

}  // namespace dsml
