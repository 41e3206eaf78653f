#include "procedures/regression.h"

#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/regression/exact_values.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_adjusted_r2(PyValue y_true, PyValue y_pred, PyValue p) {
    // Two vectors of at least three finite values, of one length.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 3));
    const PyValue n = py_int(std::int64_t(t_floats.list().items.size()));
    // p is an integer value (a float such as 2.0 is not), and at least 1.
    const bool integer = p.is(Kind::Int) || p.is(Kind::Bool) || p.is(Kind::BigInt);
    TRY(require(integer && TRY(py_le(py_int(1), p)), "p (number of predictors) must be a whole number >= 1"));
    // Degrees of freedom left after the predictors and the intercept; judged before the spread.
    const PyValue dof = TRY(py_sub(TRY(py_sub(n, p)), py_int(1)));
    TRY(require(TRY(py_lt(py_int(0), dof)),
                "adjusted R^2 needs more samples than predictors plus one (n - p - 1 > 0)"));
    // Exact values; a constant truth leaves R^2 undefined.
    const std::vector<kernels::Dyadic> t = exact_values(t_floats);
    const std::vector<kernels::Dyadic> q = exact_values(q_floats);
    const mpq_class ss_tot = TRY(total_sum_of_squares(t));
    // SS_res, true minus fitted.
    const mpq_class ss_res = kernels::to_rational(sum_of_squares(exact_errors(t, q)));
    TRY(kernels::take_steps(2 * t.size() + 5));  // a difference and an addition per pair, then R^2 and its correction
    // R^2, and its correction by (n - 1)/(n - p - 1).
    const mpq_class r2 = 1 - ss_res / ss_tot;
    mpq_class factor(mpz_class(std::int64_t(t.size()) - 1), mpz_class(dof.int_value()));
    factor.canonicalize();
    const mpq_class adjusted = 1 - (1 - r2) * factor;
    // Errors far above the truth's spread put both past the floats.
    const std::string_view blamed = kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}});
    TRY(kernels::normal_or_refused(r2, blamed));
    TRY(kernels::normal_or_refused(adjusted, blamed));
    return tidy_result(named_results({{"r2", new_fraction(r2)}, {"adjusted_r2", new_fraction(adjusted)}}));
}

}  // namespace dsml
