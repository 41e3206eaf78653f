#include "procedures/regression.h"

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

namespace {

using kernels::well_inside;

// Both outputs in floats, where the bound proves 12 digits and no 12-digit midpoint in either;
// nullopt hands them to the refinement. log1p (musl's, at round-to-nearest) is within an ulp,
// and every other operation within u = 2^-52 of its result in any rounding mode. A gap
// g = a - b is then within d = u (a + b + |g|)(1 + u) of the exact one; its square within
// d (2|g| + 3d) + u g^2 (+ 2^-1074 if it falls below the normal floats); the correctly rounded
// sum adds u of itself and the division by n one more. The root's relative error is at most
// the mean's, plus its own rounding. The bound's own float sum is taken 1/8 larger.
std::optional<std::pair<double, double>> float_msle(const ValueVec& ts, const ValueVec& qs, const std::vector<std::size_t>& apart) {
    constexpr double u = 0x1p-52;
    std::vector<double> squares;
    squares.reserve(apart.size());
    double bound = 0.0;
    for (std::size_t i : apart) {
        const double a = libm::log1p(ts[i].float_value()), b = libm::log1p(qs[i].float_value()), g = a - b;
        const double d = u * (a + b + std::fabs(g)) * (1 + u);
        squares.push_back(g * g);
        bound += d * (2 * std::fabs(g) + 3 * d) + u * squares.back() + 0x1p-1074;
    }
    const double n = double(ts.size());
    const double mean = fsum_of(squares) / n;
    const double mean_error = (bound / n + 2 * u * mean) * 1.125;
    if (!well_inside(mean) || mean_error > std::ldexp(mean, -42) || near_twelve_digit_tie(mean, mean_error)) return std::nullopt;
    const double root = std::sqrt(mean), root_error = root * (mean_error / mean + 2 * u);
    if (near_twelve_digit_tie(root, root_error)) return std::nullopt;
    return std::pair{mean, root};
}

}  // namespace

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
    // The mean of the squared differences of log1p and its root, refined from the exact values:
    // two logarithms close to each other leave their difference few of a float's digits, so
    // no float form proves the twelfth. A pair of equal values adds exactly 0.
    TRY(kernels::take_steps(ts.size() + 1));  // a difference per pair, one division
    std::vector<std::size_t> apart;
    for (std::size_t i = 0; i < ts.size(); ++i)
        if (ts[i].float_value() != qs[i].float_value()) apart.push_back(i);
    // Only values far below 1 give gaps this small: the input holding such a value is named.
    const std::string_view blamed = kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}});
    if (apart.empty()) return tidy_result(named_results({{"msle", py_float(0.0)}, {"rmsle", py_float(0.0)}}));
    const double n = double(ts.size());
    // Both outputs are proved: the float forms clear of a midpoint by their bound, or refined.
    const FloatBounds proved = {{"msle", proved_floats()}, {"rmsle", proved_floats()}};
    if (const std::optional<std::pair<double, double>> fast = float_msle(ts, qs, apart)) {
        const double msle = TRY(kernels::normal_or_refused(fast->first, true, blamed));
        return tidy_result(named_results({{"msle", py_float(msle)}, {"rmsle", py_float(fast->second)}}), proved);
    }
    const std::vector<kernels::Refined> r = kernels::refine_each(
        2, [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            // Each gap g = log1p(t) - log1p(q) within 2u (|a| + |b|), u = 2^-p, so its square within
            // 4u |g| (|a| + |b|) + u g^2; the sum's n roundings add n u sum g^2, the division u M.
            // With size = (sum |g| (|a| + |b|) + g^2) / n a slack of n + 4 covers them; the root's
            // relative error is half the mean's and one more rounding.
            const mpfr_prec_t bits = works[0]->precision();
            mpfr_t a, b, g, mean, size, term;
            mpfr_inits2(bits, a, b, g, mean, static_cast<mpfr_ptr>(nullptr));
            mpfr_inits2(64, size, term, static_cast<mpfr_ptr>(nullptr));
            mpfr_set_zero(mean, 1);
            mpfr_set_zero(size, 1);
            for (std::size_t i : apart) {
                mpfr_set_d(a, ts[i].float_value(), MPFR_RNDN);
                mpfr_log1p(a, a, MPFR_RNDN);
                mpfr_set_d(b, qs[i].float_value(), MPFR_RNDN);
                mpfr_log1p(b, b, MPFR_RNDN);
                mpfr_sub(g, a, b, MPFR_RNDN);
                // |g| (a + b + |g|), a and b >= 0
                mpfr_add(term, a, b, MPFR_RNDU);
                mpfr_abs(g, g, MPFR_RNDN);
                mpfr_add(term, term, g, MPFR_RNDU);
                mpfr_mul(term, term, g, MPFR_RNDU);
                mpfr_add(size, size, term, MPFR_RNDU);
                mpfr_sqr(g, g, MPFR_RNDN);
                mpfr_add(mean, mean, g, MPFR_RNDN);
            }
            mpfr_div_d(mean, mean, n, MPFR_RNDN);
            mpfr_div_d(size, size, n, MPFR_RNDU);
            for (std::size_t k = 0; k < pending.size(); ++k) {
                kernels::Working& w = *works[k];
                w.slack = n + 4.0;
                if (pending[k] == 0) {
                    mpfr_set(w.value(), mean, MPFR_RNDN);
                    w.set_size(size);
                } else {
                    // size R (S / M + 1) for the root R of the mean M.
                    mpfr_sqrt(w.value(), mean, MPFR_RNDN);
                    mpfr_div(term, size, mean, MPFR_RNDU);
                    mpfr_add_ui(term, term, 1, MPFR_RNDU);
                    mpfr_mul(term, term, w.value(), MPFR_RNDU);
                    w.set_size(term);
                }
            }
            mpfr_clears(a, b, g, mean, size, term, static_cast<mpfr_ptr>(nullptr));
        });
    // The mean may lie below the normal floats while its root does not: it is then shown as 0.
    if (r[0].proof == kernels::Proof::Nothing || r[1].proof != kernels::Proof::Digits) return outside_range(blamed);
    const double msle = r[0].proof == kernels::Proof::BelowNormal ? kernels::marked_if_below(0.0, 1)
                                                                  : TRY(kernels::normal_or_refused(r[0].value, true, blamed));
    const double rmsle = TRY(kernels::normal_or_refused(r[1].value, true, blamed));
    return tidy_result(named_results({{"msle", py_float(msle)}, {"rmsle", py_float(rmsle)}}), proved);
}

}  // namespace dsml
