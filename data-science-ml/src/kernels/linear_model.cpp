/*
 * Computes the mean squared error of a linear model and its gradient in exact rational arithmetic.
 * X is held as whole numbers times one shared power of two, and fractions are brought over a
 * common denominator before each sum, so the inner loops are plain integer multiply-adds.
 * linear_mse_gradient converts the inputs, derives loss and gradients from one set of residuals
 * and wraps them as Fractions. The shape checks stand apart in check_linear_model: the other
 * functions index w by X's columns and y by its rows without testing lengths, so they rely on
 * matching shapes.
 */
#include "dsml/kernels/linear_model.h"

#include <cmath>
#include <cstdint>

#include "kernels/list_ops.h"
#include "kernels/scaled_rows.h"

#include "dsml/checks.h"
#include "kernels/step_budget.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::item;

Result<LinearModelInputs> check_linear_model(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b) {
    PyValue Xc = TRY(check_matrix("X", X, 1, 1));
    PyValue yc = TRY(check_vector("y", y, 1));
    PyValue wc = TRY(check_vector("w", w, 1));
    TRY(require(value_eq(TRY(py_len(yc)), TRY(py_len(Xc))), "y needs one value per row of X"));
    TRY(require(value_eq(TRY(py_len(wc)), TRY(py_len(TRY(item(Xc, 0))))), "w needs one weight per column of X"));
    TRY(check_finite("b", new_tuple({b})));
    return LinearModelInputs{Xc, yc, wc};
}

namespace {

// A float becomes the exact ratio of its binary value, with no rounding; it has to be finite,
// since infinities and NaN have no ratio.
mpq_class exact_of(const PyValue& x) {
    if (x.is(Kind::Float)) return float_as_ratio(x.float_value()).value();
    if (x.is(Kind::Fraction)) return x.frac();
    if (x.is(Kind::BigInt)) return mpq_class(x.big());
    return mpq_class(static_cast<long>(x.int_value()));
}

// The numerators of values over their least common denominator.
mpz_class common_denominator(const std::vector<mpq_class>& values, std::vector<mpz_class>& numerators) {
    // For 1/2 and 2/3 the denominator is 6 and the numerators are 3 and 4. Starting from 1 makes
    // an empty list give 1.
    mpz_class d = 1;
    for (const mpq_class& v : values) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), v.get_den_mpz_t());
    numerators.clear();
    numerators.reserve(values.size());
    for (const mpq_class& v : values) numerators.push_back(v.get_num() * (d / v.get_den()));
    return d;
}

// s 2^e / d, canonical.
mpq_class scaled(const mpz_class& s, long e, const mpz_class& d) {
    // With s = 3, e = -2, d = 5 this is 3/20. Numerator and denominator are written directly, so
    // the value must be canonicalized before GMP compares or adds it.
    mpq_class q;
    if (e >= 0) {
        mpz_mul_2exp(q.get_num_mpz_t(), s.get_mpz_t(), static_cast<mp_bitcnt_t>(e));
        q.get_den() = d;
    } else {
        q.get_num() = s;
        mpz_mul_2exp(q.get_den_mpz_t(), d.get_mpz_t(), static_cast<mp_bitcnt_t>(-e));
    }
    q.canonicalize();
    return q;
}

}  // namespace

Result<ExactLinearModel> exact_linear_model(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b) {
    ExactLinearModel m;
    kernels::ScaledRows scaled = kernels::scaled_rows(X);
    m.X = std::move(scaled.M);
    m.x_exponent = scaled.shift;
    m.rows = m.X.size();
    m.cols = m.rows ? m.X[0].size() : 0;
    for (const PyValue& v : y.list().items) m.y.push_back(exact_of(v));
    for (const PyValue& v : w.list().items) m.w.push_back(exact_of(v));
    m.b = exact_of(TRY(to_fraction(b)));
    return m;
}

// Each residual is prediction minus target. With w = (1/2, 1/3) the numerators are (3, 2) over 6;
// a stored row (4, 5) with exponent -1 gives s = 22, so the dot product is 22 / (2 * 6) = 11/6.
std::vector<mpq_class> exact_residuals(const ExactLinearModel& m, const std::vector<mpq_class>& w, const mpq_class& b) {
    std::vector<mpz_class> a;
    const mpz_class d = common_denominator(w, a);
    std::vector<mpq_class> r;
    r.reserve(m.rows);
    mpz_class s;
    for (std::size_t i = 0; i < m.rows; ++i) {
        s = 0;
        for (std::size_t j = 0; j < m.cols; ++j) mpz_addmul(s.get_mpz_t(), m.X[i][j].get_mpz_t(), a[j].get_mpz_t());
        r.push_back(scaled(s, m.x_exponent, d) + b - m.y[i]);
    }
    return r;
}

mpq_class mean_square(const std::vector<mpq_class>& residuals) {
    std::vector<mpz_class> num;
    const mpz_class d = common_denominator(residuals, num);
    mpz_class s = 0;
    for (const mpz_class& x : num) mpz_addmul(s.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
    // Residuals 1/2 and -1/3 become 3 and -2 over 6, giving 13 / (36 * 2) = 13/72. The count is
    // part of the denominator, so at least one residual is needed.
    mpq_class q(s, d * d * static_cast<unsigned long>(residuals.size()));
    q.canonicalize();
    return q;
}

Result<ExactMseGradient> exact_mse_gradient(const ExactLinearModel& m) {
    // What the runtime would count: per row d products, d additions of the sum, + b, - y;
    // the loss n products, n additions, a division; per weight n products, n additions, *2, /n;
    // the bias n additions, *2, /n.
    const std::uint64_t n = m.rows, d = m.cols;
    // Charged before the arithmetic, so a refused budget returns early. Two rows and one column
    // cost 8 + 5 + 6 + 4 = 23 steps.
    TRY(kernels::take_steps(n * (2 * d + 2) + (2 * n + 1) + d * (2 * n + 2) + (n + 2)));
    ExactMseGradient g;
    const std::vector<mpq_class> r = exact_residuals(m, m.w, m.b);
    g.loss = mean_square(r);
    std::vector<mpz_class> rn;
    const mpz_class rd = common_denominator(r, rn);
    // Both gradients are 2/n times a sum over the residuals, so n joins the residuals' denominator
    // once here.
    const mpz_class scale = rd * static_cast<unsigned long>(n);
    mpz_class s;
    for (std::size_t j = 0; j < m.cols; ++j) {
        s = 0;
        for (std::size_t i = 0; i < m.rows; ++i) mpz_addmul(s.get_mpz_t(), rn[i].get_mpz_t(), m.X[i][j].get_mpz_t());
        g.grad_w.push_back(scaled(2 * s, m.x_exponent, scale));
    }
    s = 0;
    for (const mpz_class& x : rn) s += x;
    // The bias acts as a feature of plain 1s, which carries no power of two, hence exponent 0.
    g.grad_b = scaled(2 * s, 0, scale);
    return g;
}

Result<MseGradient> linear_mse_gradient(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b) {
    const ExactMseGradient g = TRY(exact_mse_gradient(TRY(exact_linear_model(X, y, w, b))));
    ValueVec grad_w;
    for (const mpq_class& x : g.grad_w) grad_w.push_back(new_fraction(x));
    return MseGradient{new_fraction(g.loss), new_list(std::move(grad_w)), new_fraction(g.grad_b)};
}

}  // namespace dsml
