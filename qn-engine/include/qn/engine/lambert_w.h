#pragma once

#include "qn/py/error.h"

namespace qn {

// The real branches of Lambert W: W0 (lower = false) and W-1 (lower = true).
Result<double> lambert_w(double x, bool lower);

}  // namespace qn
