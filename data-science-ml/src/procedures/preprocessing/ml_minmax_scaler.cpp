#include <algorithm>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/preprocessing.h"

namespace dsml {

using namespace qn;

PyResult ml_minmax_scaler(PyValue X) {
    // At least one row and one column of finite numbers.
    const PyValue rows = TRY(check_matrix("X", X, 1, 1));
    const std::size_t n = rows.list().items.size();
    const std::size_t d = rows.list().items[0].list().items.size();
    // The exact values as whole numbers over one power of two, which the quotients cancel:
    // nothing is rounded before tidying, also for a range beyond the largest float.
    const kernels::ScaledRows F = kernels::scaled_rows(rows);
    // Per column two comparisons per value for the extremes; per entry a comparison, two
    // differences and a quotient.
    TRY(kernels::take_steps(2 * n * d + 4 * n * d));

    // The extremes of each column, compared exactly.
    std::vector<mpz_class> lo(d), hi(d);
    for (std::size_t j = 0; j < d; ++j) {
        lo[j] = hi[j] = F.M[0][j];
        for (std::size_t r = 1; r < n; ++r) {
            lo[j] = std::min(lo[j], F.M[r][j]);
            hi[j] = std::max(hi[j], F.M[r][j]);
        }
    }
    // (x - min) / (max - min) exactly, rounded once as tidying rounds it; a constant column
    // is the exact zero.
    std::vector<mpz_class> range(d);
    for (std::size_t j = 0; j < d; ++j) range[j] = hi[j] - lo[j];
    ValueVec scaled;
    mpz_class above;
    for (std::size_t r = 0; r < n; ++r) {
        ValueVec row;
        row.reserve(d);
        for (std::size_t j = 0; j < d; ++j) {
            if (lo[j] < hi[j]) {
                mpz_sub(above.get_mpz_t(), F.M[r][j].get_mpz_t(), lo[j].get_mpz_t());
                // Rounded once: an entry below the normal floats is so exactly, shown as 0 and counted.
                row.push_back(py_float(kernels::marked_if_below(rational_to_double(above, range[j]), sgn(above))));
            } else {
                row.push_back(py_float(0.0));
            }
        }
        scaled.push_back(new_list(std::move(row)));
    }
    ValueVec mins, maxs;
    for (std::size_t j = 0; j < d; ++j) {
        mins.push_back(kernels::scaled_value(lo[j], F.shift));
        maxs.push_back(kernels::scaled_value(hi[j], F.shift));
    }
    // Near a 12-digit midpoint the writer takes the digit from the exact quotient.
    const FloatBound quotient = rounded_once([&](std::size_t entry) {
        const std::size_t r = entry / d, j = entry % d;
        mpq_class q(F.M[r][j] - lo[j], range[j]);
        q.canonicalize();
        return q;
    });
    return tidy_result(named_results({{"mins", new_list(std::move(mins))},
                                      {"maxs", new_list(std::move(maxs))},
                                      {"scaled", new_list(std::move(scaled))}}),
                       {{"scaled", quotient}});
}

}  // namespace dsml
