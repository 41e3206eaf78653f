// Floats rounded once from exact values: half a unit of their last place from the value, and
// the exact value at hand for the writer's digit near a 12-digit midpoint.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "dsml/tidy.h"
#include "qn/base/rational_double.h"

namespace dsml::kernels {

// The bound of an output whose floats are each the nearest to exact(entry); where that holds a
// midpoint the writer takes the digit from exact(entry) itself.
inline FloatBound rounded_once(std::function<qn::Result<mpq_class>(std::size_t entry)> exact) {
    return FloatBound{0x1p-53, 0.0, [exact = std::move(exact)](std::size_t entry) -> qn::Result<double> {
                          const mpq_class q = TRY(exact(entry));
                          if (const std::optional<double> x = twelve_digit_of(q)) return *x;
                          return qn::rational_to_double(q.get_num(), q.get_den());
                      }};
}

}  // namespace dsml::kernels
