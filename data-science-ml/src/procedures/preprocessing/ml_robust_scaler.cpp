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

namespace {

// The quantile q of the ascending values v (at least one), interpolated linearly at the
// position (n - 1) q; the last position interpolates with itself.
mpq_class quantile_of(const std::vector<mpz_class>& v, const mpq_class& q) {
    const mpq_class pos = mpq_class(std::int64_t(v.size()) - 1) * q;
    const mpz_class floor_pos = pos.get_num() / pos.get_den();  // pos >= 0: truncation is the floor
    const std::size_t lo = floor_pos.get_ui();
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (pos - floor_pos) * (v[hi] - v[lo]);
}

}  // namespace

PyResult ml_robust_scaler(PyValue X) {
    // At least one row and one column of finite numbers.
    const PyValue rows = TRY(check_matrix("X", X, 1, 1));
    const std::size_t n = rows.list().items.size();
    const std::size_t d = rows.list().items[0].list().items.size();
    // The exact values as whole numbers times 2^shift: the quartiles and the quotients
    // below are the exact ones, the shift cancelling where they divide.
    const kernels::ScaledRows F = kernels::scaled_rows(rows);
    // Three quartiles of six operations and a difference per column; a test, a difference
    // and a quotient per entry. The sort's comparisons are not counted, as in sorted().
    TRY(kernels::take_steps(19 * d + 3 * n * d));

    // Median and Q3 - Q1 of every sorted column.
    std::vector<mpq_class> median(d), iqr(d);
    for (std::size_t j = 0; j < d; ++j) {
        std::vector<mpz_class> col(n);
        for (std::size_t r = 0; r < n; ++r) col[r] = F.M[r][j];
        std::sort(col.begin(), col.end());
        median[j] = quantile_of(col, mpq_class(1, 2));
        const mpq_class q3 = quantile_of(col, mpq_class(3, 4));
        const mpq_class q1 = quantile_of(col, mpq_class(1, 4));
        iqr[j] = q3 - q1;
    }
    // (x - median) / IQR rounded once, or only x - median where the IQR is 0: (x b - a) d / (b c)
    // for median a / b and IQR c / d.
    std::vector<mpz_class> below(d);
    for (std::size_t j = 0; j < d; ++j) below[j] = median[j].get_den() * iqr[j].get_num();
    ValueVec scaled;
    mpz_class above;
    for (std::size_t r = 0; r < n; ++r) {
        ValueVec row;
        row.reserve(d);
        for (std::size_t j = 0; j < d; ++j) {
            if (iqr[j] != 0) {
                mpz_mul(above.get_mpz_t(), F.M[r][j].get_mpz_t(), median[j].get_den_mpz_t());
                above -= median[j].get_num();
                above *= iqr[j].get_den();
                row.push_back(py_float(kernels::marked_if_below(rational_to_double(above, below[j]), sgn(above))));
            } else {
                row.push_back(kernels::scaled_ratio(F.M[r][j] - median[j], F.shift));
            }
        }
        scaled.push_back(new_list(std::move(row)));
    }
    ValueVec medians, iqrs;
    for (std::size_t j = 0; j < d; ++j) {
        medians.push_back(kernels::scaled_ratio(median[j], F.shift));
        iqrs.push_back(kernels::scaled_ratio(iqr[j], F.shift));
    }
    // Each exact, or rounded once from its exact value: an entry below the normal floats beside a
    // normal one is shown as 0 and counted, one past the floats refused.
    // A quotient's float is within half a unit of its last place; near a 12-digit midpoint the
    // writer takes the digit from the exact quotient instead.
    const FloatBound quotient{0x1p-53, 0.0, [&](std::size_t entry) -> Result<double> {
                                  const std::size_t r = entry / d, j = entry % d;
                                  mpq_class q(F.M[r][j] * median[j].get_den() - median[j].get_num(), 1);
                                  q *= iqr[j].get_den();
                                  q /= below[j];
                                  return twelve_digit_of(q).value_or(rational_to_double(q.get_num(), q.get_den()));
                              }};
    return tidy_result(named_results({{"medians", TRY(kernels::normal_or_below(new_list(std::move(medians)), "X"))},
                                      {"iqr", TRY(kernels::normal_or_below(new_list(std::move(iqrs)), "X"))},
                                      {"scaled", TRY(kernels::normal_or_below(new_list(std::move(scaled)), "X"))}}),
                       {{"scaled", quotient}});
}

}  // namespace dsml
