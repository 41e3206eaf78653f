#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/list_ops.h"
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
    for (std::size_t i = 0; i < G.size(); ++i) {
        kernels::Dyadic& sum = m_exact[i];
        kernels::set_dyadic(g, TRY(to_f64(G[i])));
        kernels::set_dyadic(x, TRY(to_f64(M[i])));
        kernels::product_of(sum, b1, x);
        kernels::product_of(term, c1d, g);
        kernels::add_to(sum, term, 1, scratch);
        m_new.push_back(py_float(kernels::marked_if_below(kernels::to_double(sum), sgn(sum.m))));
    }
    for (std::size_t i = 0; i < G.size(); ++i) {
        kernels::Dyadic& sum = v_exact[i];
        kernels::set_dyadic(g, TRY(to_f64(G[i])));
        kernels::set_dyadic(x, TRY(to_f64(S[i])));
        kernels::product_of(sum, b2, x);
        kernels::product_of(product, c2d, g);
        kernels::product_of(term, product, g);
        kernels::add_to(sum, term, 1, scratch);
        v_new.push_back(py_float(kernels::marked_if_below(kernels::to_double(sum), sgn(sum.m))));
    }
    const PyValue m_shown = TRY(kernels::normal_or_below(new_list(std::move(m_new)), {{"grad", G_in}, {"m", M_in}, {"beta1", beta1}}));
    const PyValue v_shown = TRY(kernels::normal_or_below(new_list(std::move(v_new)), {{"grad", G_in}, {"v", S_in}, {"beta2", beta2}}));

    // w - (lr (m / (1 - beta1^t))) / (sqrt(v / (1 - beta2^t)) + eps) from the exact moments and
    // weights at 256 bits, rounded once: a step nearly equal to w keeps every digit of their
    // difference, and nothing on the way leaves the floats where w_new does not. Charged as the
    // runtime's two powers and two differences, and six operations per element.
    TRY(kernels::take_steps(4 + 6 * W.size()));
    const kernels::NamedInputs blamed = {{"grad", G_in}, {"m", M_in}, {"v", S_in}, {"lr", lr}, {"w", W_in}, {"eps", eps}};
    const double b1f = TRY(to_f64(beta1)), b2f = TRY(to_f64(beta2)), lrf = TRY(to_f64(lr)), epsf = TRY(to_f64(eps));
    std::vector<double> weights;
    for (const PyValue& x : W) weights.push_back(TRY(to_f64(x)));
    const mpz_class steps_taken = t.is(Kind::BigInt) ? t.big() : mpz_class(static_cast<long>(t.int_value()));
    constexpr mpfr_prec_t kBits = 256;
    mpfr_t c1, c2, step, root, w_i;
    mpfr_inits2(kBits, c1, c2, step, root, w_i, static_cast<mpfr_ptr>(nullptr));
    const auto done = [&] { mpfr_clears(c1, c2, step, root, w_i, static_cast<mpfr_ptr>(nullptr)); };
    // 1 - beta^t.
    const auto correction = [&](mpfr_t out, double beta) {
        mpfr_set_d(out, beta, MPFR_RNDN);
        mpfr_pow_z(out, out, steps_taken.get_mpz_t(), MPFR_RNDN);
        mpfr_ui_sub(out, 1, out, MPFR_RNDN);
    };
    const auto set_exact = [](mpfr_t out, const kernels::Dyadic& x) {
        mpfr_set_z(out, x.m.get_mpz_t(), MPFR_RNDN);
        mpfr_mul_2si(out, out, x.e, MPFR_RNDN);
    };
    correction(c1, b1f);
    correction(c2, b2f);
    ValueVec w_new;
    bool marked = false;  // an entry below the normal floats, to be shown as 0 beside a normal one
    for (std::size_t i = 0; i < W.size(); ++i) {
        set_exact(root, v_exact[i]);
        mpfr_div(root, root, c2, MPFR_RNDN);
        mpfr_sqrt(root, root, MPFR_RNDN);
        mpfr_add_d(root, root, epsf, MPFR_RNDN);
        if (mpfr_zero_p(root)) {
            done();
            return zero_division();
        }
        set_exact(step, m_exact[i]);
        mpfr_div(step, step, c1, MPFR_RNDN);
        mpfr_mul_d(step, step, lrf, MPFR_RNDN);
        mpfr_div(step, step, root, MPFR_RNDN);
        const double wi = weights[i];
        if (!std::isfinite(wi)) {
            // An infinite decay carries through as float products carry it.
            w_new.push_back(py_float(wi - mpfr_get_d(step, MPFR_RNDN)));
            continue;
        }
        set_exact(w_i, W_exact[i]);
        mpfr_sub(w_i, w_i, step, MPFR_RNDN);
        const double rounded = mpfr_get_d(w_i, MPFR_RNDN);
        if (kernels::without_normal_float(rounded, !mpfr_zero_p(w_i))) {
            // The step is within 2^-190 of itself: its roundings at 256 bits, 1 - beta^t's
            // cancellation magnifying one at most 2^53 times. Only where w_new lies below the
            // normal floats with that slack is it so exactly; else it may be a normal float.
            const double slack = std::ldexp(std::fabs(mpfr_get_d(step, MPFR_RNDU)), -150);
            if (!(std::fabs(rounded) < DBL_MIN / 2 && slack < DBL_MIN / 2)) {
                done();
                return outside_range(kernels::blamed_input(blamed));
            }
            w_new.push_back(py_float(std::copysign(DBL_TRUE_MIN, double(mpfr_sgn(w_i)))));
            marked = true;
            continue;
        }
        w_new.push_back(py_float(rounded));
    }
    done();
    PyValue w_shown = new_list(std::move(w_new));
    if (marked) w_shown = TRY(kernels::normal_or_below(w_shown, blamed));
    return tidy_result(named_results({{"m_new", m_shown}, {"v_new", v_shown}, {"w_new", w_shown}}));
}

}  // namespace dsml
