#include "procedures/regression.h"

#include <mpfr.h>

#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_mean_squared_log_error(PyValue y_true, PyValue y_pred) {
    // Two vectors of finite values, of one length.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 1));
    const ValueVec& ts = t_floats.list().items;
    const ValueVec& qs = q_floats.list().items;
    // Every value at least 0, true values first; all are compared. A value in (-1, 0)
    // would have a logarithm but is no count or price.
    bool non_negative = true;
    for (const PyValue& v : ts) non_negative = non_negative && 0.0 <= v.float_value();
    for (const PyValue& v : qs) non_negative = non_negative && 0.0 <= v.float_value();
    TRY(kernels::take_steps(2 * ts.size()));
    TRY(require(non_negative, "the squared log error needs non-negative values"));
    // Differences of log1p. Two rounded logarithms within 2^-10 of each other keep too few digits
    // of their difference: it is then taken from the exact values at 256 bits and rounded once.
    std::vector<double> gaps;
    gaps.reserve(ts.size());
    mpfr_t a, b;
    mpfr_inits2(256, a, b, static_cast<mpfr_ptr>(nullptr));
    for (std::size_t i = 0; i < ts.size(); ++i) {
        const double lt = qn::libm::log1p(ts[i].float_value()), lq = qn::libm::log1p(qs[i].float_value());
        if (std::ldexp(std::fabs(lt - lq), 10) >= lt + lq) {
            gaps.push_back(lt - lq);
            continue;
        }
        mpfr_set_d(a, ts[i].float_value(), MPFR_RNDN);
        mpfr_set_d(b, qs[i].float_value(), MPFR_RNDN);
        mpfr_log1p(a, a, MPFR_RNDN);
        mpfr_log1p(b, b, MPFR_RNDN);
        mpfr_sub(a, a, b, MPFR_RNDN);
        gaps.push_back(mpfr_get_d(a, MPFR_RNDN));
    }
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
    TRY(kernels::take_steps(ts.size() + 1));  // a difference per pair, one division
    // The squares of the gaps scaled by 2^-e: tiny gaps keep their squares' digits.
    const kernels::ScaledSquares q = kernels::scaled_sum_of_squares(gaps);
    const double scaled_mean = q.s / double(ts.size());
    // Only values far below 1 give gaps this small: the input holding such a value is named.
    const std::string_view blamed = kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}});
    const double msle = TRY(kernels::normal_or_refused(std::ldexp(scaled_mean, 2 * q.e), q.s != 0.0, blamed));
    // The root of the unrounded mean.
    const double rmsle = std::ldexp(std::sqrt(scaled_mean), q.e);
    return tidy_result(named_results({{"msle", py_float(msle)}, {"rmsle", py_float(rmsle)}}));
}

}  // namespace dsml
