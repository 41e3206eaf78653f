#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "dsml/bounded.h"
#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/dense_network.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/soft_residual.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::item;
using kernels::length;
using kernels::second_of;
using kernels::zip_pairs;

namespace {

// Whether a product of two nonzero floats has no normal float: its true value is nonzero.
bool lost_product(const PyValue& p, const PyValue& a, const PyValue& b) {
    return p.is(Kind::Float) && std::fabs(p.float_value()) < DBL_MIN && !value_eq(a, py_int(0)) &&
           !value_eq(b, py_int(0));
}

// The rows d * v_i for each d of deltas: the gradient of a weight matrix. lost is set when an
// entry's true value is nonzero but below the normal floats.
PyResult outer(const ValueVec& deltas, const ValueVec& v, bool& lost) {
    ValueVec rows;
    for (const PyValue& d : deltas) {
        ValueVec row;
        for (const PyValue& vi : v) {
            row.push_back(TRY(py_mul(d, vi)));
            lost = lost || lost_product(row.back(), d, vi);
        }
        rows.push_back(new_list(std::move(row)));
    }
    return new_list(std::move(rows));
}

// 0 <= t_k for every entry, then |sum t - 1| <= 1e-9.
Result<bool> is_distribution(const PyValue& t) {
    for (const PyValue& tk : TRY(iterate(t)))
        if (!TRY(py_le(py_int(0), tk))) return false;
    const PyValue gap = TRY(py_abs(TRY(py_sub(TRY(py_fsum(t)), py_int(1)))));
    return py_le(gap, py_float(1e-9));
}

// The input a range refusal names.
std::string blamed(const DenseNetwork& net, const PyValue& t) {
    const kernels::NamedInputs inputs = {{"x", net.x}, {"t", t}, {"W1", net.W1}, {"b1", net.b1}, {"W2", net.W2}, {"b2", net.b2}};
    return std::string(kernels::blamed_input(inputs));
}

}  // namespace

PyResult ml_backpropagation(PyValue x, PyValue t, PyValue W1, PyValue b1, PyValue activation, PyValue W2,
                            PyValue b2, PyValue loss) {
    // Shapes, the target, one target per output.
    const DenseNetwork net = TRY(check_dense_shapes(x, W1, b1, W2, b2));
    const PyValue tl = TRY(check_vector("t", t, 1));
    TRY(require(TRY(length(tl)) == TRY(length(net.W2)), "t needs one target per output"));
    // The forward pass; a ReLU unit at exactly 0 (also -0.0) has no derivative.
    const DenseForward pass = TRY(dense_forward(net, activation));
    // A ReLU unit below the floats would pass 0.0 on (or look like a unit at 0).
    TRY(dense_in_range(net, pass, activation, false));
    if (value_eq(activation, new_str("relu")))
        for (const PyValue& z : TRY(iterate(pass.z1)))
            TRY(require(!value_eq(z, py_int(0)), "a ReLU pre-activation is exactly 0 (its derivative is undefined there)"));
    const std::int64_t K = TRY(length(pass.z2));
    // The loss and the output deltas.
    PyValue L;
    ValueVec delta2;
    bool lost = false;  // a scaling output or a weight gradient below the normal floats, nonzero in truth
    if (value_eq(loss, new_str("mse"))) {
        bool any_difference = false;
        ValueVec squares;
        std::size_t k = 0;
        for (const PyValue& yt : TRY(zip_pairs(pass.z2, tl))) {
            const PyValue diff = TRY(py_sub(first_of(yt), second_of(yt)));
            // A square past the floats is an infinity to refuse below, not an overflow error.
            const double d = TRY(to_f64(diff));
            // An output nonzero below the normal floats, whose float may be 0.0, against a target of 0.
            const int sign = k < pass.z2_signs.size() ? pass.z2_signs[k] : 2;
            lost = lost || (sign != 0 && sign != 2 && std::fabs(TRY(to_f64(first_of(yt)))) < DBL_MIN &&
                            TRY(to_f64(second_of(yt))) == 0.0);
            ++k;
            any_difference = any_difference || d != 0.0;
            squares.push_back(py_float(d * d));
            delta2.push_back(TRY(py_truediv(TRY(py_mul(py_int(2), diff)), py_int(K))));
        }
        L = TRY(py_truediv(TRY(py_fsum(new_list(std::move(squares)))), py_int(K)));
        lost = any_difference && std::fabs(TRY(to_f64(L))) < DBL_MIN;
    } else {
        TRY(require(2 <= K, "cross-entropy needs at least two outputs"));
        TRY(require(TRY(is_distribution(tl)), "the target t must be a probability distribution for cross-entropy"));
        ValueVec terms;
        for (const PyValue& tl_logp : TRY(zip_pairs(tl, TRY(stable_log_softmax(pass.z2)))))
            terms.push_back(TRY(py_mul(first_of(tl_logp), second_of(tl_logp))));
        L = TRY(py_neg(TRY(py_fsum(new_list(std::move(terms))))));
        // softmax - t from the unrounded softmax and the exact targets: a soft target near its
        // probability leaves a difference below the probability's last digit. It is bounded:
        // 0.0 below the normal floats, and the weights' gradients are formed from what is shown.
        std::vector<double> logits;
        std::vector<mpq_class> targets;
        for (const PyValue& z : pass.z2.list().items) logits.push_back(TRY(to_f64(z)));
        for (const PyValue& tk : tl.list().items) targets.emplace_back(TRY(to_f64(tk)));
        TRY(kernels::take_steps(2 * std::uint64_t(K)));  // a comparison and a difference per entry
        std::vector<double> diffs = kernels::softmax_minus_targets(logits, targets);
        if (!TRY(refine_soft_deltas(net, activation, pass, targets, diffs))) return outside_range(blamed(net, tl));
        ValueVec differences;
        for (double d : diffs) differences.push_back(py_float(d));
        delta2 = TRY(iterate(below_normal_as_zero(new_list(std::move(differences)))));
    }
    // dW2[k][j] = delta2_k h_j.
    const ValueVec h = TRY(iterate(pass.h));
    const PyValue dW2 = TRY(outer(delta2, h, lost));
    // Back through W2 (read by index) and the activation.
    const ValueVec z1 = TRY(iterate(pass.z1));
    ValueVec delta1;
    for (std::size_t j = 0; j < h.size(); ++j) {
        ValueVec products;
        std::vector<double> deltas, weights;
        for (std::int64_t k = 0; k < K; ++k) {
            const PyValue w = TRY(item(net.W2, k, static_cast<std::int64_t>(j)));
            products.push_back(TRY(py_mul(delta2[k], w)));
            lost = lost || lost_product(products.back(), delta2[k], w);
            deltas.push_back(TRY(to_f64(delta2[k])));
            weights.push_back(TRY(to_f64(w)));
        }
        PyValue g = TRY(py_fsum(new_list(std::move(products))));
        // Below 2^-10 of the products' sizes, rounded once from the exact sum: products that
        // nearly cancel keep few digits of a sum of their rounded floats.
        double size = 0.0;
        for (std::size_t k = 0; k < deltas.size(); ++k) size += std::fabs(deltas[k] * weights[k]);
        if (std::isfinite(g.float_value()) && std::ldexp(std::fabs(g.float_value()), 10) < size)
            g = py_float(kernels::to_double(kernels::exact_dot(deltas, weights, 0.0)));
        delta1.push_back(TRY(py_mul(g, TRY(activation_derivative(activation, z1[j], h[j])))));
    }
    // dW1[j][i] = delta1_j x_i.
    const PyValue dW1 = TRY(outer(delta1, TRY(iterate(net.x)), lost));
    const PyValue db1 = new_list(std::move(delta1)), db2 = new_list(std::move(delta2));
    // Finite inputs whose loss or gradients pass the floats (infinities, or NaN where they meet)
    // are refused. The weights' and hidden biases' gradients scale with the inputs under either
    // loss, and so do the squared error and its output gradient: one below the normal floats is
    // refused too. The cross-entropy and its output gradient (softmax - t) are bounded and show
    // 0.0 there.
    const bool scales = value_eq(loss, new_str("mse"));
    for (const auto& [v, scaling] : {std::pair{L, scales}, {dW1, true}, {db1, true}, {dW2, true}, {db2, scales}})
        if (const std::optional<bool> out = kernels::leaves_floats(v); out && (*out || scaling))
            return outside_range(blamed(net, tl));
    if (lost) return outside_range(blamed(net, tl));
    if (!scales) L = below_normal_as_zero(L);
    return tidy_result(named_results({{"loss", L}, {"dW1", dW1}, {"db1", db1}, {"dW2", dW2}, {"db2", db2}}));
}

}  // namespace dsml
