// The k-means assignment with its search chosen: float distances with the near ties decided
// exactly (where every value is a float in a safe range), or exact distances throughout.
#pragma once

#include <utility>

#include "qn/py/value.h"

namespace dsml {

qn::Result<std::pair<qn::PyValue, qn::PyValue>> kmeans_assign_with(const qn::PyValue& P, const qn::PyValue& C,
                                                                   bool float_search);

}  // namespace dsml
