#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
#include "qn/libm/nearest_rounding.h"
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

    // Each gap g_j rounds twice; its residual delta_j = d_j - g_j is taken exactly (a two-sum and
    // an fma) and rounded once, and the probabilities and L are moved by their first-order terms:
    // p_k (1 + delta_k - sum_j p_j delta_j) and L + sum_j p_j delta_j. What is left of the error
    // is the exponentials' (a unit of the last place each), the sum's and the quotient's: a
    // probability within 2^-49 of itself, L within 2^-50 + 2^-51 L; margin included. Where a
    // bound holds a 12-digit midpoint, the value is refined from the exact logits.
    std::vector<double> zf, gap, p, delta;
    for (const PyValue& v : zs.list().items) zf.push_back(v.float_value());
    for (const PyValue& v : d.list().items) gap.push_back(v.float_value());
    for (const PyValue& v : probabilities.list().items) p.push_back(v.float_value());
    const double mf = m.float_value(), Tf = TRY(to_f64(T));
    double shift = 0.0;
    {
        const qn::libm::NearestRounding nearest;
        for (std::size_t j = 0; j < zf.size(); ++j) {
            const double a = zf[j] - mf, b = a - zf[j];
            const double low = (zf[j] - (a - b)) + (-mf - b);
            const double r = std::fma(-gap[j], Tf, a);
            delta.push_back(p[j] != 0.0 && std::isfinite(gap[j]) ? (r + low) / Tf : 0.0);
            shift += p[j] * delta[j];
        }
    }
    const double Lf = L.float_value() + shift;
    std::vector<double> corrected(p.size()), parts;
    std::vector<std::size_t> doubtful;
    double H_error = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0.0) continue;
        corrected[k] = p[k] + p[k] * (delta[k] - shift);
        const double gap_k = Lf - gap[k] - delta[k];
        parts.push_back(corrected[k] * gap_k);
        H_error += corrected[k] * (0x1p-50 + Lf * 0x1p-51 + gap_k * 0x1p-51) + parts.back() * 0x1p-49;
        if (corrected[k] < DBL_MIN || near_twelve_digit_tie(corrected[k], corrected[k] * 0x1p-49)) doubtful.push_back(k);
    }
    const double H = qn::fsum_of(parts);
    H_error = 1.25 * (H_error + std::ldexp(H, -52));
    // The doubtful probabilities share one evaluation a precision.
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        doubtful.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const SoftmaxAt at(zf, mf, Tf, works[0]->precision());
            for (std::size_t n = 0; n < pending.size(); ++n) {
                kernels::Working& w = *works[n];
                mpfr_div(w.value(), &at.e[doubtful[pending[n]]], at.S, MPFR_RNDN);
                w.set_size(w.value());
                w.slack = at.slack();
            }
        });
    for (std::size_t n = 0; n < doubtful.size(); ++n) {
        if (refined[n].proof == kernels::Proof::Nothing) return outside_range("z");
        corrected[doubtful[n]] = refined[n].value;
    }
    ValueVec shown;
    for (double pk : corrected) shown.push_back(py_float(pk));
    // The entropy's float form within H_error; refined from the exact logits near a midpoint.
    const FloatBound entropy_bound{0.0, H_error, [&](std::size_t) -> Result<double> {
        const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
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
        if (r.proof != kernels::Proof::Digits) return outside_range("z");
        return r.value;
    }};
    entropy = py_float(H);
    return tidy_bounded(named_results({{"probabilities", new_list(std::move(shown))}, {"entropy", entropy}}),
                        {{"probabilities", proved_floats()}, {"entropy", entropy_bound}});
}

}  // namespace dsml
