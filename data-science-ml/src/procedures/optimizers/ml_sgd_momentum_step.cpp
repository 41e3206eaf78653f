#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The exact Fractions of a checked vector, read by name.
Result<ValueVec> exact_vector(const PyValue& checked, const char* name) {
    ValueVec out;
    for (const PyValue& x : dict_get(checked, new_str(name))->list().items) out.push_back(TRY(to_fraction(x)));
    return out;
}

}  // namespace

PyResult ml_sgd_momentum_step(PyValue w, PyValue grad, PyValue buf, PyValue lr, PyValue momentum, PyValue nesterov,
                              PyValue weight_decay) {
    // 1. Three finite vectors of one length, each checked whole before the next.
    const PyValue V =
        TRY(check_same_lengths(new_dict({{new_str("w"), w}, {new_str("grad"), grad}, {new_str("buf"), buf}})));

    // 2-3. Finite scalars, then their ranges from the left, stopping at the first false one.
    for (const auto& [name, x] : {std::pair{"lr", lr}, {"momentum", momentum}, {"weight_decay", weight_decay}})
        TRY(check_finite(name, new_tuple({x})));
    const bool in_range = TRY(py_lt(py_int(0), lr)) && TRY(py_le(py_int(0), momentum)) &&
                          TRY(py_lt(momentum, py_int(1))) && TRY(py_le(py_int(0), weight_decay));
    TRY(require(in_range, "need lr > 0, 0 <= momentum < 1, weight_decay >= 0"));

    // 4. Everything exact from here: a float stands for its binary value.
    const ValueVec W = TRY(exact_vector(V, "w"));
    const ValueVec G = TRY(exact_vector(V, "grad"));
    const ValueVec B = TRY(exact_vector(V, "buf"));
    const PyValue eta = TRY(to_fraction(lr));
    const PyValue mu = TRY(to_fraction(momentum));
    const PyValue lambda = TRY(to_fraction(weight_decay));

    // 5-8. d = g + wd w; buf = mu buf + d; the step direction; w - lr s.
    const bool look_ahead = truthy(nesterov);
    ValueVec buf_new, w_new;
    for (std::size_t i = 0; i < W.size(); ++i) {
        const PyValue d = TRY(py_add(G[i], TRY(py_mul(lambda, W[i]))));
        buf_new.push_back(TRY(py_add(TRY(py_mul(mu, B[i])), d)));
        const PyValue s = look_ahead ? TRY(py_add(d, TRY(py_mul(mu, buf_new.back())))) : buf_new.back();
        w_new.push_back(TRY(py_sub(W[i], TRY(py_mul(eta, s)))));
    }
    return tidy_result(named_results({{"buf_new", new_list(std::move(buf_new))}, {"w_new", new_list(std::move(w_new))}}));
}

}  // namespace dsml
