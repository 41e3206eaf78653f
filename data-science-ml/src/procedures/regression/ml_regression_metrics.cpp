#include "procedures/regression.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/regression/exact_values.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

namespace {

// The positions of the values from smallest to largest: by their rounded floats, which never
// order two values against their exact order, and exactly where the floats tie.
std::vector<std::size_t> ascending(const std::vector<Dyadic>& values) {
    std::vector<double> rounded(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) rounded[i] = kernels::to_double(values[i]);
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    mpz_class scratch;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rounded[a] != rounded[b]) return rounded[a] < rounded[b];
        return kernels::compare(values[a], values[b], scratch) < 0;
    });
    return order;
}

}  // namespace

PyResult ml_regression_metrics(PyValue y_true, PyValue y_pred) {
    // Two vectors of at least two finite values, of one length.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 2));
    // The exact values of the floats.
    const std::vector<Dyadic> t = exact_values(t_floats);
    const std::vector<Dyadic> q = exact_values(q_floats);
    const std::size_t n = t.size();
    // Errors, true minus predicted, and their sizes.
    const std::vector<Dyadic> e = exact_errors(t, q);
    std::vector<Dyadic> abs_e = e;
    for (Dyadic& x : abs_e) mpz_abs(x.m.get_mpz_t(), x.m.get_mpz_t());
    // A constant truth leaves R^2 undefined: refused before any metric is formed.
    const mpq_class ss_tot = TRY(total_sum_of_squares(t));
    // Squared and plain errors summed exactly.
    Dyadic sum_e, sum_abs;
    mpz_class scratch;
    for (std::size_t i = 0; i < n; ++i) {
        kernels::add_to(sum_e, e[i], 1, scratch);
        kernels::add_to(sum_abs, abs_e[i], 1, scratch);
    }
    const mpq_class ss_res = kernels::to_rational(sum_of_squares(e));
    const mpq_class mean_e = kernels::to_rational(sum_e) / n;
    const mpq_class mse = ss_res / n;
    // The variance of the errors about their own mean: a constant offset costs nothing.
    // Summed about the mean it is SS_res - n mean^2.
    const mpq_class ss_err = ss_res - mean_e * mean_e * n;
    // A difference per error, two products, four additions and a difference per pair, five divisions.
    TRY(kernels::take_steps(8 * n + 5));
    // The root is the one float: taken from the float nearest the exact mse.
    const double mse_float = rational_to_double(mse.get_num(), mse.get_den());
    const double rmse = std::sqrt(mse_float);
    const std::vector<std::size_t> order = ascending(abs_e);
    // The median: the middle size, or the exact mean of the two middle ones.
    const mpq_class middle = kernels::to_rational(abs_e[order[n / 2]]);
    const mpq_class median = n % 2 == 1 ? middle : (kernels::to_rational(abs_e[order[n / 2 - 1]]) + middle) / 2;
    // The error sizes scale with the values: one past the floats refuses the request, one below
    // the normal floats beside a normal one is shown as 0; R^2 and explained variance past the
    // floats (errors far above the truth's spread) refuse too.
    const mpq_class mae = kernels::to_rational(sum_abs) / n;
    const mpq_class max_error = kernels::to_rational(abs_e[order.back()]);
    const mpq_class r2 = 1 - ss_res / ss_tot, explained = 1 - ss_err / ss_tot;
    const std::string_view blamed = kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}});
    // Its 12 digits decided from the exact mse, not from the root of its float; a root below the
    // normal floats is so exactly where the mse is below their square.
    const double root = sgn(mse) != 0 && mse < mpq_class(DBL_MIN) * mpq_class(DBL_MIN) ? kernels::marked_if_below(0.0, 1)
                                                                             : twelve_digit_root(mse, false).value_or(rmse);
    return tidy_result(TRY(kernels::shown_or_refused({
        {"mae", new_fraction(mae), blamed},
        {"mse", new_fraction(mse), blamed},
        {"rmse", py_float(root), blamed},
        {"r2", new_fraction(r2), blamed},
        {"explained_variance", new_fraction(explained), blamed},
        {"median_ae", new_fraction(median), blamed},
        {"max_error", new_fraction(max_error), blamed},
    })), {{"rmse", proved_floats()}});
}

}  // namespace dsml
