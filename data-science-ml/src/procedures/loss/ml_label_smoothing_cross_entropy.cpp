#include <mpfr.h>

#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/class_index.h"
#include "kernels/list_ops.h"
#include "kernels/refine.h"
#include "kernels/soft_residual.h"
#include "kernels/step_budget.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::length;
using kernels::second_of;
using kernels::zip_pairs;

namespace {

// The loss at a working precision from the exact logits and targets: log sum_j exp(z_j - m) plus
// sum_j q_j (m - z_j) (the targets sum to 1), every part >= 0: the log within (2n + 1) 2^-p and a
// unit (log_sum_at), each other term within two units, the sum n + 1 roundings.
void smoothed_loss_at(kernels::Working& w, const std::vector<double>& z, double m, const std::vector<mpq_class>& q) {
    log_sum_at(w.value(), z, m);
    mpfr_t t;
    mpfr_init2(t, w.precision());
    w.add_size(w.value());
    for (std::size_t j = 0; j < z.size() && j < q.size(); ++j) {
        if (sgn(q[j]) == 0) continue;
        mpfr_set_d(t, m, MPFR_RNDN);
        mpfr_sub_d(t, t, z[j], MPFR_RNDN);
        mpfr_mul_q(t, t, q[j].get_mpq_t(), MPFR_RNDN);
        w.add_size(t);
        mpfr_add(w.value(), w.value(), t, MPFR_RNDN);
    }
    mpfr_set_d(t, 2.0 * double(z.size()) + 1.0, MPFR_RNDU);
    w.add_size(t);
    w.slack = double(z.size()) + 4.0;
    mpfr_clear(t);
}

}  // namespace

PyResult ml_label_smoothing_cross_entropy(PyValue z, PyValue y, PyValue epsilon) {
    const PyValue zl = TRY(check_vector("z", z, 2));
    const std::int64_t K = TRY(length(zl));
    TRY(kernels::check_class_index(y, K));
    TRY(check_finite("epsilon", new_tuple({epsilon})));
    const bool in_range = TRY(py_le(py_int(0), epsilon)) && TRY(py_lt(epsilon, py_int(1)));
    TRY(require(in_range, "epsilon must lie in [0, 1)"));
    const std::int64_t true_class = TRY(to_i64(y));
    // The log-softmax (z_j - m) - L from its two parts, which the loss's bound uses.
    const auto [m, L] = TRY(shifted_log_sum(zl));
    ValueVec log_softmax;
    for (const PyValue& v : zl.list().items) log_softmax.push_back(TRY(py_sub(TRY(py_sub(v, m)), L)));
    const PyValue lsm = new_list(std::move(log_softmax));
    // q_j = epsilon / K, plus 1 - epsilon at the true class.
    const PyValue share = TRY(py_truediv(epsilon, py_int(K)));
    const PyValue rest = TRY(py_sub(py_int(1), epsilon));
    ValueVec q;
    for (std::int64_t j = 0; j < K; ++j) q.push_back(TRY(py_add(share, j == true_class ? rest : py_float(0.0))));
    const PyValue target = new_list(std::move(q));
    // p_j - q_j from the unrounded softmax and the exact q_j: q rounded to floats drops an
    // epsilon below its last digit, and a rounded p_j the digits of a small difference.
    std::vector<double> logits;
    for (const PyValue& zj : zl.list().items) logits.push_back(TRY(to_f64(zj)));
    const mpq_class eps(TRY(to_f64(epsilon))), exact_share = eps / K;
    std::vector<mpq_class> exact_target(std::size_t(K), exact_share);
    exact_target[std::size_t(true_class)] += 1 - eps;
    TRY(kernels::take_steps(2 * std::uint64_t(K)));  // a comparison and a difference per entry
    ValueVec differences;
    for (double d : kernels::softmax_minus_targets(logits, exact_target)) differences.push_back(py_float(d));
    const PyValue gradient = new_list(std::move(differences));
    ValueVec terms;
    bool halved = false;
    for (const PyValue& ql : TRY(zip_pairs(target, lsm))) {
        const PyValue& lp = second_of(ql);
        if (std::isfinite(lp.float_value())) {
            terms.push_back(TRY(py_mul(first_of(ql), lp)));
        } else {
            // A logit more than the float range below another: its log-probability has no float,
            // but its share of the loss may; every term is taken at half its size.
            halved = true;
            break;
        }
    }
    if (halved) {
        const double half_m = m.float_value() / 2, half_L = L.float_value() / 2;
        terms.clear();
        for (std::int64_t j = 0; j < K; ++j) {
            const double qj = target.list().items[std::size_t(j)].float_value();
            const double zj = zl.list().items[std::size_t(j)].float_value();
            terms.push_back(py_float(qj == 0.0 ? 0.0 : qj * ((zj / 2 - half_m) - half_L)));
        }
    }
    PyValue loss = TRY(py_neg(TRY(py_fsum(new_list(std::move(terms))))));
    if (halved) {
        const double whole = 2 * loss.float_value();
        if (!std::isfinite(whole)) return outside_range("z");
        loss = py_float(whole);
    }
    // Each term q_j ((z_j - m) - L), of one sign, within 6 units of itself and q_j times L's
    // error (the q_j sum to 1 within a few units); the sum a unit more. Near a midpoint the loss
    // is refined from the exact logits and targets.
    const double mf = m.float_value();
    const FloatBound loss_bound{0x1p-50, 1.01 * shifted_log_sum_error(logits, mf, L.float_value()),
                                [&](std::size_t) -> Result<double> {
                                    const kernels::Refined r = kernels::refine(
                                        [&](kernels::Working& w) { smoothed_loss_at(w, logits, mf, exact_target); });
                                    if (r.proof != kernels::Proof::Digits) return outside_range("z");
                                    return r.value;
                                }};
    return tidy_bounded(named_results({{"loss", loss}, {"gradient", gradient}}),
                        {{"loss", loss_bound}, {"gradient", proved_floats()}});
}

}  // namespace dsml
