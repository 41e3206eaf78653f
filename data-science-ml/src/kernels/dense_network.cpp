#include "dsml/kernels/dense_network.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dyadic.h"
#include "list_ops.h"
#include "range_scaling.h"
#include "refine.h"
#include "step_budget.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::length;

Result<DenseNetwork> check_dense_shapes(const PyValue& x, const PyValue& W1, const PyValue& b1, const PyValue& W2,
                                        const PyValue& b2) {
    DenseNetwork net;
    net.x = TRY(check_vector("x", x, 1));
    // Both matrices before either bias.
    net.W1 = TRY(check_matrix("W1", W1, 1, 1));
    net.W2 = TRY(check_matrix("W2", W2, 1, 1));
    net.b1 = TRY(check_vector("b1", b1, 1));
    net.b2 = TRY(check_vector("b2", b2, 1));
    // The first rows stand for all: check_matrix has made every row as long.
    const std::int64_t n = TRY(length(net.x));
    const std::int64_t H = TRY(length(net.W1));
    const std::int64_t K = TRY(length(net.W2));
    TRY(require(TRY(length(TRY(kernels::item(net.W1, 0)))) == n,
                "W1 needs one column per input (shape hidden x inputs)"));
    TRY(require(TRY(length(net.b1)) == H, "b1 needs one entry per row of W1"));
    TRY(require(TRY(length(TRY(kernels::item(net.W2, 0)))) == H,
                "W2 needs one column per hidden unit (shape outputs x hidden)"));
    TRY(require(TRY(length(net.b2)) == K, "b2 needs one entry per row of W2"));
    return net;
}

namespace {

// W_r . v + b_r exactly, over the pairs zip makes.
Result<kernels::Dyadic> exact_row(const PyValue& row, const PyValue& v, const PyValue& bias) {
    std::vector<double> weights, inputs;
    for (const PyValue& w : row.list().items) weights.push_back(TRY(to_f64(w)));
    for (const PyValue& x : v.list().items) inputs.push_back(TRY(to_f64(x)));
    return kernels::exact_dot(weights, inputs, TRY(to_f64(bias)));
}

// W v + b, row by row: the exact sum of w * v_i and the row's bias, rounded once, so products
// past the floats that cancel leave their true sum, and only a sum past them is an infinity. The
// lists are paired as zip pairs them (as far as the shorter goes), read in place.
PyResult affine(const PyValue& W, const PyValue& b, const PyValue& v) {
    const ValueVec& rows = W.list().items;
    const ValueVec& bias = b.list().items;
    const ValueVec& inputs = v.list().items;
    ValueVec out;
    out.reserve(std::min(rows.size(), bias.size()));
    // An input already past the floats (an earlier layer's infinity) has no exact value: the rows
    // are then formed in floats, and their infinity or NaN is refused by the caller.
    bool finite = true;
    for (const PyValue& x : inputs) finite = finite && std::isfinite(TRY(to_f64(x)));
    for (std::size_t r = 0; r < rows.size() && r < bias.size(); ++r) {
        // A product per pair and the bias's addition, as the runtime would count them.
        TRY(kernels::take_steps(std::min(rows[r].list().items.size(), inputs.size()) + 1));
        if (finite) {
            out.push_back(py_float(kernels::to_double(TRY(exact_row(rows[r], v, bias[r])))));
            continue;
        }
        double z = TRY(to_f64(bias[r]));
        const ValueVec& weights = rows[r].list().items;
        for (std::size_t i = 0; i < weights.size() && i < inputs.size(); ++i)
            z += TRY(to_f64(weights[i])) * TRY(to_f64(inputs[i]));
        out.push_back(py_float(z));
    }
    return new_list(std::move(out));
}

PyResult activate(const PyValue& activation, const PyValue& z) {
    if (value_eq(activation, new_str("relu"))) return TRY(py_lt(py_int(0), z)) ? z : py_float(0.0);
    if (value_eq(activation, new_str("tanh"))) return math_function("tanh", z);
    return stable_sigmoid(z);
}

// A hidden unit's activation of the exact pre-activation a, at h's precision: a ReLU exactly,
// tanh and the sigmoid rounded once or a few times.
void hidden_unit(mpfr_ptr h, mpfr_srcptr a, bool relu, bool tanh) {
    if (relu) {
        if (mpfr_sgn(a) > 0) mpfr_set(h, a, MPFR_RNDN);
        else mpfr_set_zero(h, 1);
    } else if (tanh) {
        mpfr_tanh(h, a, MPFR_RNDN);
    } else {
        mpfr_neg(h, a, MPFR_RNDN);
        mpfr_exp(h, h, MPFR_RNDN);
        mpfr_add_ui(h, h, 1, MPFR_RNDN);
        mpfr_ui_div(h, 1, h, MPFR_RNDN);
    }
}

// z2 again from the hidden units' unrounded values: W2 h + b2 from rounded h keeps few digits
// where its terms nearly cancel. ReLU units and their sums are exact; tanh and sigmoid sums are
// refined until their digits are proved. Each output is rounded once; one whose float form is
// not finite keeps it, for the range checks, and one no precision up to the cap proves is
// refused.
Status refine_outputs(const DenseNetwork& net, const PyValue& activation, DenseForward& pass) {
    const ValueVec& hidden = pass.h.list().items;
    for (const PyValue& h : hidden)
        if (!std::isfinite(TRY(to_f64(h)))) return {};
    std::vector<kernels::Dyadic> z1;  // formed for the first output that needs it
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    ValueVec& z2 = pass.z2.list().items;
    pass.z2_signs.assign(z2.size(), 2);
    std::vector<double> weights;
    for (std::size_t k = 0; k < z2.size(); ++k) {
        if (!std::isfinite(z2[k].float_value())) continue;
        weights.clear();
        for (const PyValue& w : net.W2.list().items[k].list().items) weights.push_back(TRY(to_f64(w)));
        const double bias = TRY(to_f64(net.b2.list().items[k]));
        // Only an output below 2^-10 of its terms' sizes has lost digits past the twelfth.
        double size = std::fabs(bias);
        for (std::size_t j = 0; j < hidden.size() && j < weights.size(); ++j)
            size += std::fabs(weights[j] * hidden[j].float_value());
        if (std::ldexp(std::fabs(z2[k].float_value()), 10) >= size) continue;
        if (z1.empty())
            for (std::size_t r = 0; r < hidden.size(); ++r)
                z1.push_back(TRY(exact_row(net.W1.list().items[r], net.x, net.b1.list().items[r])));
        const std::size_t units = std::min(z1.size(), weights.size());
        double out = 0.0;
        int sign = 2;
        if (relu) {
            kernels::Dyadic sum = kernels::dyadic_of(bias), w, product;
            mpz_class scratch;
            for (std::size_t j = 0; j < units; ++j) {
                if (sgn(z1[j].m) <= 0) continue;
                kernels::set_dyadic(w, weights[j]);
                kernels::product_of(product, w, z1[j]);
                kernels::add_to(sum, product, 1, scratch);
            }
            out = kernels::to_double(sum);
            sign = sgn(sum.m);
        } else {
            std::vector<kernels::Weighted> terms;
            for (std::size_t j = 0; j < units; ++j) terms.push_back({z1[j], kernels::dyadic_of(weights[j])});
            const kernels::Symmetry symmetry = tanh ? kernels::Symmetry::Odd : kernels::Symmetry::Complement;
            if (kernels::vanishes(std::move(terms), kernels::dyadic_of(bias), symmetry)) {
                sign = 0;
            } else {
                const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
                    mpfr_t a, h;
                    mpfr_init2(a, 64);
                    mpfr_init2(h, w.precision());
                    mpfr_set_d(w.value(), bias, MPFR_RNDN);
                    w.add_size(w.value());
                    for (std::size_t j = 0; j < units; ++j) {
                        kernels::set_exact(a, z1[j]);
                        hidden_unit(h, a, false, tanh);
                        mpfr_mul_d(h, h, weights[j], MPFR_RNDN);
                        w.add_size(h);
                        mpfr_add(w.value(), w.value(), h, MPFR_RNDN);
                    }
                    w.slack = double(units) + 8.0;
                    mpfr_clears(a, h, static_cast<mpfr_ptr>(nullptr));
                });
                if (r.proof == kernels::Proof::Nothing) return dense_outside_range(net);
                out = r.value;
                sign = r.sign;
            }
        }
        if (!std::isfinite(out)) continue;
        z2[k] = py_float(out);
        pass.z2_signs[k] = sign;
    }
    return {};
}

}  // namespace


Result<DenseForward> dense_forward(const DenseNetwork& net, const PyValue& activation) {
    DenseForward pass;
    pass.z1 = TRY(affine(net.W1, net.b1, net.x));
    ValueVec h;
    for (const PyValue& z : TRY(iterate(pass.z1))) h.push_back(TRY(activate(activation, z)));
    pass.h = new_list(std::move(h));
    pass.z2 = TRY(affine(net.W2, net.b2, pass.h));
    TRY(refine_outputs(net, activation, pass));
    return pass;
}

namespace {

// Values z = W v + b in floats, judged: past the floats (or NaN) is too large, and 0.0 or a
// subnormal whose exact value is nonzero too small; under a ReLU (positive_only) only values
// above 0 count, as the others become an exact 0.0.
Result<std::optional<bool>> affine_leaves_floats(const PyValue& W, const PyValue& b, const PyValue& v, const PyValue& z,
                                                 bool positive_only, const std::vector<int>& known_signs = {}) {
    const ValueVec& zs = z.list().items;
    for (std::size_t r = 0; r < zs.size(); ++r) {
        const double x = zs[r].float_value();
        if (!((positive_only ? x : std::fabs(x)) <= DBL_MAX)) return std::optional<bool>(true);
        if (std::fabs(x) >= DBL_MIN) continue;
        const int sign = r < known_signs.size() && known_signs[r] != 2
                             ? known_signs[r]
                             : sgn(TRY(exact_row(W.list().items[r], v, b.list().items[r])).m);
        if (positive_only ? sign > 0 : sign != 0) return std::optional<bool>(false);
    }
    return std::optional<bool>();
}

}  // namespace

PyError dense_outside_range(const DenseNetwork& net) {
    return outside_range(
        kernels::blamed_input({{"x", net.x}, {"W1", net.W1}, {"b1", net.b1}, {"W2", net.W2}, {"b2", net.b2}}));
}

Status dense_in_range(const DenseNetwork& net, const DenseForward& pass, const PyValue& activation, bool scaled_outputs) {
    // tanh and the sigmoid bound any pre-activation; a NaN among them shows in h.
    std::optional<bool> out;
    if (value_eq(activation, new_str("relu"))) out = TRY(affine_leaves_floats(net.W1, net.b1, net.x, pass.z1, true));
    if (const std::optional<bool> h = kernels::leaves_floats(pass.h); !out && h && *h) out = h;
    if (!out && scaled_outputs) out = TRY(affine_leaves_floats(net.W2, net.b2, pass.h, pass.z2, false, pass.z2_signs));
    if (out) return dense_outside_range(net);
    return {};
}

Result<bool> refine_soft_deltas(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                                const std::vector<mpq_class>& targets, std::vector<double>& diffs) {
    const ValueVec& rows1 = net.W1.list().items;
    const ValueVec& rows2 = net.W2.list().items;
    const ValueVec& hidden = pass.h.list().items;
    const ValueVec& z2 = pass.z2.list().items;
    // The largest error of a z2 entry: its terms' sizes times a few units of the last place
    // (each hidden unit and the sum rounded once).
    double z_error = 0.0, z_max = -HUGE_VAL;
    std::vector<std::vector<double>> w2;
    std::vector<double> b2;
    for (std::size_t k = 0; k < rows2.size(); ++k) {
        w2.emplace_back();
        for (const PyValue& v : rows2[k].list().items) w2.back().push_back(TRY(to_f64(v)));
        b2.push_back(TRY(to_f64(net.b2.list().items[k])));
        double size = std::fabs(b2.back());
        for (std::size_t j = 0; j < w2.back().size() && j < hidden.size(); ++j)
            size += std::fabs(w2.back()[j] * TRY(to_f64(hidden[j])));
        z_error = std::max(z_error, std::ldexp(size, -50));
        z_max = std::max(z_max, TRY(to_f64(z2[k])));
    }
    if (!std::isfinite(z_error) || !std::isfinite(z_max)) return true;
    // p_k's error is at most 2 z_error p_k: a difference within 2^42 of that may lose digits.
    std::vector<double> p;
    double total = 0.0;
    for (const PyValue& z : z2) total += p.emplace_back(qn::libm::exp(TRY(to_f64(z)) - z_max));
    std::vector<std::size_t> doubtful;
    for (std::size_t k = 0; k < diffs.size() && k < p.size(); ++k)
        if (std::fabs(diffs[k]) < std::ldexp(4.0 * z_error * (p[k] / total), 42)) doubtful.push_back(k);
    if (doubtful.empty()) return true;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<kernels::Dyadic> z1;
    for (std::size_t r = 0; r < rows1.size(); ++r) z1.push_back(TRY(exact_row(rows1[r], net.x, net.b1.list().items[r])));
    TRY(kernels::take_steps(std::uint64_t(doubtful.size()) * (z1.size() + 1) * (w2.size() + 1)));
    const double slack = 4.0 * double(z1.size() + w2.size() + 8);
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        doubtful.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works.front()->precision();
            mpfr_t a, h, t, e, sum, top;
            mpfr_init2(a, 64);
            mpfr_inits2(bits, h, t, e, sum, top, static_cast<mpfr_ptr>(nullptr));
            const std::unique_ptr<mpfr_t[]> z(new mpfr_t[w2.size()]);
            for (std::size_t k = 0; k < w2.size(); ++k) {
                mpfr_init2(z[k], bits);
                mpfr_set_d(z[k], b2[k], MPFR_RNDN);
            }
            // z2 from the exact hidden pre-activations, each unit and product rounded at this precision.
            for (std::size_t j = 0; j < z1.size(); ++j) {
                kernels::set_exact(a, z1[j]);
                hidden_unit(h, a, relu, tanh);
                for (std::size_t k = 0; k < w2.size(); ++k)
                    if (j < w2[k].size()) {
                        mpfr_mul_d(t, h, w2[k][j], MPFR_RNDN);
                        mpfr_add(z[k], z[k], t, MPFR_RNDN);
                    }
            }
            // The softmax from the largest entry: each exponential at most 1.
            mpfr_set(top, z[0], MPFR_RNDN);
            for (std::size_t k = 1; k < w2.size(); ++k) mpfr_max(top, top, z[k], MPFR_RNDN);
            mpfr_set_zero(sum, 1);
            for (std::size_t k = 0; k < w2.size(); ++k) {
                mpfr_sub(e, z[k], top, MPFR_RNDN);
                mpfr_exp(e, e, MPFR_RNDN);
                mpfr_add(sum, sum, e, MPFR_RNDN);
            }
            for (std::size_t n = 0; n < pending.size(); ++n) {
                const std::size_t k = doubtful[pending[n]];
                kernels::Working& w = *works[n];
                mpfr_sub(e, z[k], top, MPFR_RNDN);
                mpfr_exp(e, e, MPFR_RNDN);
                mpfr_div(w.value(), e, sum, MPFR_RNDN);
                // Its error: the probability times its z entries' errors (the float bound's sizes,
                // 2^50 z_error at most, in units of this precision) and its own roundings.
                mpfr_mul_d(t, w.value(), 2.0 + std::ldexp(4.0 * z_error, 50), MPFR_RNDU);
                mpfr_abs(t, t, MPFR_RNDU);
                w.set_size(t);
                mpfr_set_q(t, targets[k].get_mpq_t(), MPFR_RNDN);
                mpfr_sub(w.value(), w.value(), t, MPFR_RNDN);
                w.slack = slack;
            }
            for (std::size_t k = 0; k < w2.size(); ++k) mpfr_clear(z[k]);
            mpfr_clear(a);
            mpfr_clears(h, t, e, sum, top, static_cast<mpfr_ptr>(nullptr));
        });
    for (std::size_t n = 0; n < doubtful.size(); ++n) {
        if (refined[n].proof == kernels::Proof::Nothing) return false;
        diffs[doubtful[n]] = refined[n].value;
    }
    return true;
}

}  // namespace dsml
