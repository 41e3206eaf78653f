#include "dsml/kernels/activations.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/log_form.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

PyResult maximum(const PyValue& values) { return py_min_max(std::span<const PyValue>(&values, 1), true); }

// exp(v - m) for every item, in order.
Result<ValueVec> shifted_exps(const PyValue& values, const PyValue& m) {
    ValueVec e;
    for (const PyValue& v : TRY(iterate(values))) e.push_back(TRY(math_function("exp", TRY(py_sub(v, m)))));
    return e;
}

}  // namespace

PyResult stable_softmax(const PyValue& values) {
    const PyValue m = TRY(maximum(values));
    ValueVec e = TRY(shifted_exps(values, m));
    const PyValue s = TRY(py_fsum(new_list(e)));
    for (PyValue& x : e) x = TRY(py_truediv(x, s));
    return new_list(std::move(e));
}

Result<std::pair<PyValue, PyValue>> shifted_log_sum(const PyValue& values) {
    PyValue m = TRY(maximum(values));
    // log1p of the others' sum, the first maximum's own exp(0) = 1 left out: log(1 + s) of a
    // rounded 1 + s would lose every digit of a small s.
    ValueVec e = TRY(shifted_exps(values, m));
    const auto first_max = std::find_if(e.begin(), e.end(), [](const PyValue& x) { return x.float_value() == 1.0; });
    if (first_max != e.end()) e.erase(first_max);
    const PyValue s = TRY(py_fsum(new_list(std::move(e))));
    return std::pair{std::move(m), TRY(math_function("log1p", s))};
}

void log_sum_at(mpfr_ptr out, const std::vector<double>& z, double m) {
    mpfr_t t;
    mpfr_init2(t, mpfr_get_prec(out));
    mpfr_set_zero(out, 1);
    for (double v : z) {
        mpfr_set_d(t, v, MPFR_RNDN);
        mpfr_sub_d(t, t, m, MPFR_RNDN);
        mpfr_exp(t, t, MPFR_RNDN);
        mpfr_add(out, out, t, MPFR_RNDN);
    }
    mpfr_log(out, out, MPFR_RNDN);
    mpfr_clear(t);
}

namespace {

// m + log(sum_j exp(z_j - m)) - z_k (no z_k for k past the end), from the exact logits at rising
// precision until its digits are proved.
kernels::Refined refined_log_sum(const std::vector<double>& z, double m, std::size_t k) {
    kernels::release_mpfr_caches_at_thread_exit();
    return kernels::refine([&](kernels::Working& w) {
        // Each z - m and exp of it within 2^-p relatively, so each term e within (|z - m| + 1)
        // e 2^-p <= (1 + e) 2^-p; the sum s >= 1 within (2n + 1) s 2^-p, its log within
        // (2n + 1 + |L|) 2^-p, and m - z_k + L within another (|m| + |z_k| + |L|) 2^-p.
        mpfr_t t, s;
        mpfr_inits2(w.precision(), t, s, static_cast<mpfr_ptr>(nullptr));
        log_sum_at(s, z, m);
        mpfr_set_d(t, m, MPFR_RNDN);
        if (k < z.size()) mpfr_sub_d(t, t, z[k], MPFR_RNDN);
        mpfr_add(w.value(), t, s, MPFR_RNDN);
        mpfr_abs(s, s, MPFR_RNDU);
        mpfr_mul_2ui(s, s, 1, MPFR_RNDU);
        // 2 (|m| + |z_k|) term by term: near the largest float their float sum would overflow.
        for (int twice = 0; twice < 2; ++twice) {
            mpfr_add_d(s, s, std::fabs(m), MPFR_RNDU);
            if (k < z.size()) mpfr_add_d(s, s, std::fabs(z[k]), MPFR_RNDU);
        }
        mpfr_add_d(s, s, 2.0 * double(z.size()) + 2.0, MPFR_RNDU);
        w.set_size(s);
        mpfr_clears(t, s, static_cast<mpfr_ptr>(nullptr));
    });
}

// The error of a float L = log1p(sum of the others' exp(z_j - m)): each z_j - m rounds once, so
// its exponential is within (|z_j - m| + 2) 2^-53 of itself, and the log within that plus a
// unit of L; margin included. A gap past 746 leaves an exponential below 2^-1076 whose error,
// even times the gap, is nothing beside a unit of L.
double log_sum_error(const std::vector<double>& z, double m, double L) {
    double spread = 0.0;
    for (double v : z)
        if (m - v < 746.0) spread = std::max(spread, m - v);
    return (spread + 4.0 + std::fabs(L)) * 0x1p-51;
}

}  // namespace

double shifted_log_sum_error(const std::vector<double>& z, double m, double L) { return log_sum_error(z, m, L); }

FloatBound log_softmax_bound(std::vector<double> z, double m, double L, std::string_view name) {
    // z_i - m <= 0 and -L <= 0 have one sign: each rounding a unit of the entry, and L's error.
    const double error = log_sum_error(z, m, L);
    return FloatBound{0x1p-52, error, [z = std::move(z), m, name](std::size_t i) -> Result<double> {
                          const kernels::Refined r = refined_log_sum(z, m, i);
                          if (r.proof == kernels::Proof::Nothing) return outside_range(name);
                          return -r.value;
                      }};
}

PyResult log_sum_exp(const PyValue& values, std::string_view name) {
    const auto [m, L] = TRY(shifted_log_sum(values));
    const PyValue r = TRY(py_add(m, L));
    // m is exact and L = log1p(s) >= 0 within a few units of its last place and of 2^-53, so
    // the sum keeps a float's digits unless a negative m cancels most of L, as for logits that
    // are log-probabilities (past three bits lost), or a 12-digit midpoint lies within its
    // error: there it is refined from the exact logits.
    const double rv = r.float_value(), Lv = L.float_value(), mv = m.float_value();
    if (!std::isfinite(rv)) return r;
    std::vector<double> z;
    for (const PyValue& v : TRY(iterate(values))) z.push_back(v.float_value());
    const bool cancels = mv < 0.0 && 8.0 * std::fabs(rv) < Lv - mv;
    if (!cancels && !near_twelve_digit_tie(rv, log_sum_error(z, mv, Lv) + std::ldexp(std::fabs(rv), -52))) return r;
    // A difference, an exponential and an addition per logit, then a logarithm and an addition.
    TRY(kernels::take_steps(3 * z.size() + 2));
    const kernels::Refined refined = refined_log_sum(z, mv, z.size());
    if (refined.proof == kernels::Proof::Nothing) return outside_range(name);
    return py_float(refined.value);
}

PyResult negative_log_softmax(const PyValue& values, std::size_t k, std::string_view name) {
    const auto [m, L] = TRY(shifted_log_sum(values));
    // L - (z_k - m): both terms >= 0, no cancellation; refined where a 12-digit midpoint lies
    // within its error.
    const PyValue r = TRY(py_sub(L, TRY(py_sub(values.list().items[k], m))));
    const double rv = r.float_value();
    if (!std::isfinite(rv) || rv == 0.0) return r;
    std::vector<double> z;
    for (const PyValue& x : values.list().items) z.push_back(x.float_value());
    const double mv = m.float_value();
    // Each part scaled before the sum: m - z_k and the loss may each be near the largest float.
    const double error = log_sum_error(z, mv, L.float_value()) + (mv - z[k]) * 0x1p-52 + rv * 0x1p-52;
    if (error <= std::ldexp(rv, -42) && !near_twelve_digit_tie(rv, error)) return r;
    TRY(kernels::take_steps(3 * z.size() + 2));
    const kernels::Refined refined = refined_log_sum(z, mv, k);
    if (refined.proof == kernels::Proof::Digits) return py_float(refined.value);
    if (refined.proof == kernels::Proof::BelowNormal) return py_float(0.0);
    return outside_range(name);
}

PyResult stable_log_softmax(const PyValue& values) {
    const auto [m, ls] = TRY(shifted_log_sum(values));
    ValueVec out;
    for (const PyValue& v : TRY(iterate(values))) out.push_back(TRY(py_sub(TRY(py_sub(v, m)), ls)));
    return new_list(std::move(out));
}

PyResult stable_sigmoid(const PyValue& z) {
    if (TRY(py_le(py_int(0), z))) {
        const PyValue e = TRY(math_function("exp", TRY(py_neg(z))));
        return py_truediv(py_float(1.0), TRY(py_add(py_float(1.0), e)));
    }
    // NaN lands here as well and stays NaN.
    const PyValue e = TRY(math_function("exp", z));
    return py_truediv(e, TRY(py_add(py_float(1.0), e)));
}

PyResult stable_log_sigmoid(const PyValue& z) {
    if (TRY(py_le(py_int(0), z))) return py_neg(TRY(math_function("log1p", TRY(math_function("exp", TRY(py_neg(z)))))));
    return py_sub(z, TRY(math_function("log1p", TRY(math_function("exp", z)))));
}

PyResult sigmoid_residual(const PyValue& z, const PyValue& y) {
    if (TRY(py_lt(y, py_float(0.5)))) return py_sub(TRY(stable_sigmoid(z)), y);
    return py_sub(TRY(py_sub(py_int(1), y)), TRY(stable_sigmoid(TRY(py_neg(z)))));
}

PyResult activation_derivative(const PyValue& activation, const PyValue& z, const PyValue& /*a*/) {
    if (value_eq(activation, new_str("relu"))) return py_float(TRY(py_lt(py_int(0), z)) ? 1.0 : 0.0);
    // From z, not as 1 - a^2 or a (1 - a): a saturated a rounds to 1 and the difference to 0.
    // tanh' = 4 e / (1 + e)^2 with e = exp(-2|z|); sigma' = e / (1 + e)^2 with e = exp(-|z|).
    const bool tanh = value_eq(activation, new_str("tanh"));
    PyValue t = TRY(py_neg(TRY(py_abs(z))));
    if (tanh) t = TRY(py_mul(py_int(2), t));
    const PyValue e = TRY(math_function("exp", t));
    const PyValue share = TRY(py_truediv(e, TRY(py_pow(TRY(py_add(py_int(1), e)), py_int(2)))));
    return tanh ? py_mul(py_int(4), share) : share;
}

PyResult activation_at(const PyValue& activation, const PyValue& z, double low) {
    const bool relu = value_eq(activation, new_str("relu"));
    PyValue h;
    if (relu) h = TRY(py_lt(py_int(0), z)) ? z : py_float(0.0);
    else if (value_eq(activation, new_str("tanh"))) h = TRY(math_function("tanh", z));
    else h = TRY(stable_sigmoid(z));
    if (low == 0.0 || relu) return h;
    const double d = TRY(activation_derivative(activation, z, h)).float_value();
    return py_float(h.float_value() + d * low);
}

PyResult logistic_loss_term(const PyValue& z, const PyValue& y) {
    // max(z, 0) - z y as z (1 - y) or -z y, a product of two non-negative factors: z - z y of a
    // rounded z y keeps few digits where y is near 1.
    const bool positive = TRY(py_le(py_int(0), z));
    const PyValue hinge = positive ? TRY(py_mul(z, TRY(py_sub(py_int(1), y)))) : TRY(py_neg(TRY(py_mul(z, y))));
    const PyValue e = TRY(math_function("exp", TRY(py_neg(TRY(py_abs(z))))));
    return py_add(hinge, TRY(math_function("log1p", e)));
}

}  // namespace dsml
