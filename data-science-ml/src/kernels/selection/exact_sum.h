// The exact sum of many Fractions whose denominators differ: added in halves, so that most
// additions meet small denominators and only the last few the large common one. The value
// is the sum in any order; the step budget is charged one addition per term, as in order.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "kernels/step_budget.h"
#include "qn/py/value.h"

namespace dsml::kernels {

inline qn::Result<mpq_class> exact_sum(std::vector<mpq_class> terms) {
    TRY(take_steps(terms.size()));
    if (terms.empty()) return mpq_class(0);
    while (terms.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i + 1 < terms.size(); i += 2) terms[kept++] = terms[i] + terms[i + 1];
        if (terms.size() % 2) terms[kept++] = std::move(terms.back());
        terms.resize(kept);
    }
    return std::move(terms.front());
}

}  // namespace dsml::kernels
