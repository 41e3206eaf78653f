#include "procedures/regression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/regression.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

namespace {

// The median of exact values: the middle one, or the exact mean of the two middle ones.
mpq_class median_of(std::vector<mpq_class> values) {
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size();
    if (m % 2 == 1) return values[m / 2];
    return (values[m / 2 - 1] + values[m / 2]) / 2;
}

}  // namespace

PyResult ml_regression_metrics(PyValue y_true, PyValue y_pred) {
    // 1. Two vectors of at least two finite values, of one length.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 2));
    // 2-3. The exact values of the floats.
    const std::vector<mpq_class> t = TRY(exact_values(t_floats));
    const std::vector<mpq_class> q = TRY(exact_values(q_floats));
    const std::size_t n = t.size();
    // 4. Errors, true minus predicted, and their sizes.
    std::vector<mpq_class> e(n), abs_e(n);
    for (std::size_t i = 0; i < n; ++i) {
        e[i] = t[i] - q[i];
        abs_e[i] = abs(e[i]);
    }
    // 5-7. A constant truth leaves R^2 undefined: refused before any metric is formed.
    const mpq_class ss_tot = TRY(total_sum_of_squares(t));
    // 8-10. Squared and plain errors summed exactly.
    mpq_class ss_res = 0, sum_e = 0, sum_abs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ss_res += e[i] * e[i];
        sum_e += e[i];
        sum_abs += abs_e[i];
    }
    const mpq_class mean_e = sum_e / n;
    const mpq_class mse = ss_res / n;
    // The variance of the errors about their own mean: a constant offset costs nothing.
    mpq_class ss_err = 0, d;
    for (const mpq_class& x : e) {
        d = x - mean_e;
        ss_err += d * d;
    }
    // A difference per error, two products, four additions and a difference per pair, five divisions.
    TRY(kernels::take_steps(8 * n + 5));
    // 11. The root is the one float: taken from the float nearest the exact mse.
    const double rmse = std::sqrt(rational_to_double(mse.get_num(), mse.get_den()));
    return tidy_result(named_results({
        {"mae", new_fraction(sum_abs / n)},
        {"mse", new_fraction(mse)},
        {"rmse", py_float(rmse)},
        {"r2", new_fraction(1 - ss_res / ss_tot)},
        {"explained_variance", new_fraction(1 - ss_err / ss_tot)},
        {"median_ae", new_fraction(median_of(abs_e))},
        {"max_error", new_fraction(*std::max_element(abs_e.begin(), abs_e.end()))},
    }));
}

}  // namespace dsml
