#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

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
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

PyValue vector_named(const PyValue& checked, const char* name) { return *dict_get(checked, new_str(name)); }

// x = f 2^e with |f| in [0.5, 1) (f 0 for x 0).
struct ScaledFloat {
    double f;
    int e;
};
ScaledFloat scaled(double x) {
    ScaledFloat out{};
    out.f = std::frexp(x, &out.e);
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
    const std::optional<kernels::Dyadic> decay = weight_decay.is_none() ? std::nullopt : kernels::dyadic_of(weight_decay);
    if (decay) {
        const kernels::Dyadic rate = *kernels::dyadic_of(lr);
        kernels::Dyadic shrink, keep, x, product;
        mpz_class scratch;
        kernels::product_of(product, rate, *decay);
        kernels::sum_of(keep, kernels::Dyadic{1, 0}, product, -1, scratch);
        TRY(kernels::take_steps(3 * W.size()));  // lr wd, 1 - lr wd and the product per element
        for (PyValue& w_i : W) {
            kernels::set_dyadic(x, TRY(to_f64(w_i)));
            kernels::product_of(shrink, x, keep);
            w_i = py_float(kernels::to_double(shrink));
            if (!std::isfinite(w_i.float_value()))
                return outside_range(kernels::blamed_input({{"w", W_in}, {"lr", lr}, {"weight_decay", weight_decay}}));
        }
    } else if (!weight_decay.is_none()) {
        for (PyValue& x : W) x = TRY(py_mul(x, TRY(py_sub(py_int(1), TRY(py_mul(lr, weight_decay))))));
    }

    // The moments beta m + (1 - beta) g and beta v + (1 - beta) g g, exact and rounded once; one
    // that no normal float holds is refused, as its 0.0 or subnormal would show wrong digits (and
    // a second moment would be divided by as such).
    const kernels::Dyadic b1 = *kernels::dyadic_of(beta1), b2 = *kernels::dyadic_of(beta2);
    kernels::Dyadic c1d, c2d, g, x, term, product, sum;
    mpz_class scratch;
    kernels::sum_of(c1d, kernels::Dyadic{1, 0}, b1, -1, scratch);
    kernels::sum_of(c2d, kernels::Dyadic{1, 0}, b2, -1, scratch);
    TRY(kernels::take_steps(8 * G.size()));  // three operations for m_new, four for v_new, 1 - beta once each
    ValueVec m_new, v_new;
    for (std::size_t i = 0; i < G.size(); ++i) {
        kernels::set_dyadic(g, TRY(to_f64(G[i])));
        kernels::set_dyadic(x, TRY(to_f64(M[i])));
        kernels::product_of(sum, b1, x);
        kernels::product_of(term, c1d, g);
        kernels::add_to(sum, term, 1, scratch);
        m_new.push_back(py_float(TRY(kernels::normal_or_refused(
            kernels::to_double(sum), sum.m != 0, kernels::blamed_input({{"grad", G_in}, {"m", M_in}, {"beta1", beta1}})))));
    }
    for (std::size_t i = 0; i < G.size(); ++i) {
        kernels::set_dyadic(g, TRY(to_f64(G[i])));
        kernels::set_dyadic(x, TRY(to_f64(S[i])));
        kernels::product_of(sum, b2, x);
        kernels::product_of(product, c2d, g);
        kernels::product_of(term, product, g);
        kernels::add_to(sum, term, 1, scratch);
        v_new.push_back(py_float(TRY(kernels::normal_or_refused(
            kernels::to_double(sum), sum.m != 0, kernels::blamed_input({{"grad", G_in}, {"v", S_in}, {"beta2", beta2}})))));
    }

    // The bias corrections: both powers, then both differences.
    const PyValue b1t = TRY(py_pow(beta1, t));
    const PyValue b2t = TRY(py_pow(beta2, t));
    const PyValue c1 = TRY(py_sub(py_int(1), b1t));
    const PyValue c2 = TRY(py_sub(py_int(1), b2t));

    // w - (lr (m / c1)) / (sqrt(v / c2) + eps), each operand taken near 1 by its own power of
    // two: m / c1, v / c2 and lr m / c1 may leave the floats where the step itself does not.
    const double c1f = TRY(to_f64(c1)), c2f = TRY(to_f64(c2)), lrf = TRY(to_f64(lr)), epsf = TRY(to_f64(eps));
    TRY(kernels::take_steps(6 * W.size()));  // a, b, s, d, q and w - q per element
    const kernels::NamedInputs blamed = {{"grad", G_in}, {"m", M_in}, {"v", S_in}, {"lr", lr}, {"w", W_in}, {"eps", eps}};
    ValueVec w_new;
    for (std::size_t i = 0; i < W.size(); ++i) {
        const double mn = TRY(to_f64(m_new[i])), vn = TRY(to_f64(v_new[i])), wi = TRY(to_f64(W[i]));
        const ScaledFloat a = scaled(mn), l = scaled(lrf);
        // sqrt(v / c2) = sqrt(v 2^-2h / c2) 2^h, then eps beside it at the larger exponent.
        const int h = vn == 0.0 ? 0 : scaled(vn).e / 2;
        const double root = std::sqrt(std::ldexp(vn, -2 * h) / c2f);
        const int e = std::max(vn == 0.0 ? INT_MIN : scaled(root).e + h, epsf == 0.0 ? INT_MIN : scaled(epsf).e);
        if (e == INT_MIN) return zero_division();
        const double d = std::ldexp(root, h - e) + std::ldexp(epsf, -e);
        // q 2^k is the step; w - q 2^k is formed at the larger exponent of the two.
        const double q = l.f * (a.f / c1f) / d;
        const int k = l.e + a.e - e;
        const int top = wi == 0.0 || !std::isfinite(wi) ? k : std::max(k, scaled(wi).e);
        const double stepped = std::ldexp(std::ldexp(wi, -top) - std::ldexp(q, k - top), top);
        // An infinite decay carries through as float products carry it; a finite w_new is refused
        // where the floats cannot hold it.
        w_new.push_back(std::isfinite(wi) ? TRY(kernels::normal_or_refused(py_float(stepped), blamed)) : py_float(stepped));
    }
    return tidy_result(named_results(
        {{"m_new", new_list(std::move(m_new))}, {"v_new", new_list(std::move(v_new))}, {"w_new", new_list(std::move(w_new))}}));
}

}  // namespace dsml
