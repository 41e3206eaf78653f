// The index of the true class among K logits, as the cross-entropies take it.
#pragma once

#include <cstdint>

#include "dsml/checks.h"
#include "qn/py/compare.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// An integer value (a bool counts) with 0 <= y < K; a whole float does not pass.
inline qn::Status check_class_index(const qn::PyValue& y, std::int64_t K) {
    const auto kind = y.kind();
    const bool index = (kind == qn::Kind::Bool || kind == qn::Kind::Int || kind == qn::Kind::BigInt) &&
                       TRY(qn::py_le(qn::py_int(0), y)) && TRY(qn::py_lt(y, qn::py_int(K)));
    return require(index, "y must be the index of the true class (0 to K-1)");
}

}  // namespace dsml::kernels
