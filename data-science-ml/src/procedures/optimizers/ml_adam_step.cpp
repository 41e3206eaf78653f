#include <algorithm>
#include <climits>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/tidy.h"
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

    // The decoupled decay, element by element (None is no decay; 0.0 is a decay of 0).
    ValueVec W = W0;
    if (!weight_decay.is_none()) {
        for (PyValue& x : W) x = TRY(py_mul(x, TRY(py_sub(py_int(1), TRY(py_mul(lr, weight_decay))))));
    }

    // The moments; g enters the second one twice rather than squared.
    ValueVec m_new, v_new;
    for (std::size_t i = 0; i < G.size(); ++i) {
        const PyValue p = TRY(py_mul(beta1, M[i]));
        m_new.push_back(TRY(py_add(p, TRY(py_mul(TRY(py_sub(py_int(1), beta1)), G[i])))));
    }
    for (std::size_t i = 0; i < G.size(); ++i) {
        const PyValue p = TRY(py_mul(beta2, S[i]));
        const PyValue d = TRY(py_sub(py_int(1), beta2));
        v_new.push_back(TRY(py_add(p, TRY(py_mul(TRY(py_mul(d, G[i])), G[i])))));
        // A second moment that no normal float holds would be divided by as 0.0 or a few bits.
        const bool from_grad = truthy(d) && truthy(G[i]);
        const bool nonzero = from_grad || (truthy(beta2) && truthy(S[i]));
        TRY(kernels::normal_or_refused(TRY(to_f64(v_new.back())), nonzero, from_grad ? "grad" : "v"));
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
