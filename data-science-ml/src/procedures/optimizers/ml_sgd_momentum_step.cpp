#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

PyResult ml_sgd_momentum_step(PyValue w, PyValue grad, PyValue buf, PyValue lr, PyValue momentum, PyValue nesterov,
                              PyValue weight_decay) {
    // Three finite vectors of one length, each checked whole before the next.
    const PyValue V =
        TRY(check_same_lengths(new_dict({{new_str("w"), w}, {new_str("grad"), grad}, {new_str("buf"), buf}})));

    // Finite scalars, then their ranges from the left, stopping at the first false one.
    for (const auto& [name, x] : {std::pair{"lr", lr}, {"momentum", momentum}, {"weight_decay", weight_decay}})
        TRY(check_finite(name, new_tuple({x})));
    const bool in_range = TRY(py_lt(py_int(0), lr)) && TRY(py_le(py_int(0), momentum)) &&
                          TRY(py_lt(momentum, py_int(1))) && TRY(py_le(py_int(0), weight_decay));
    TRY(require(in_range, "need lr > 0, 0 <= momentum < 1, weight_decay >= 0"));

    // Everything exact from here: a float stands for its binary value, and every value,
    // sum and product is a whole number times a power of two.
    const PyValue w_list = *dict_get(V, new_str("w")), g_list = *dict_get(V, new_str("grad")),
                  b_list = *dict_get(V, new_str("buf"));
    const ValueVec &W = w_list.list().items, &G = g_list.list().items, &B = b_list.list().items;
    const Dyadic eta = *kernels::dyadic_of(lr);  // finite floats or whole numbers
    const Dyadic mu = *kernels::dyadic_of(momentum);
    const Dyadic lambda = *kernels::dyadic_of(weight_decay);

    // d = g + wd w; buf = mu buf + d; the step direction; w - lr s.
    const bool look_ahead = truthy(nesterov);
    // Two operations each for d, buf, the look-ahead and the new weight.
    TRY(kernels::take_steps((look_ahead ? 8 : 6) * W.size()));
    std::vector<double> buf_new(W.size()), w_new(W.size());
    // The exact buffer and weight of element i, in buffers reused from one element to the next.
    Dyadic weight, x, product, d, velocity, s;
    mpz_class scratch;
    const auto update = [&](std::size_t i) {
        kernels::set_dyadic(weight, W[i].float_value());
        kernels::set_dyadic(x, G[i].float_value());
        kernels::product_of(product, lambda, weight);
        kernels::sum_of(d, x, product, 1, scratch);
        kernels::set_dyadic(x, B[i].float_value());
        kernels::product_of(product, mu, x);
        kernels::sum_of(velocity, product, d, 1, scratch);
        const Dyadic* step = &velocity;
        if (look_ahead) {
            kernels::product_of(product, mu, velocity);
            kernels::sum_of(s, d, product, 1, scratch);
            step = &s;
        }
        kernels::product_of(product, eta, *step);
        kernels::add_to(weight, product, -1, scratch);
    };
    for (std::size_t i = 0; i < W.size(); ++i) {
        update(i);
        buf_new[i] = kernels::marked_if_below(kernels::to_double(velocity), sgn(velocity.m));
        w_new[i] = kernels::marked_if_below(kernels::to_double(weight), sgn(weight.m));
    }
    // The tidied results are the floats nearest the exact values; both scale with the inputs, so
    // a nonzero one past the floats is refused, and one below the normal floats (so exactly) is
    // shown as 0 beside a normal one.
    const kernels::NamedInputs blamed = {{"w", w_list}, {"grad", g_list}, {"buf", b_list}, {"lr", lr},
                                         {"momentum", momentum}, {"weight_decay", weight_decay}};
    const PyValue buf_shown = TRY(kernels::normal_or_below(new_float_list(buf_new), blamed));
    const PyValue w_shown = TRY(kernels::normal_or_below(new_float_list(w_new), blamed));
    // Near a 12-digit midpoint the writer takes the digit from the exact value, formed again.
    const auto exact = [&](const Dyadic& value) {
        return rounded_once([&](std::size_t entry) {
            update(entry);
            return kernels::to_rational(value);
        });
    };
    return tidy_result(named_results({{"buf_new", buf_shown}, {"w_new", w_shown}}),
                       {{"buf_new", exact(velocity)}, {"w_new", exact(weight)}});
}

}  // namespace dsml
