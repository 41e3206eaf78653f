#include <cfloat>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/column_moments.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/preprocessing.h"
#include "qn/py/arith.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_standard_scaler(PyValue X) {
    // At least one row and one column of finite numbers.
    const PyValue rows = TRY(check_matrix("X", X, 1, 1));
    const std::size_t n = rows.list().items.size();
    const std::size_t d = rows.list().items[0].list().items.size();
    // Exact means and population variances of the binary values. Per column: n sums and
    // a quotient for the mean, n differences, n sums and a quotient for the variance; per
    // entry a comparison and a difference below (the quotient counts itself).
    TRY(kernels::take_steps((3 * n + 2) * d + 2 * n * d));
    const kernels::ColumnMoments moments = kernels::column_moments(rows);

    // One square root per column, of the exact variance rounded once.
    ValueVec means, stds;
    for (std::size_t j = 0; j < d; ++j) {
        const mpq_class& var = moments.var[j];
        means.push_back(new_fraction(moments.mean[j]));
        // A positive variance whose float is 0, subnormal or infinite (entries near 1e-300 or
        // 1e300) has no faithful root: out of range, not a division by zero.
        const double v = rational_to_double(var.get_num(), var.get_den());
        if (var > 0 && !(DBL_MIN <= v && std::isfinite(v))) return outside_range("X");
        stds.push_back(TRY(math_function("sqrt", py_float(v))));
    }

    // The exact deviation rounded once, over the float root; the test is on the exact variance.
    ValueVec scaled;
    for (std::size_t r = 0; r < n; ++r) {
        ValueVec row;
        for (std::size_t j = 0; j < d; ++j) {
            if (moments.var[j] > 0) row.push_back(TRY(py_truediv(py_float(moments.deviation_float(r, j)), stds[j])));
            else row.push_back(py_float(0.0));
        }
        scaled.push_back(new_list(std::move(row)));
    }
    return tidy_result(named_results({{"means", new_list(std::move(means))},
                                      {"stds", new_list(std::move(stds))},
                                      {"scaled", new_list(std::move(scaled))}}));
}

}  // namespace dsml
