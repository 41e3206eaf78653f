#include <cfloat>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/classical/float_grid.h"
#include "kernels/step_budget.h"
#include "procedures/classical.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

PyResult ml_gaussian_naive_bayes(PyValue X, PyValue y, PyValue x) {
    // Checked data and the sorted classes.
    const NaiveBayesData data = TRY(naive_bayes_checks(X, y, x));
    const PyValue n = TRY(py_len(data.y));
    const ValueVec& query = data.x.list().items;
    const ValueVec& rows = data.X.list().items;
    const std::size_t d = query.size();
    // The training rows and then the query as whole numbers on one grid.
    std::vector<double> values;
    values.reserve((rows.size() + 1) * d);
    for (const PyValue& row : rows)
        for (const PyValue& v : row.list().items) values.push_back(v.float_value());
    for (const PyValue& v : query) values.push_back(v.float_value());
    const kernels::FloatGrid grid = kernels::float_grid(values);
    const long unit = 2 * grid.shift;
    // One score per class: log prior plus the Gaussian log density of every feature.
    ValueVec scores;
    for (const PyValue& c : data.classes.list().items) {
        const std::vector<std::size_t> members = rows_of_class(data, c);
        const std::int64_t n_c = std::int64_t(members.size());
        const std::uint64_t n_c2 = std::uint64_t(n_c) * std::uint64_t(n_c);
        PyValue score = TRY(log_prior(members.size(), n));
        const std::vector<kernels::ColumnSums> sums = kernels::column_sums(grid, d, members);
        for (std::size_t j = 0; j < d; ++j) {
            // Mean and population variance exact, so close large values do not cancel:
            // var = (n_c S2 - S1^2) / n_c^2. The budget as the sums, the n_c deviations and
            // the two divisions and the test take it.
            TRY(kernels::take_steps(3 * std::uint64_t(n_c) + 3));
            const mpz_class spread = n_c * sums[j].squares - sums[j].values * sums[j].values;
            TRY(require(spread != 0, "a feature has zero variance within a class (the Gaussian likelihood is undefined)"));
            // A variance whose float is 0, subnormal or infinite (X near 1e-300 or 1e300) has no
            // faithful logarithm: out of range, not a domain error or a false tie.
            const double v = kernels::grid_quotient(spread, n_c2, unit);
            if (!(DBL_MIN <= v && std::isfinite(v))) return outside_range("X");
            const PyValue vf = py_float(v);
            const PyValue two_pi = TRY(py_mul(py_int(2), py_float(kPi)));
            const PyValue a = TRY(py_mul(TRY(py_neg(py_float(0.5))), TRY(math_function("log", TRY(py_mul(two_pi, vf))))));
            // (x_j - mean)^2 = (n_c x_j - S1)^2 / n_c^2, charged as its subtraction.
            TRY(kernels::take_steps(1));
            const mpz_class gap = n_c * kernels::grid_value(grid, rows.size() * d + j) - sums[j].values;
            const PyValue gap_float = py_float(kernels::grid_quotient(gap * gap, n_c2, unit));
            const PyValue q = TRY(py_truediv(gap_float, TRY(py_mul(py_int(2), vf))));
            score = TRY(py_iadd(score, TRY(py_sub(a, q))));
        }
        scores.push_back(score);
    }
    // Posteriors, prediction and the tie test.
    return naive_bayes_decide(data.classes, new_list(std::move(scores)));
}

}  // namespace dsml
