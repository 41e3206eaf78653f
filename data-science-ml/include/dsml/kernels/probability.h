// Units of information and the tests a probability vector or table passes before an
// entropy is taken of it.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// The size in nats of "nats", "bits" or "bans"; another text (also "Bits") is the Key error of
// the missing entry. The logarithms are taken on each call.
qn::PyResult nats_per_unit(const qn::PyValue& unit);

// Whether every value satisfies 0 <= x (or 0 < x when strict); all are compared before the answer.
qn::Result<bool> all_non_negative(const qn::PyValue& values, bool strict);
// Whether the exact float sum of the values lies within 1e-9 of 1, the bound included.
qn::Result<bool> sums_to_one(const qn::PyValue& values);

}  // namespace dsml
