#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The exponentials e_j = exp((z_j - m) / T), their sum S and L = log S at a working precision p:
// each gap taken 64 bits finer, so each e_j within 2^-p (1 + |d_j| 2^-62) of itself.
struct SoftmaxAt {
    SoftmaxAt(const std::vector<double>& z, double m, double T, mpfr_prec_t bits) : e(z.size()) {
        mpfr_inits2(bits, S, L, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(gap, bits + 64);
        mpfr_set_zero(S, 1);
        for (std::size_t j = 0; j < z.size(); ++j) {
            mpfr_init2(&e[j], bits);
            mpfr_set_d(gap, z[j], MPFR_RNDN);
            mpfr_sub_d(gap, gap, m, MPFR_RNDN);
            mpfr_div_d(gap, gap, T, MPFR_RNDN);
            mpfr_exp(&e[j], gap, MPFR_RNDN);
            mpfr_add(S, S, &e[j], MPFR_RNDN);
            // A gap past 2^20 leaves an e_j so small that its error is nothing beside S >= 1.
            if (const double g = -mpfr_get_d(gap, MPFR_RNDU); g < 0x1p20) spread = std::max(spread, g);
        }
        mpfr_log(L, S, MPFR_RNDN);
    }
    SoftmaxAt(const SoftmaxAt&) = delete;
    SoftmaxAt& operator=(const SoftmaxAt&) = delete;
    ~SoftmaxAt() {
        for (__mpfr_struct& x : e) mpfr_clear(&x);
        mpfr_clears(S, L, gap, static_cast<mpfr_ptr>(nullptr));
    }
    // The slack of a probability or of the entropy: the n roundings of the sum and a few more.
    double slack() const { return 2.0 * double(e.size()) + 17.0 + spread * 0x1p-60; }

    std::vector<__mpfr_struct> e;
    mpfr_t S, L, gap;
    double spread = 0.0;  // the largest |d_j|
};

}  // namespace

PyResult ml_softmax_temperature(PyValue z, PyValue T) {
    const PyValue zs = TRY(check_vector("z", z, 2));
    TRY(check_finite("T", new_tuple({T})));
    TRY(require(TRY(py_lt(py_int(0), T)), "the temperature T must be positive"));
    // (v - max) / T, the shift before the division: v / T alone overflows at a tiny T even
    // where every probability has a float. A gap past the float range is -inf, whose
    // exponential is 0.
    const PyValue args[] = {zs};
    const PyValue m = TRY(py_min_max(args, true));
    ValueVec gaps;
    for (const PyValue& v : TRY(iterate(zs))) gaps.push_back(TRY(py_truediv(TRY(py_sub(v, m)), T)));
    const PyValue d = new_list(std::move(gaps));
    const PyValue probabilities = TRY(stable_softmax(d));
    // -log p_i = L - d_i, both terms >= 0, so every term of the entropy is >= 0 and no
    // log of a probability rounded near 1 enters. A probability that underflowed to 0 adds
    // nothing.
    const PyValue L = TRY(shifted_log_sum(d)).second;
    ValueVec terms;
    for (std::size_t i = 0; i < d.list().items.size(); ++i) {
        const PyValue& p = probabilities.list().items[i];
        if (TRY(py_lt(py_int(0), p)))
            terms.push_back(TRY(py_mul(p, TRY(py_sub(L, d.list().items[i])))));
    }
    PyValue entropy = TRY(py_fsum(new_list(std::move(terms))));

    // The float forms' bounds: each gap rounds twice, so exp of it is within (|d_i| + 2) 2^-52
    // of itself, a probability within (|d_i| + D + 4) 2^-51 with D the largest |d_j|, and L
    // within (D + 4 + L) 2^-51; margin included. Where a bound holds a 12-digit midpoint, the
    // value is refined from the exact logits.
    std::vector<double> zf, gap, p;
    for (const PyValue& v : zs.list().items) zf.push_back(v.float_value());
    for (const PyValue& v : d.list().items) gap.push_back(v.float_value());
    for (const PyValue& v : probabilities.list().items) p.push_back(v.float_value());
    const double mf = m.float_value(), Tf = TRY(to_f64(T)), Lf = L.float_value();
    // D over the probabilities that have a float: the others add below 2^-1074 to a sum >= 1.
    double D = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k)
        if (p[k] != 0.0) D = std::max(D, std::fabs(gap[k]));
    ValueVec shown;
    for (std::size_t k = 0; k < p.size(); ++k) {
        double pk = p[k];
        if (pk != 0.0) {
            const kernels::Refined r = kernels::proven_or_refined(
                pk, pk * (std::fabs(gap[k]) + D + 4.0) * 0x1p-51, [&](kernels::Working& w) {
                    const SoftmaxAt at(zf, mf, Tf, w.precision());
                    mpfr_div(w.value(), &at.e[k], at.S, MPFR_RNDN);
                    w.set_size(w.value());
                    w.slack = at.slack();
                });
            if (r.proof == kernels::Proof::Digits) pk = r.value;
        }
        shown.push_back(py_float(pk));
    }
    const double H = entropy.float_value(), L_error = (D + 4.0 + Lf) * 0x1p-51;
    double H_error = std::ldexp(H, -52);
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0.0) continue;
        const double t = p[k] * (Lf - gap[k]);
        H_error += t * ((std::fabs(gap[k]) + D + 4.0) * 0x1p-51 + 0x1p-52) + p[k] * (L_error + std::fabs(gap[k]) * 0x1p-52);
    }
    if (H != 0.0) {
        const kernels::Refined r = kernels::proven_or_refined(H, H_error * 1.125, [&](kernels::Working& w) {
            // sum_j e_j / S (L - d_j), L - d_j = L - log e_j; each term within slack 2^-p (t_j + p_j).
            const SoftmaxAt at(zf, mf, Tf, w.precision());
            mpfr_t term, share;
            mpfr_inits2(w.precision(), term, share, static_cast<mpfr_ptr>(nullptr));
            for (std::size_t j = 0; j < zf.size(); ++j) {
                if (mpfr_zero_p(&at.e[j])) continue;
                mpfr_div(share, &at.e[j], at.S, MPFR_RNDN);
                w.add_size(share);
                mpfr_log(term, &at.e[j], MPFR_RNDN);
                mpfr_sub(term, at.L, term, MPFR_RNDN);
                mpfr_mul(term, term, share, MPFR_RNDN);
                w.add_size(term);
                mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
            }
            w.slack = at.slack();
            mpfr_clears(term, share, static_cast<mpfr_ptr>(nullptr));
        });
        if (r.proof == kernels::Proof::Digits) entropy = py_float(r.value);
    }
    return tidy_bounded(named_results({{"probabilities", new_list(std::move(shown))}, {"entropy", entropy}}));
}

}  // namespace dsml
