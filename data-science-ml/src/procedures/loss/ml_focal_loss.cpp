#include <mpfr.h>

#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
#include "kernels/list_ops.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;
using kernels::zip_pairs;

namespace {

// The mean focal loss at a working precision from the exact logits: per entry, with s z the
// logit signed by its label, -alpha_t sigma(-s z)^gamma log sigma(s z), each factor within a few
// roundings of 2^-p and the power gamma of them more.
// One entry at a working precision, with s z the logit signed by its label: the loss term
// -alpha_t sigma(-s z)^gamma log sigma(s z), or (gradient) its derivative in z,
// s alpha_t sigma(-s z)^gamma (gamma sigma(s z) log sigma(s z) - sigma(-s z)), whose two parts
// have one sign. Each factor is within a few roundings of 2^-p and the power gamma of them more.
void focal_entry_at(mpfr_ptr out, double label, double logit, double gamma, double alpha, bool gradient) {
    const bool positive = label == 1.0;
    mpfr_t sz, e, q, p, log_p, factor, exponent;
    mpfr_inits2(mpfr_get_prec(out), sz, e, q, p, log_p, factor, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(exponent, 64);
    mpfr_set_d(exponent, gamma, MPFR_RNDN);
    mpfr_set_d(sz, positive ? logit : -logit, MPFR_RNDN);
    // exp(-|sz|): log sigma(sz) = min(sz, 0) - log1p(e), sigma(-sz) = e / (1 + e) or 1 / (1 + e).
    mpfr_abs(e, sz, MPFR_RNDN);
    mpfr_neg(e, e, MPFR_RNDN);
    mpfr_exp(e, e, MPFR_RNDN);
    mpfr_log1p(log_p, e, MPFR_RNDN);
    if (mpfr_sgn(sz) < 0) mpfr_sub(log_p, log_p, sz, MPFR_RNDN);
    mpfr_add_ui(q, e, 1, MPFR_RNDN);
    if (mpfr_sgn(sz) >= 0) {
        mpfr_ui_div(p, 1, q, MPFR_RNDN);
        mpfr_div(q, e, q, MPFR_RNDN);
    } else {
        mpfr_div(p, e, q, MPFR_RNDN);
        mpfr_ui_div(q, 1, q, MPFR_RNDN);
    }
    mpfr_set_d(factor, alpha, MPFR_RNDN);
    if (!positive) mpfr_ui_sub(factor, 1, factor, MPFR_RNDN);
    if (gradient) {
        // -log_p is log sigma(sz): gamma p log p - q = -(gamma p (-log p) + q)
        mpfr_mul(p, p, log_p, MPFR_RNDN);
        mpfr_mul_d(p, p, gamma, MPFR_RNDN);
        mpfr_add(p, p, q, MPFR_RNDN);
        mpfr_pow(q, q, exponent, MPFR_RNDN);
        mpfr_mul(out, q, p, MPFR_RNDN);
        mpfr_mul(out, out, factor, MPFR_RNDN);
        if (positive) mpfr_neg(out, out, MPFR_RNDN);
    } else {
        mpfr_pow(q, q, exponent, MPFR_RNDN);
        mpfr_mul(q, q, factor, MPFR_RNDN);
        mpfr_mul(out, q, log_p, MPFR_RNDN);  // -log sigma(sz) >= 0 times the rest: the term
    }
    mpfr_clears(sz, e, q, p, log_p, factor, exponent, static_cast<mpfr_ptr>(nullptr));
}

// The mean focal loss at a working precision from the exact logits.
void focal_terms_at(kernels::Working& w, const std::vector<double>& labels, const std::vector<double>& logits, double gamma,
                    double alpha) {
    mpfr_t term;
    mpfr_init2(term, w.precision());
    for (std::size_t i = 0; i < labels.size() && i < logits.size(); ++i) {
        focal_entry_at(term, labels[i], logits[i], gamma, alpha, false);
        w.add_size(term);
        mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
    }
    kernels::divide_by(w, static_cast<unsigned long>(labels.size()));
    w.slack = double(labels.size()) + 16.0 + 4.0 * gamma;
    mpfr_clear(term);
}

}  // namespace

PyResult ml_focal_loss(PyValue y, PyValue z, PyValue gamma, PyValue alpha) {
    const PyValue yl = TRY(check_binary_labels("y", y, 1));
    const PyValue zl = TRY(check_vector("z", z, 1));
    TRY(check_same_length(yl, zl, "y", "z"));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(check_finite("alpha", new_tuple({alpha})));
    TRY(require(TRY(py_le(py_int(0), gamma)), "gamma must be >= 0"));
    const bool alpha_ok = TRY(py_le(py_int(0), alpha)) && TRY(py_le(alpha, py_int(1)));
    TRY(require(alpha_ok, "alpha must lie between 0 and 1"));
    const PyValue n = TRY(py_len(yl));
    ValueVec losses;
    ValueVec grads;
    for (const PyValue& yz : TRY(zip_pairs(yl, zl))) {
        const bool positive = value_eq(first_of(yz), py_int(1));
        const PyValue s = py_int(positive ? 1 : -1);
        const PyValue sz = TRY(py_mul(s, second_of(yz)));
        // p_t, log p_t and q = 1 - p_t each from a sigmoid kernel: no cancellation.
        const PyValue log_pt = TRY(stable_log_sigmoid(sz));
        const PyValue pt = TRY(stable_sigmoid(sz));
        const PyValue q = TRY(stable_sigmoid(TRY(py_mul(TRY(py_neg(s)), second_of(yz)))));
        const PyValue alpha_t = positive ? alpha : TRY(py_sub(py_int(1), alpha));
        const PyValue w = TRY(py_pow(q, gamma));
        losses.push_back(TRY(py_mul(TRY(py_mul(TRY(py_neg(alpha_t)), w)), log_pt)));
        // alpha_t q^gamma (gamma p_t log p_t - q) with the label's sign: no q^(gamma - 1).
        const PyValue inner = TRY(py_sub(TRY(py_mul(TRY(py_mul(gamma, pt)), log_pt)), q));
        const PyValue term = TRY(py_mul(TRY(py_mul(TRY(py_mul(s, alpha_t)), w)), inner));
        grads.push_back(TRY(py_truediv(term, n)));
    }
    const PyValue loss = TRY(py_truediv(TRY(py_fsum(new_list(std::move(losses)))), n));
    // Each term, a product of non-negative factors, within (3 gamma + 12) 2^-53 of itself: the
    // sigmoid and its log a few roundings each, q^gamma gamma times q's error and its own, the
    // factor and the products one each. Where that holds a 12-digit midpoint the mean is refined.
    const double g = TRY(to_f64(gamma)), a = TRY(to_f64(alpha));
    std::vector<double> labels, logits;
    for (const PyValue& v : yl.list().items) labels.push_back(TRY(to_f64(v)));
    for (const PyValue& v : zl.list().items) logits.push_back(TRY(to_f64(v)));
    const FloatBound loss_bound{(g + 8.0) * 0x1p-50, 0.0, [&](std::size_t) -> Result<double> {
                                    const kernels::Refined r = kernels::refine(
                                        [&](kernels::Working& w) { focal_terms_at(w, labels, logits, g, a); });
                                    if (r.proof != kernels::Proof::Digits) return outside_range("z");
                                    return r.value;
                                }};
    // A gradient entry, a product of factors of one sign, within (3 gamma + 16) 2^-53 of itself
    // as the loss term is (and the quotient by n); near a midpoint it is refined from its logit.
    const FloatBound gradient_bound{(g + 8.0) * 0x1p-50, 0.0, [&](std::size_t i) -> Result<double> {
                                        const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
                                            focal_entry_at(w.value(), labels[i], logits[i], g, a, true);
                                            w.add_size(w.value());
                                            kernels::divide_by(w, static_cast<unsigned long>(labels.size()));
                                            w.slack = 24.0 + 4.0 * g;
                                        });
                                        if (r.proof == kernels::Proof::Nothing) return outside_range("z");
                                        return r.value;
                                    }};
    return tidy_bounded(named_results({{"loss", loss}, {"gradient", new_list(std::move(grads))}}),
                        {{"loss", loss_bound}, {"gradient", gradient_bound}});
}

}  // namespace dsml
