// Bounded outputs (probabilities, log-probabilities, activations, losses and gradients formed
// from them): a float below the normal floats shows 0.0, since the few digits it holds are not
// the result's.
#pragma once

#include "dsml/tidy.h"
#include "qn/py/value.h"

namespace dsml {

// tidy_result of a result dict whose outputs are all bounded.
qn::PyResult tidy_bounded(const qn::PyValue& d);
// The same with the stated floats of some outputs.
qn::PyResult tidy_bounded(const qn::PyValue& d, const FloatBounds& bounds);
// One bounded value among outputs of other kinds: floats, lists and dicts item by item.
qn::PyValue below_normal_as_zero(const qn::PyValue& v);

}  // namespace dsml
