#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/list_ops.h"
#include "kernels/refine.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

PyValue vector_named(const PyValue& checked, const char* name) { return *dict_get(checked, new_str(name)); }

// 1 - beta^t exactly, where its bits stay few (beta 0, or t times beta's bits up to 2^16).
std::optional<mpq_class> exact_correction(const kernels::Dyadic& beta, const mpz_class& t) {
    if (beta.m == 0) return mpq_class(1);
    const unsigned long bits = std::max<unsigned long>(mpz_sizeinbase(beta.m.get_mpz_t(), 2), std::labs(beta.e));
    if (!mpz_fits_ulong_p(t.get_mpz_t()) || t.get_ui() > (1UL << 16) / bits) return std::nullopt;
    kernels::Dyadic power;
    mpz_pow_ui(power.m.get_mpz_t(), beta.m.get_mpz_t(), t.get_ui());
    power.e = beta.e * long(t.get_ui());
    return 1 - kernels::to_rational(power);
}

// Whether w - lr m_hat / (sqrt(v_hat) + eps) is exactly 0, with m_hat = m / c1 and v_hat = v / c2:
// w sqrt(v_hat) = lr m_hat - w eps, both sides of one sign and equal squares.
bool vanishing_update(const kernels::Dyadic& w, const kernels::Dyadic& m, const kernels::Dyadic& v, const kernels::Dyadic& lr,
                      const kernels::Dyadic& eps, const mpq_class& c1, const mpq_class& c2) {
    const mpq_class wq = kernels::to_rational(w);
    const mpq_class rhs = kernels::to_rational(lr) * kernels::to_rational(m) / c1 - wq * kernels::to_rational(eps);
    if (sgn(wq) * sgn(rhs) < 0) return false;
    return wq * wq * kernels::to_rational(v) / c2 == rhs * rhs;
}

// The step lr m_hat / (sqrt(v_hat) + eps) at a working precision p, within 6 2^-p of itself:
// 1 - beta^t is taken 64 bits finer, since it is at least 1 - beta >= 2^-53 and beta^t <= 1
// loses at most 54 of them; each of the five other operations adds one rounding.
struct StepAt {
    explicit StepAt(mpfr_prec_t bits) {
        mpfr_inits2(bits + 64, c1, c2, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(bits, step, root, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(exact, 64);
    }
    StepAt(const StepAt&) = delete;
    StepAt& operator=(const StepAt&) = delete;
    ~StepAt() { mpfr_clears(c1, c2, step, root, exact, static_cast<mpfr_ptr>(nullptr)); }

    void prepare(const kernels::Dyadic& beta1, const kernels::Dyadic& beta2, const mpz_class& t) {
        if (ready) return;
        correction(c1, beta1, t);
        correction(c2, beta2, t);
        ready = true;
    }

    void evaluate(const kernels::Dyadic& m, const kernels::Dyadic& v, const kernels::Dyadic& lr, const kernels::Dyadic& eps,
                  const kernels::Dyadic& beta1, const kernels::Dyadic& beta2, const mpz_class& t) {
        prepare(beta1, beta2, t);
        kernels::set_exact(exact, v);
        mpfr_div(root, exact, c2, MPFR_RNDN);
        mpfr_sqrt(root, root, MPFR_RNDN);
        kernels::set_exact(exact, eps);
        mpfr_add(root, root, exact, MPFR_RNDN);
        kernels::set_exact(exact, m);
        mpfr_div(step, exact, c1, MPFR_RNDN);
        kernels::set_exact(exact, lr);
        mpfr_mul(step, step, exact, MPFR_RNDN);
        mpfr_div(step, step, root, MPFR_RNDN);
    }

    mpfr_t c1, c2, step, root, exact;

private:
    bool ready = false;
    void correction(mpfr_ptr out, const kernels::Dyadic& beta, const mpz_class& t) {
        kernels::set_exact(exact, beta);
        mpfr_pow_z(out, exact, t.get_mpz_t(), MPFR_RNDN);
        mpfr_ui_sub(out, 1, out, MPFR_RNDN);
    }
};

using kernels::well_inside;

// x rounded once, where that keeps it within 2^-52 of itself: 0 or well inside the normal floats.
std::optional<double> rounded_well(const kernels::Dyadic& x) {
    if (x.m == 0) return 0.0;
    const double d = kernels::to_double(x);
    return well_inside(d) ? std::optional(d) : std::nullopt;
}

// The update in floats, where its bound proves 12 digits and no 12-digit midpoint; nullopt
// hands it to the refinement. Each operation rounds by at most u = 2^-52 of its result in any
// rounding mode, and so do the weight, the moments and c = 1 - beta^t (each rounded once from
// an exact or 192-bit value). The step lr (m / c1) / (sqrt(v / c2) + eps) then carries 8.5 u:
// three roundings in m / c1, three in v / c2 halved by the root plus the root's own, the sum
// with eps (of one sign), the product and the quotient. w - step adds u |w| and its own
// rounding: within 12 u (|w| + |step|) < 2^-48 (|w| + |step|).
std::optional<double> float_update(const kernels::Dyadic& w_exact, const kernels::Dyadic& m_exact,
                                   const kernels::Dyadic& v_exact, double lr, double eps, double c1, double c2) {
    const std::optional<double> w = rounded_well(w_exact), m = rounded_well(m_exact), v = rounded_well(v_exact);
    if (!w || !m || !v) return std::nullopt;
    const double root = std::sqrt(*v / c2) + eps, scaled = lr * (*m / c1), step = scaled / root;
    if (!well_inside(*m / c1) || !well_inside(root) || !well_inside(scaled) || !well_inside(step)) return std::nullopt;
    const double out = *w - step, error = std::ldexp(std::fabs(*w) + std::fabs(step), -48);
    // At most 2^-42 of the value: a 12-digit rounding holds, and a near-cancellation is refined.
    if (!well_inside(out) || error > std::ldexp(std::fabs(out), -42) || near_twelve_digit_tie(out, error)) return std::nullopt;
    return out;
}

}  // namespace

PyResult ml_adam_step(PyValue w, PyValue grad, PyValue m, PyValue v, PyValue t, PyValue lr, PyValue beta1,
                      PyValue beta2, PyValue eps, PyValue weight_decay) {
    // Four finite vectors of one length, each checked whole before the next.
    const PyValue V = TRY(check_same_lengths(
        new_dict({{new_str("w"), w}, {new_str("grad"), grad}, {new_str("m"), m}, {new_str("v"), v}})));
    const PyValue W_in = vector_named(V, "w"), G_in = vector_named(V, "grad"), M_in = vector_named(V, "m"),
                  S_in = vector_named(V, "v");
    const ValueVec& W0 = W_in.list().items;
    const ValueVec& G = G_in.list().items;
    const ValueVec& M = M_in.list().items;
    const ValueVec& S = S_in.list().items;

    // A step number by kind: 2.0 is refused although whole.
    TRY(require(kernels::is_whole_kind(t) && TRY(py_le(py_int(1), t)),
                "t (the step number after this update) must be a whole number >= 1"));

    // Finite scalars, then their ranges from the left, stopping at the first false one.
    for (const auto& [name, x] : {std::pair{"lr", lr}, {"beta1", beta1}, {"beta2", beta2}, {"eps", eps}})
        TRY(check_finite(name, new_tuple({x})));
    const bool in_range = TRY(py_lt(py_int(0), lr)) && TRY(py_le(py_int(0), beta1)) && TRY(py_lt(beta1, py_int(1))) &&
                          TRY(py_le(py_int(0), beta2)) && TRY(py_lt(beta2, py_int(1))) && TRY(py_le(py_int(0), eps));
    TRY(require(in_range, "need lr > 0, 0 <= beta1, beta2 < 1, eps >= 0"));

    // Every comparison is made before any is judged.
    bool nonnegative = true;
    for (const PyValue& x : S) nonnegative = TRY(py_le(py_int(0), x)) && nonnegative;
    TRY(require(nonnegative, "the second-moment estimate v must be >= 0"));

    // The decoupled decay, element by element (None is no decay; 0.0 is a decay of 0). A finite
    // decay is applied exactly and rounded once, so w (1 - lr wd) past the floats is refused
    // rather than carried on as an infinity (or as NaN at w = 0); an infinite one carries
    // through as float products carry it.
    ValueVec W = W0;
    std::vector<kernels::Dyadic> W_exact(W.size());  // the decayed weights exactly, when finite
    const std::optional<kernels::Dyadic> decay = weight_decay.is_none() ? std::nullopt : kernels::dyadic_of(weight_decay);
    if (decay) {
        const kernels::Dyadic rate = *kernels::dyadic_of(lr);
        kernels::Dyadic keep, x, product;
        mpz_class scratch;
        kernels::product_of(product, rate, *decay);
        kernels::sum_of(keep, kernels::Dyadic{1, 0}, product, -1, scratch);
        TRY(kernels::take_steps(3 * W.size()));  // lr wd, 1 - lr wd and the product per element
        for (PyValue& w_i : W) {
            kernels::set_dyadic(x, TRY(to_f64(w_i)));
            kernels::product_of(W_exact[std::size_t(&w_i - W.data())], x, keep);
            w_i = py_float(kernels::to_double(W_exact[std::size_t(&w_i - W.data())]));
            if (!std::isfinite(w_i.float_value()))
                return outside_range(kernels::blamed_input({{"w", W_in}, {"lr", lr}, {"weight_decay", weight_decay}}));
        }
    } else {
        for (std::size_t i = 0; i < W.size(); ++i) {
            if (!weight_decay.is_none())
                W[i] = TRY(py_mul(W[i], TRY(py_sub(py_int(1), TRY(py_mul(lr, weight_decay))))));
            if (const double x = TRY(to_f64(W[i])); std::isfinite(x)) W_exact[i] = kernels::dyadic_of(x);
        }
    }

    // The moments beta m + (1 - beta) g and beta v + (1 - beta) g g, exact and rounded once: one
    // below the normal floats is so exactly, and is shown as 0 beside a normal one (the step
    // below takes the exact moments); a list with none normal, or one past the floats, is refused.
    const kernels::Dyadic b1 = *kernels::dyadic_of(beta1), b2 = *kernels::dyadic_of(beta2);
    kernels::Dyadic c1d, c2d, g, x, term, product;
    mpz_class scratch;
    kernels::sum_of(c1d, kernels::Dyadic{1, 0}, b1, -1, scratch);
    kernels::sum_of(c2d, kernels::Dyadic{1, 0}, b2, -1, scratch);
    TRY(kernels::take_steps(8 * G.size()));  // three operations for m_new, four for v_new, 1 - beta once each
    ValueVec m_new, v_new;
    std::vector<kernels::Dyadic> m_exact(G.size()), v_exact(G.size());
    // Near a 12-digit midpoint the writer takes the exact moment, so that the double's own
    // rounding cannot move the last digit.
    const auto shown_moment = [](const kernels::Dyadic& sum) {
        const double rounded = kernels::to_double(sum);
        const double marked = kernels::marked_if_below(rounded, sgn(sum.m));
        if (marked == rounded && near_twelve_digit_tie(rounded, kFewRoundingsReach))
            return new_fraction(kernels::to_rational(sum));
        return py_float(marked);
    };
    for (std::size_t i = 0; i < G.size(); ++i) {
        kernels::Dyadic& sum = m_exact[i];
        kernels::set_dyadic(g, TRY(to_f64(G[i])));
        kernels::set_dyadic(x, TRY(to_f64(M[i])));
        kernels::product_of(sum, b1, x);
        kernels::product_of(term, c1d, g);
        kernels::add_to(sum, term, 1, scratch);
        m_new.push_back(shown_moment(sum));
    }
    for (std::size_t i = 0; i < G.size(); ++i) {
        kernels::Dyadic& sum = v_exact[i];
        kernels::set_dyadic(g, TRY(to_f64(G[i])));
        kernels::set_dyadic(x, TRY(to_f64(S[i])));
        kernels::product_of(sum, b2, x);
        kernels::product_of(product, c2d, g);
        kernels::product_of(term, product, g);
        kernels::add_to(sum, term, 1, scratch);
        v_new.push_back(shown_moment(sum));
    }
    const PyValue m_shown = TRY(kernels::normal_or_below(new_list(std::move(m_new)), {{"grad", G_in}, {"m", M_in}, {"beta1", beta1}}));
    const PyValue v_shown = TRY(kernels::normal_or_below(new_list(std::move(v_new)), {{"grad", G_in}, {"v", S_in}, {"beta2", beta2}}));

    // w - (lr (m / (1 - beta1^t))) / (sqrt(v / (1 - beta2^t)) + eps) from the exact moments and
    // weights, refined until a bound proves its digits: a step that matches w past any fixed
    // precision (eps or v tiny beside the root, 1 - beta^t within 2^-300 of 1) leaves a small but
    // normal difference. Charged as the runtime's two powers and two differences, and six
    // operations per element.
    TRY(kernels::take_steps(4 + 6 * W.size()));
    const kernels::NamedInputs blamed = {{"grad", G_in}, {"m", M_in}, {"v", S_in}, {"lr", lr}, {"w", W_in}, {"eps", eps}};
    const kernels::Dyadic lr_d = kernels::dyadic_of(TRY(to_f64(lr))), eps_d = kernels::dyadic_of(TRY(to_f64(eps)));
    for (const kernels::Dyadic& s : v_exact)
        if (s.m == 0 && eps_d.m == 0) return zero_division();
    const mpz_class steps_taken = t.is(Kind::BigInt) ? t.big() : mpz_class(static_cast<long>(t.int_value()));
    // 1 - beta^t at 192 bits, rounded once, for the float form.
    StepAt corrections(128);
    corrections.prepare(b1, b2, steps_taken);
    const double c1f = mpfr_get_d(corrections.c1, MPFR_RNDN), c2f = mpfr_get_d(corrections.c2, MPFR_RNDN);
    const double lr_f = TRY(to_f64(lr)), eps_f = TRY(to_f64(eps));
    std::vector<double> out(W.size());
    std::vector<std::size_t> left;  // the elements not yet known
    bool marked = false;            // an entry below the normal floats, to be shown as 0 beside a normal one
    for (std::size_t i = 0; i < W.size(); ++i) {
        const double wi = TRY(to_f64(W[i]));
        if (!std::isfinite(wi)) {
            // An infinite decay carries through as float products carry it.
            StepAt step(128);
            step.evaluate(m_exact[i], v_exact[i], lr_d, eps_d, b1, b2, steps_taken);
            out[i] = wi - mpfr_get_d(step.step, MPFR_RNDN);
        } else if (m_exact[i].m == 0) {
            // No step: w itself (after a decay, its digits from the exact product), refused where
            // it is no normal float.
            if (kernels::without_normal_float(wi, wi != 0.0)) return outside_range(kernels::blamed_input(blamed));
            out[i] = wi == 0.0 || !decay ? wi : twelve_digit_of(kernels::to_rational(W_exact[i])).value_or(wi);
        } else if (const std::optional<double> fast = float_update(W_exact[i], m_exact[i], v_exact[i], lr_f, eps_f, c1f, c2f)) {
            out[i] = *fast;
        } else {
            left.push_back(i);
        }
    }
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        left.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            StepAt step(works[0]->precision());
            mpfr_t w_i;
            mpfr_init2(w_i, 64);
            for (std::size_t k = 0; k < pending.size(); ++k) {
                const std::size_t i = left[pending[k]];
                step.evaluate(m_exact[i], v_exact[i], lr_d, eps_d, b1, b2, steps_taken);
                kernels::set_exact(w_i, W_exact[i]);
                kernels::Working& work = *works[k];
                mpfr_sub(work.value(), w_i, step.step, MPFR_RNDN);
                work.add_size(w_i);
                work.add_size(step.step);
            }
            mpfr_clear(w_i);
        });
    // The exact corrections, only where an update proved no digits: their bits grow with t.
    const bool unproved = std::any_of(refined.begin(), refined.end(),
                                      [](const kernels::Refined& r) { return r.proof != kernels::Proof::Digits; });
    const std::optional<mpq_class> c1_exact = unproved ? exact_correction(b1, steps_taken) : std::nullopt,
                                   c2_exact = unproved ? exact_correction(b2, steps_taken) : std::nullopt;
    for (std::size_t k = 0; k < left.size(); ++k) {
        const std::size_t i = left[k];
        if (refined[k].proof == kernels::Proof::Digits) {
            // Past the largest float, or just under the smallest normal one: refused.
            if (kernels::without_normal_float(refined[k].value, true)) return outside_range(kernels::blamed_input(blamed));
            out[i] = refined[k].value;
            continue;
        }
        // No bound tells 0 from a tiny difference: the exact test does, where the corrections
        // are exact. Another difference proved below the normal floats leaves as the smallest
        // subnormal of its sign, for the list rule; one not proved is refused.
        if (c1_exact && c2_exact && vanishing_update(W_exact[i], m_exact[i], v_exact[i], lr_d, eps_d, *c1_exact, *c2_exact)) {
            out[i] = 0.0;
        } else if (refined[k].proof == kernels::Proof::BelowNormal && refined[k].sign != 0) {
            out[i] = std::copysign(DBL_TRUE_MIN, double(refined[k].sign));
            marked = true;
        } else {
            return outside_range(kernels::blamed_input(blamed));
        }
    }
    ValueVec w_new;
    for (double shown : out) w_new.push_back(py_float(shown));
    PyValue w_shown = new_list(std::move(w_new));
    if (marked) w_shown = TRY(kernels::normal_or_below(w_shown, blamed));
    // Every float entry was proved: a moment rounded once and clear of a midpoint by 2^-48, an
    // update by its bound or the refinement, a decayed weight from its exact value.
    return tidy_result(named_results({{"m_new", m_shown}, {"v_new", v_shown}, {"w_new", w_shown}}),
                       {{"m_new", proved_floats()}, {"v_new", proved_floats()}, {"w_new", proved_floats()}});
}

}  // namespace dsml
