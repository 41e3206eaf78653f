// The softmax and sigmoid families without overflow, and the derivatives of the hidden
// activations. No exponential is ever taken of a positive value: the softmax pair shifts by
// the largest item, the sigmoid pair branches on the sign of its argument. Non-finite input is
// not refused here; the procedures check their inputs first.
#pragma once

#include <mpfr.h>

#include <string_view>
#include <utility>
#include <vector>

#include "dsml/tidy.h"
#include "qn/py/value.h"

namespace dsml {

// exp(v_i - m) / sum_j exp(v_j - m), m = max(values); an empty list fails in the maximum.
qn::PyResult stable_softmax(const qn::PyValue& values);
// (v_i - m) - log(sum_j exp(v_j - m)): the maximum subtracted first, the log second.
qn::PyResult stable_log_softmax(const qn::PyValue& values);
// The maximum m and log(sum_j exp(v_j - m)), the two parts of log-sum-exp.
qn::Result<std::pair<qn::PyValue, qn::PyValue>> shifted_log_sum(const qn::PyValue& values);
// m + log(sum_j exp(v_j - m)), refined from the exact logits where the two parts cancel (logits
// that are log-probabilities); the range refusal naming `name` where no precision settles it.
qn::PyResult log_sum_exp(const qn::PyValue& values, std::string_view name);
// -log softmax(values)_k = log sum_j exp(v_j) - v_k, values a checked list of floats: its float
// form where its error bound proves 12 digits, else refined from the exact logits; the range
// refusal naming `name` where no precision settles it.
qn::PyResult negative_log_softmax(const qn::PyValue& values, std::size_t k, std::string_view name);
// log sum_j exp(z_j - m) at out's precision p, m the largest z_j: each gap and its exponential
// within a unit, so each term within (1 + e) 2^-p (|g| e^-|g| <= 1); the sum s >= 1 within
// (2n + 1) s 2^-p, and its log within (2n + 1) 2^-p and a unit of itself.
void log_sum_at(mpfr_ptr out, const std::vector<double>& z, double m);
// The error bound of shifted_log_sum's float L for the logits z, m their maximum.
double shifted_log_sum_error(const std::vector<double>& z, double m, double L);
// The bound of the log-softmax's floats (z_i - m) - L, L shifted_log_sum's float, entry by entry;
// its evaluator refines an entry from the exact logits, refusing the range naming `name` where
// no precision settles it.
FloatBound log_softmax_bound(std::vector<double> z, double m, double L, std::string_view name);
// 1 / (1 + exp(-z)).
qn::PyResult stable_sigmoid(const qn::PyValue& z);
// log(1 / (1 + exp(-z))).
qn::PyResult stable_log_sigmoid(const qn::PyValue& z);
// sigma(z) - y for a float target y, from y = 1/2 up as (1 - y) - sigma(-z), where 1 - y is
// exact, so a sigmoid rounded near 1 takes no digits of the difference with it.
qn::PyResult sigmoid_residual(const qn::PyValue& z, const qn::PyValue& y);
// phi'(z) of "relu" (0.0 at z = 0), "tanh" and, for any other name, the sigmoid, where a = phi(z);
// the smooth ones are taken from z, so they keep their digits where a saturates.
qn::PyResult activation_derivative(const qn::PyValue& activation, const qn::PyValue& z, const qn::PyValue& a);
// phi at the exact argument z + low, z its float and low the rest ("relu", "tanh", any other name
// the sigmoid): phi(z) moves by about |z| units of its last place when z moves by one, and the
// first-order term phi'(z) low restores them (the next, of order low^2, is far below the last place).
qn::PyResult activation_at(const qn::PyValue& activation, const qn::PyValue& z, double low);
// max(z, 0) - z y + log1p(exp(-|z|)): the binary cross-entropy of the logit z against y.
qn::PyResult logistic_loss_term(const qn::PyValue& z, const qn::PyValue& y);

}  // namespace dsml
