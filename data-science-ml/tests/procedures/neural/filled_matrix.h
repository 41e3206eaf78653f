// Large constant matrices for the tests of the exact-work limits.
#pragma once

#include <cstddef>

#include "values.h"

namespace dsml::test {

// rows x cols copies of v.
inline PyValue filled(std::size_t rows, std::size_t cols, double v) {
    qn::ValueVec out;
    for (std::size_t i = 0; i < rows; ++i) out.push_back(qn::new_list(qn::ValueVec(cols, F(v))));
    return qn::new_list(std::move(out));
}

}  // namespace dsml::test
