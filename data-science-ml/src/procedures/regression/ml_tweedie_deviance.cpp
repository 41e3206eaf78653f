#include "procedures/regression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/float_math.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

using kernels::float_power;

// log(a / b) for positive a and b; a quotient that leaves the normal floats (underflowing to
// 0, or overflowing) is taken as log a - log b instead, which stays finite and accurate.
Result<double> log_ratio(double a, double b) {
    const double q = a / b;
    if (std::isnormal(q) && std::isfinite(q)) return kernels::math_of("log", q);
    return TRY(kernels::math_of("log", a)) - TRY(kernels::math_of("log", b));
}

// Every value above 0 (strict) or at least 0; all of them are compared.
bool all_above_zero(const ValueVec& values, bool strict) {
    bool all = true;
    for (const PyValue& v : values) all = all && (strict ? 0.0 < v.float_value() : 0.0 <= v.float_value());
    return all;
}

// One unit deviance in float arithmetic, evaluated in the grouping of its formula.
Result<double> direct_deviance(double y, double mu, double p) {
    // A square past the floats is an infinity, refused with the mean below.
    if (p == 0) return (y - mu) * (y - mu);
    if (p == 1) {
        const double t = 0 < y ? y * TRY(log_ratio(y, mu)) : 0.0;
        return 2 * ((t - y) + mu);
    }
    if (p == 2) return 2 * ((TRY(log_ratio(mu, y)) + y / mu) - 1);
    // std::max would take 0.0 over -0.0; the first of equal values stays, as max() does.
    const double a = TRY(float_power(y < 0.0 ? 0.0 : y, 2 - p));
    const double t1 = a / ((1 - p) * (2 - p));
    const double t2 = (y * TRY(float_power(mu, 1 - p))) / (1 - p);
    const double t3 = TRY(float_power(mu, 2 - p)) / (2 - p);
    return 2 * ((t1 - t2) + t3);
}

// Powers of y and mu that leave the normal floats while the deviance need not: the pair is
// taken scaled by 2^-e, mu near 1, and its deviance, of degree 2 - p, scaled back.
Result<double> unit_deviance(double y, double mu, double p) {
    if (p == 0 || p == 1 || p == 2) return direct_deviance(y, mu, p);
    const double base = y < 0.0 ? 0.0 : y;
    const double a = std::pow(base, 2 - p), b = std::pow(mu, 1 - p), c = std::pow(mu, 2 - p);
    if ((std::isnormal(a) || (base == 0.0 && a == 0.0)) && std::isnormal(b) && std::isnormal(c))
        return direct_deviance(y, mu, p);
    int e = 0;
    std::frexp(mu, &e);
    const double scaled = TRY(direct_deviance(std::ldexp(y, -e), std::ldexp(mu, -e), p));
    const double f = double(e) * (2 - p);
    const double whole = std::floor(f);
    return std::ldexp(scaled * std::exp2(f - whole), int(std::clamp(whole, -4000.0, 4000.0)));
}

}  // namespace

PyResult ml_tweedie_deviance(PyValue y_true, PyValue y_pred, PyValue power) {
    // Two vectors of finite values, of one length, and a finite power.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 1));
    TRY(check_finite("power", new_tuple({power})));
    const double p = TRY(to_f64(power));
    // Only the normal case below 1: between 0 and 1 no Tweedie distribution exists.
    TRY(require(p == 0 || 1 <= p, "power must be 0 (normal) or at least 1 (1 Poisson, 2 gamma, 3 inverse Gaussian)"));
    // The values the power's distribution allows; every comparison is made.
    const ValueVec& ys = t_floats.list().items;
    const ValueVec& mus = q_floats.list().items;
    if (0 < p) {
        TRY(kernels::take_steps(mus.size()));
        TRY(require(all_above_zero(mus, true), "predictions must be positive for power > 0"));
    }
    if (1 <= p && p < 2) {
        TRY(kernels::take_steps(ys.size()));
        TRY(require(all_above_zero(ys, false), "true values must be non-negative for 1 <= power < 2"));
    }
    if (2 <= p) {
        TRY(kernels::take_steps(ys.size()));
        TRY(require(all_above_zero(ys, true), "true values must be positive for power >= 2"));
    }
    // One unit deviance per pair, averaged over an exactly rounded sum.
    ValueVec deviances;
    deviances.reserve(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i)
        deviances.push_back(py_float(TRY(unit_deviance(ys[i].float_value(), mus[i].float_value(), p))));
    TRY(kernels::take_steps(9 * ys.size() + 1));  // at most nine operations per pair, one division
    double mean = TRY(to_f64(TRY(py_fsum(new_list(deviances))))) / double(ys.size());
    // Finite deviances whose sum passes the floats while their mean need not: summed at 2^-64.
    bool finite_terms = true;
    for (const PyValue& d : deviances) finite_terms = finite_terms && std::isfinite(d.float_value());
    if (finite_terms && !std::isfinite(mean)) {
        ValueVec scaled;
        for (const PyValue& d : deviances) scaled.push_back(py_float(std::ldexp(d.float_value(), -64)));
        mean = std::ldexp(TRY(to_f64(TRY(py_fsum(new_list(std::move(scaled)))))) / double(ys.size()), 64);
    }
    // The deviance scales with the values (degree 2 - power): one no normal float holds is refused.
    bool any_gap = false;
    for (std::size_t i = 0; i < ys.size(); ++i) any_gap = any_gap || ys[i].float_value() != mus[i].float_value();
    if (any_gap && kernels::leaves_floats(py_float(mean == 0.0 ? DBL_MIN / 2 : mean)))
        return outside_range(kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}}));
    return tidy_result(named_results({{"deviance", py_float(mean)}}));
}

}  // namespace dsml
