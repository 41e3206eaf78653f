#include <cfloat>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/column_moments.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/preprocessing.h"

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

    // One square root per column, of the exact variance rounded once. A variance beyond the
    // normal floats (entries near 1e-300 or 1e300) is taken times 4^-m first, which changes no
    // digit of its root, and the root times 2^m. A mean or root below the normal floats (proven
    // so) is shown as 0 beside a normal one; one just above 2^-1023 whose float is subnormal may
    // be normal, and is refused.
    ValueVec means, stds;
    std::vector<double> roots(d);
    std::vector<long> halves(d, 0);
    for (std::size_t j = 0; j < d; ++j) {
        const mpq_class& mean = moments.mean[j];
        means.push_back(new_fraction(mean));
        const mpq_class& var = moments.var[j];
        double v = rational_to_double(var.get_num(), var.get_den());
        if (var > 0 && !(DBL_MIN <= v && v <= DBL_MAX)) {
            halves[j] = (long(mpz_sizeinbase(var.get_num_mpz_t(), 2)) - long(mpz_sizeinbase(var.get_den_mpz_t(), 2))) / 2;
            const mpq_class quarter = kernels::times_power_of_two(var, -2 * halves[j]);
            v = rational_to_double(quarter.get_num(), quarter.get_den());
        }
        roots[j] = std::sqrt(v);
        // The root is within 2 ulps, and its scaling back within 2^-1075: at or below 2^-1023
        // the exact root is below the normal floats.
        double shown = std::ldexp(roots[j], int(halves[j]));
        if (var > 0 && shown <= 0x1p-1023) shown = DBL_TRUE_MIN;
        else TRY(kernels::normal_or_refused(shown, var > 0, "X"));
        // The shown digits decided from the exact variance, not from the root of its float.
        stds.push_back(py_float(twelve_digit_root(var, false).value_or(shown)));
    }

    // The exact deviation rounded once (times the column's 2^-m), over the float root; the test
    // is on the exact variance.
    ValueVec scaled;
    for (std::size_t r = 0; r < n; ++r) {
        ValueVec row;
        for (std::size_t j = 0; j < d; ++j) {
            double numerator = 0.0, z = 0.0;
            if (moments.var[j] > 0 && halves[j] == 0) numerator = moments.deviation_float(r, j);
            else if (moments.var[j] > 0) {
                const mpq_class dev = kernels::times_power_of_two(moments.deviation(r, j), -halves[j]);
                numerator = rational_to_double(dev.get_num(), dev.get_den());
            }
            if (moments.var[j] > 0) z = numerator / roots[j];
            // z = +-sqrt(dev^2 / var): near a 12-digit midpoint its digit is decided from that
            // exact square. The float is at most 3 units of 2^-53 off, 8 times inside 2^-48,
            // unless the deviation fell below the normal floats, or to 0 from a nonzero one.
            const bool bounded = std::fabs(numerator) >= DBL_MIN;
            if (moments.var[j] > 0 && (!bounded || near_twelve_digit_tie(z, kFewRoundingsReach))) {
                const mpq_class dev = moments.deviation(r, j);
                z = twelve_digit_root(dev * dev / moments.var[j], sgn(dev) < 0).value_or(z);
            }
            row.push_back(py_float(z));
        }
        scaled.push_back(new_list(std::move(row)));
    }
    return tidy_result(named_results({{"means", TRY(kernels::normal_or_below(new_list(std::move(means)), "X"))},
                                      {"stds", TRY(kernels::normal_or_below(new_list(std::move(stds)), "X"))},
                                      {"scaled", new_list(std::move(scaled))}}),
                       {{"stds", proved_floats()}, {"scaled", proved_floats()}});
}

}  // namespace dsml
